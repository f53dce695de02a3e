// Click-to-request rules of the chart labels and the board.
#include "monitor/core/clickrequests.h"

namespace navello {
namespace {

// Maps clicks on chart labels and on the board's rows, title and subtitle to a request, which is a
// record name with an index. Nothing is kept or opened here: the caller acts on the returned
// value, and an empty optional means that the click asks for nothing. Requests about the line or
// its operator carry index 0.
InformationRequest request(const char* name, int index) {
    return {QString::fromLatin1(name), index};
}

// The scan runs on after a match so that the last duplicate wins. Records start at 1, which leaves
// 0 free to mean no match.
template <typename Table>
int lastNamed(const Table& table, int count, const QString& caption) {
    int found = 0;
    for (int n = 1; n <= count; ++n) {
        if (table[n].name == caption || table[n].englishName == caption) {
            found = n;
        }
    }
    return found;
}

}  // namespace

std::optional<InformationRequest> chartLabelRequest(const RouteData& d, ChartLabelKind kind,
                                                    int index, const QString& caption,
                                                    const QString& lastRequest) {
    switch (kind) {
        case ChartLabelKind::Port:
            return request("PortLabel", index);
        case ChartLabelKind::Sight:
            return request("SightLabel", index);
        case ChartLabelKind::ClickReference:
            break;
    }
    // A caption alone cannot tell a port from a location of the same name, so the last request's
    // kind picks the table and is reused in the new request. With any other kind n stays 0.
    int n = 0;
    if (lastRequest == QLatin1String("PortLabel")) {
        n = lastNamed(d.port, d.MAX_PORT, caption);
    } else if (lastRequest == QLatin1String("LocationLabel")) {
        n = lastNamed(d.location, d.MAX_LOCATE, caption);
    }
    if (n == 0) {
        return std::nullopt;
    }
    return InformationRequest{lastRequest, n};
}

BoardRowClick boardRowClick(int row, int shownShip) {
    switch (row) {
        case 2:
            return {request("NavelloLocInfo", shownShip)};
        case 3:
            return {request("NavelloPortInfo", shownShip)};
        case 8:
            return {request("LineInfo", 0)};
        case 9:
            return {request("LtdInfo", 0)};
        case 11:
            return {std::nullopt, true};
        default:
            return {};
    }
}

BoardTitleClick boardTitleClick(const RouteData& d, const Preferences& preferences, int shownShip,
                                const QString& caption) {
    // A number outside 1 to MAX_SHIP means that no ship is shown, and only then does the caption
    // decide.
    if (shownShip >= 1 && shownShip <= d.MAX_SHIP) {
        const bool picture = preferences.photoSyncro;
        return {request("ShipInfo", shownShip), picture ? shownShip : 0};
    }
    if (caption == d.LINED) {
        return {request("LineInfo", 0)};
    }
    return {};
}

std::optional<InformationRequest> boardSubTitleRequest(const RouteData& d, const QString& caption) {
    if (caption == d.LTDD) {
        return request("LtdInfo", 0);
    }
    return std::nullopt;
}

}  // namespace navello

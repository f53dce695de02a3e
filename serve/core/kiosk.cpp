// The live page: its HTML, style and script (serve/web, compiled in: no outside scripts, fonts
// or tiles, so it works offline), and the chart description it draws from.
#include "serve/core/kiosk.h"

#include "base/numeric.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace navello {
namespace {

// One of the page's files, compiled in from serve/web.
QByteArray webFile(const char* name) {
    // The ":/" prefix reads from the resources built into the program, not from disk. A name that
    // cannot be opened gives empty bytes, just as an empty file would, so the functions below pass
    // no error on to their callers.
    QFile file(QStringLiteral(":/web/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

QByteArray kioskPage() {
    return webFile("index.html");
}
QByteArray kioskStyle() {
    return webFile("app.css");
}
QByteArray kioskScript() {
    return webFile("app.js");
}
QByteArray shipsSchema() {
    return webFile("ships.schema.json");
}

QByteArray chartDescription(const RouteData& d, const QSize& chartPixels, const QString& notice) {
    QJsonArray labels;
    // Adds one entry to labels, but only when both coordinates read as whole numbers. A point
    // without a usable place is left out rather than put at 0,0, so the array can be shorter than
    // the ports and sightseeing points together.
    const auto label = [&labels](const char* kind, const ChartPoint& p, const QString& text) {
        const auto x = toWholeNumber(p.x);
        const auto y = toWholeNumber(p.y);
        if (x && y) {
            labels.append(QJsonObject{{QStringLiteral("kind"), QString::fromLatin1(kind)},
                                      {QStringLiteral("text"), text},
                                      {QStringLiteral("x"), double(*x)},
                                      {QStringLiteral("y"), double(*y)}});
        }
    };
    // Only the exact text "ENGLISH" selects the English names; any other setting, an empty one
    // included, gives the Japanese ones. Sightseeing labels have their own setting, so the two
    // kinds can differ in language.
    const bool japanesePorts = d.PL_Lang != QLatin1String("ENGLISH");
    // The route's tables are read from 1 up to and including their MAX count; element 0 is not
    // sent.
    for (int i = 1; i <= d.MAX_PORT; ++i) {
        label("port", d.port[i], japanesePorts ? d.port[i].name : d.port[i].englishName);
    }
    const bool japaneseSights = d.SGL_Lang != QLatin1String("ENGLISH");
    for (int i = 1; i <= d.MAX_SIGHTSEEING; ++i) {
        const SightseeingPoint& g = d.sightseeingPoint[i];
        // The label helper takes a ChartPoint, so the sight's coordinates are copied into one.
        ChartPoint at;
        at.x = g.x;
        at.y = g.y;
        label("sightseeing", at, japaneseSights ? g.name : g.englishName);
    }
    QJsonArray seaways;
    for (int i = 1; i <= d.MAX_SEAWAY; ++i) {
        const Seaway& w = d.seaway[i];
        const ChartPoint* a = findChartPoint(d, w.fromCode);
        const ChartPoint* b = findChartPoint(d, w.toCode);
        // Both ends must be found and all four coordinates must read as numbers. The optionals are
        // dereferenced unchecked further down, so this test has to stay ahead of them.
        if (!a || !b || !toWholeNumber(a->x) || !toWholeNumber(a->y) || !toWholeNumber(b->x) ||
            !toWholeNumber(b->y)) {
            continue;
        }
        const auto style = toWholeNumber(w.lineStyle);
        // Only a style that reads as 0 hides the line. One that does not read as a number still
        // draws, sent as style 1.
        if (style && *style == 0) {
            continue;  // transparent
        }
        seaways.append(QJsonObject{{QStringLiteral("x1"), double(*toWholeNumber(a->x))},
                                   {QStringLiteral("y1"), double(*toWholeNumber(a->y))},
                                   {QStringLiteral("x2"), double(*toWholeNumber(b->x))},
                                   {QStringLiteral("y2"), double(*toWholeNumber(b->y))},
                                   {QStringLiteral("style"), style ? double(*style) : 1.0}});
    }
    QJsonArray ships;
    for (int i = 1; i <= d.MAX_SHIP; ++i) {
        const Ship& s = d.ship[i];
        // The number sent as "ship" is the place in d.ship, counted from 1.
        ships.append(QJsonObject{{QStringLiteral("ship"), i},
                                 {QStringLiteral("code"), s.code},
                                 {QStringLiteral("name"), s.name},
                                 {QStringLiteral("englishName"), s.englishName},
                                 {QStringLiteral("grossTonnage"), s.grossTonnage},
                                 {QStringLiteral("length"), s.length},
                                 {QStringLiteral("breadth"), s.breadth},
                                 {QStringLiteral("builder"), s.builder}});
    }
    const QString colours[][2] = {{QStringLiteral("BLU"), QStringLiteral("#1f3fd0")},
                                  {QStringLiteral("RED"), QStringLiteral("#c81e1e")},
                                  {QStringLiteral("BLK"), QStringLiteral("#1b1b1b")},
                                  {QStringLiteral("WHT"), QStringLiteral("#ffffff")}};
    // An unlisted colour name keeps this default, which is the same blue as "BLU". The comparison
    // is case-sensitive, so "red" also ends up blue.
    QString colour = QStringLiteral("#1f3fd0");
    for (const auto& c : colours) {
        if (d.SeawayColor == c[0]) {
            colour = c[1];
        }
    }
    // Width and height are in pixels while the labels and seaways stay in twips. At 15 twips to
    // the pixel, a label with x 1500 belongs at pixel 100.
    QJsonObject description{{QStringLiteral("name"), d.LINED},
                            {QStringLiteral("operator"), d.LTDD},
                            {QStringLiteral("width"), chartPixels.width()},
                            {QStringLiteral("height"), chartPixels.height()},
                            {QStringLiteral("seawayColour"), colour},
                            {QStringLiteral("labels"), labels},
                            {QStringLiteral("seaways"), seaways},
                            {QStringLiteral("ships"), ships}};
    // Without a notice the key is absent, not empty, so a reader has to allow for its absence.
    if (!notice.isEmpty()) {
        description.insert(QStringLiteral("notice"), notice);
    }
    return QJsonDocument(description).toJson(QJsonDocument::Compact);
}

}  // namespace navello

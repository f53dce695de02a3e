// The display details' colour pairs and positions.
#include "settings/core/labeldetails.h"

namespace navello {
namespace {

// Converts the display details' list items to route file codes and back by place in fixed tables:
// indexOf searches a table for a code, and the reverse functions index the same table. Reordering
// entries therefore changes what an item number means.
const char* const kBackgrounds[] = {"CLR", "BLK", "WHT", "RED", "BLU", "YLW"};
const char* const kTexts[] = {"BLK", "WHT", "RED", "BLU", "YLW"};
const char* const kPositionCodes[] = {"RUP", "RDN", "RMD", "LUP", "LDN", "LMD", "MDU", "MDN"};
// Runs parallel to kPositionCodes, so both need the same order and length.
const char16_t* const kPositionNames[] = {u"右上", u"右下", u"右中", u"左上",
                                          u"左下", u"左中", u"中上", u"中下"};

template <size_t N>
int indexOf(const char* const (&codes)[N], const QString& code) {
    for (size_t i = 0; i < N; ++i) {
        if (code == QLatin1String(codes[i])) {
            return int(i);
        }
    }
    return -1;
}

}  // namespace

int labelColourItem(const QString& background, const QString& text) {
    const int b = indexOf(kBackgrounds, background);
    const int t = indexOf(kTexts, text);
    // Five texts follow each background: BLU (4) on WHT (1) is 4 * 5 + 1 = 21.
    return b < 0 || t < 0 ? -1 : b * 5 + t;
}

std::pair<QString, QString> labelColours(int item) {
    return {QString::fromLatin1(kBackgrounds[item / 5]), QString::fromLatin1(kTexts[item % 5])};
}

QStringList labelPositionNames() {
    QStringList names;
    for (const char16_t* name : kPositionNames) {
        names.append(QString::fromUtf16(name));
    }
    return names;
}

int labelPositionItem(const QString& code) {
    return indexOf(kPositionCodes, code);
}

QString labelPositionCode(int item) {
    // The table is indexed directly, so the -1 of an unknown code must not be passed in.
    return QString::fromLatin1(kPositionCodes[item]);
}

}  // namespace navello

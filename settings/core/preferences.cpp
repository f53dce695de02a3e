// Key search and text building for NAVELLO.INI.
#include "settings/core/preferences.h"

#include "base/cp932.h"
#include "base/instant.h"
#include "base/keyscan.h"
#include "base/numeric.h"
#include "base/textfile.h"
#include "base/wholefile.h"

#include <optional>

namespace navello {
namespace {

const QChar kCr(u'\r');

// The value of a key as the writer puts it, at the start of its line (line
// six puts it after its tag), so that another value holding the key's text
// ("BrousePath=/opt/AUTOEDIT=NO/run") is not taken for it; a file written by
// hand with the key elsewhere is still read by the key's first occurrence.
std::optional<QString> preferenceValue(const QString& text, const QString& key) {
    for (qsizetype at = text.indexOf(key); at >= 0; at = text.indexOf(key, at + 1)) {
        const QChar before = at > 0 ? text.at(at - 1) : kCr;
        const bool afterTag = text.left(at).endsWith(QLatin1String("<INFOBOADIMAGE>"));
        if (before == kCr || before == QLatin1Char('\n') || afterTag) {
            const qsizetype start = at + key.size();
            const qsizetype end = text.indexOf(kCr, start);
            return text.mid(start, end < 0 ? -1 : end - start);
        }
    }
    return findKeyValue(text, key);
}

// The file's lines in order, each key declared once: the reader looks each
// key up, the writer writes each line from the same table.
enum class Kind { Heading, Text, Switch, EditBox, TimeChange, Tolerance };
struct PreferenceLine {
    const char* written;  // the line's text before its value
    const char* key;      // what the reader looks for; null for a heading
    Kind kind;
    QString Preferences::*text = nullptr;
    bool Preferences::*on = nullptr;  // a switch, written YES or NO
};
const PreferenceLine kLines[] = {
    {"NAVELLO MONITORING PREFERENCE DATA SAVING FILE", nullptr, Kind::Heading},
    {"<EDITBOX>", nullptr, Kind::Heading},
    {"ETXL=", "ETXL=", Kind::EditBox},
    {"<IMAGEFILE>", nullptr, Kind::Heading},
    {"FIRSTIMAGE=", "FIRSTIMAGE=", Kind::Text, &Preferences::firstImage},
    // Line six holds its tag and its key together.
    {"<INFOBOADIMAGE>INFOBOADIMAGE=", "INFOBOADIMAGE=", Kind::Text, &Preferences::infoBoardImage},
    {"AUTOEDIT=", "AUTOEDIT=", Kind::Text, &Preferences::autoEdit},
    {"PhotoSyncro=", "PhotoSyncro=", Kind::Switch, nullptr, &Preferences::photoSyncro},
    {"PL_OnOff=", "PL_OnOff=", Kind::Text, &Preferences::plOnOff},
    {"SGL_OnOff=", "SGL_OnOff=", Kind::Text, &Preferences::sglOnOff},
    {"TimeChange=", "TimeChange=", Kind::TimeChange},
    {"ShipLocClickRef=", "ShipLocClickRef=", Kind::Switch, nullptr, &Preferences::shipLocClickRef},
    {"CrPointClickRef=", "CrPointClickRef=", Kind::Switch, nullptr, &Preferences::crPointClickRef},
    {"CrClickPointBold=", "CrClickPointBold=", Kind::Switch, nullptr,
     &Preferences::crClickPointBold},
    {"PointLagNum=", "PointLagNum=", Kind::Tolerance},
    {"BrousePath=", "BrousePath=", Kind::Text, &Preferences::brousePath},
};

// Takes one line's value into the record; a value that does not convert, or
// lies outside what the program uses, keeps the initial value.
void take(Preferences& p, const PreferenceLine& line, const QString& value) {
    switch (line.kind) {
        case Kind::Heading:
            break;
        case Kind::Text:
            p.*line.text = value;
            break;
        case Kind::Switch:
            // Only YES is yes, as the program has always read these: any other
            // text is no, and is saved as NO.
            p.*line.on = value == QLatin1String("YES");
            break;
        case Kind::EditBox: {
            const qsizetype comma = value.indexOf(QLatin1Char(','));
            if (comma < 0) {
                p.etxlHorizontal = value;
            } else {
                p.etxlHorizontal = value.left(comma);
                p.etxlVertical = value.mid(comma + 1);
            }
            break;
        }
        case Kind::TimeChange: {
            // A sign and a time, or the initial value: an empty or broken
            // value would otherwise come back from the next save as another one.
            const QString sign = value.left(1);
            if (sign == QLatin1String("+") || sign == QLatin1String("-")) {
                if (auto seconds = parseTimeText(value.mid(1))) {
                    p.timeChangeSign = sign;
                    p.timeChange = *seconds;
                }
            }
            break;
        }
        case Kind::Tolerance:
            // Only the tolerances the click reference window offers, 0 to 200 twips.
            if (auto n = toWholeNumber(value); n && *n >= 0 && *n <= kMaxPointLagNum) {
                p.pointLagNum = int(*n);
            }
            break;
    }
}

QString valueOf(const Preferences& p, const PreferenceLine& line) {
    switch (line.kind) {
        case Kind::Heading:
            return {};
        case Kind::Text:
            return p.*line.text;
        case Kind::Switch:
            return p.*line.on ? QStringLiteral("YES") : QStringLiteral("NO");
        case Kind::EditBox:
            return p.etxlHorizontal + QLatin1Char(',') + p.etxlVertical;
        case Kind::TimeChange:
            return p.timeChangeSign + timeText(p.timeChange);
        case Kind::Tolerance:
            return QString::number(p.pointLagNum);
    }
    return {};
}

}  // namespace

Preferences parsePreferenceText(const QString& text) {
    Preferences p;
    for (const PreferenceLine& line : kLines) {
        if (line.key) {
            if (auto value = preferenceValue(text, QString::fromLatin1(line.key))) {
                take(p, line, *value);
            }
        }
    }
    return p;
}

Outcome LoadPreferences(Preferences& preferences, const QString& iniPath) {
    const FileReadResult file = readWholeFile(iniPath);
    preferences = file.ok() ? parsePreferenceText(decodeCp932(file.bytes)) : Preferences();
    return file;
}

QString BuildPreferenceText(const Preferences& p) {
    QString text;
    for (const PreferenceLine& line : kLines) {
        text += QString::fromLatin1(line.written) + valueOf(p, line) + kCr;
    }
    return text;
}

WriteResult SavePreferences(const QString& iniPath, const QString& text) {
    return writeTextFile(iniPath, text + QStringLiteral("\r\n"));
}

}  // namespace navello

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

std::optional<QString> preferenceValue(const QString& text, const char* key) {
    return preferenceValue(text, QString::fromLatin1(key));
}

void readText(const QString& text, const char* key, QString& field) {
    if (auto v = preferenceValue(text, key)) {
        field = *v;
    }
}

}  // namespace

Preferences parsePreferenceText(const QString& text) {
    Preferences p;
    if (auto etxl = preferenceValue(text, "ETXL=")) {
        const qsizetype comma = etxl->indexOf(QLatin1Char(','));
        if (comma < 0) {
            p.etxlHorizontal = *etxl;
        } else {
            p.etxlHorizontal = etxl->left(comma);
            p.etxlVertical = etxl->mid(comma + 1);
        }
    }
    readText(text, "FIRSTIMAGE=", p.firstImage);
    readText(text, "INFOBOADIMAGE=", p.infoBoardImage);
    readText(text, "AUTOEDIT=", p.autoEdit);
    readText(text, "PhotoSyncro=", p.photoSyncro);
    readText(text, "PL_OnOff=", p.plOnOff);
    readText(text, "SGL_OnOff=", p.sglOnOff);
    // A sign and a time, or the initial value: an empty or broken value
    // would otherwise come back from the next save as another one.
    if (auto change = preferenceValue(text, "TimeChange=")) {
        const QString sign = change->left(1);
        if (sign == QLatin1String("+") || sign == QLatin1String("-")) {
            if (auto seconds = parseTimeText(change->mid(1))) {
                p.timeChangeSign = sign;
                p.timeChange = *seconds;
            }
        }
    }
    readText(text, "ShipLocClickRef=", p.shipLocClickRef);
    readText(text, "CrPointClickRef=", p.crPointClickRef);
    readText(text, "CrClickPointBold=", p.crClickPointBold);
    if (auto lag = preferenceValue(text, "PointLagNum=")) {
        // Only the tolerances the click reference window offers, 0 to 200 twips.
        if (auto n = toWholeNumber(*lag); n && *n >= 0 && *n <= kMaxPointLagNum) {
            p.pointLagNum = int(*n);
        }
    }
    readText(text, "BrousePath=", p.brousePath);
    return p;
}

QString LoadPreferences(Preferences& preferences, const QString& iniPath) {
    const FileReadResult file = readWholeFile(iniPath);
    if (!file.ok()) {
        preferences = Preferences();
        return file.error;
    }
    preferences = parsePreferenceText(decodeCp932(file.bytes));
    return {};
}

QString BuildPreferenceText(const Preferences& p) {
    const QString lines[] = {
        QStringLiteral("NAVELLO MONITORING PREFERENCE DATA SAVING FILE"),
        QStringLiteral("<EDITBOX>"),
        QStringLiteral("ETXL=") + p.etxlHorizontal + QLatin1Char(',') + p.etxlVertical,
        QStringLiteral("<IMAGEFILE>"),
        QStringLiteral("FIRSTIMAGE=") + p.firstImage,
        QStringLiteral("<INFOBOADIMAGE>INFOBOADIMAGE=") + p.infoBoardImage,
        QStringLiteral("AUTOEDIT=") + p.autoEdit,
        QStringLiteral("PhotoSyncro=") + p.photoSyncro,
        QStringLiteral("PL_OnOff=") + p.plOnOff,
        QStringLiteral("SGL_OnOff=") + p.sglOnOff,
        QStringLiteral("TimeChange=") + p.timeChangeSign + timeText(p.timeChange),
        QStringLiteral("ShipLocClickRef=") + p.shipLocClickRef,
        QStringLiteral("CrPointClickRef=") + p.crPointClickRef,
        QStringLiteral("CrClickPointBold=") + p.crClickPointBold,
        QStringLiteral("PointLagNum=") + QString::number(p.pointLagNum),
        QStringLiteral("BrousePath=") + p.brousePath,
    };
    QString text;
    for (const QString& line : lines) {
        text += line + kCr;
    }
    return text;
}

QString SavePreferences(const QString& iniPath, const QString& text) {
    return writeTextFile(iniPath, text + QStringLiteral("\r\n"));
}

}  // namespace navello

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

void readText(const QString& text, const char* key, QString& field) {
    if (auto v = findKeyValue(text, QString::fromLatin1(key))) {
        field = *v;
    }
}

}  // namespace

Preferences parsePreferenceText(const QString& text) {
    Preferences p;
    if (auto etxl = findKeyValue(text, QStringLiteral("ETXL="))) {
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
    if (auto change = findKeyValue(text, QStringLiteral("TimeChange="))) {
        p.timeChangeSign = change->left(1);
        if (auto seconds = parseTimeText(change->mid(1))) {
            p.timeChange = *seconds;
        }
    }
    readText(text, "ShipLocClickRef=", p.shipLocClickRef);
    readText(text, "CrPointClickRef=", p.crPointClickRef);
    readText(text, "CrClickPointBold=", p.crClickPointBold);
    if (auto lag = findKeyValue(text, QStringLiteral("PointLagNum="))) {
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

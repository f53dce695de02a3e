// The user preferences record and its text file NAVELLO.INI.
#pragma once

#include "base/fileset.h"

#include <QString>

namespace navello {

// One record of user preferences, mirrored by NAVELLO.INI in the program
// directory. Field values are the file's texts, except the time difference
// (seconds) and the pointing tolerance (twips), which are held as numbers,
// and the switches the file writes YES or NO, held as yes (true) or no.
struct Preferences {
    QString etxlHorizontal = QStringLiteral("AT");  // "ETXL=" first value: AT, LFT, WRT
    QString etxlVertical = QStringLiteral("AT");    // "ETXL=" second value: AT, TOP, BTM
    QString firstImage = QStringLiteral("sunset.bmp");
    QString infoBoardImage = QStringLiteral("woodboad.bmp");  // or "NONE"
    QString autoEdit = QStringLiteral("XY>EN");               // or "NO"
    bool photoSyncro = false;
    QString plOnOff = QStringLiteral("ON");
    QString sglOnOff = QStringLiteral("ON");
    QString timeChangeSign = QStringLiteral("+");
    int timeChange = 0;  // seconds, less than a day
    bool shipLocClickRef = true;
    bool crPointClickRef = true;
    bool crClickPointBold = true;
    int pointLagNum = 100;
    QString brousePath = QStringLiteral("/usr/bin/xdg-open");

    bool operator==(const Preferences&) const = default;
};

// The largest pointing tolerance the program uses (twips).
constexpr int kMaxPointLagNum = 200;

// Fills the record by searching the file text for every key. A key that is
// missing, or a value that does not convert or lies outside what the program
// uses, keeps the initial value.
Preferences parsePreferenceText(const QString& text);

// Reads the preferences file whole. A missing file gives the initial values
// and is not created: it is written only when a settings window saves.
// Fails when the file exists but cannot be read.
Outcome LoadPreferences(Preferences& preferences, const QString& iniPath);

// The whole file text: sixteen lines, each ended by a carriage return.
QString BuildPreferenceText(const Preferences& preferences);

// Replaces the preferences file with the text and one carriage return and
// line feed after it. On failure the old file is left as it was.
WriteResult SavePreferences(const QString& iniPath, const QString& text);

}  // namespace navello

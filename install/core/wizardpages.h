// The installer wizard's texts and pages, as data the window shows.
#pragma once

#include <QString>

namespace navello {

inline const QString kProduct = QStringLiteral("NAVELLO");
inline const QString kVersion = QStringLiteral("Version 1.21");
inline const QString kPlatform = QStringLiteral("for Windows");
inline const QString kTitle = QStringLiteral("INSTALL PROGAM");

struct WizardPage {
    QString title;  // the frame's caption
    QString guide;  // every line ends with CR LF
    QString pageLabel;
    bool backShown = true, backEnabled = true;
    bool nextShown = true;
    bool directoryShown = false;  // the directory box and "参照"
};

// The last page says how many files could not be installed, when any.
WizardPage wizardPage(int page, const QString& installDir, const QString& windowsDir,
                      int notInstalled = 0);

// The default installation directory ($HOME/nav121) and Windows directory
// (the installation directory itself, so the system files go to its "system").
QString defaultInstallDir();

// "yyyymmddhhmmss" of a file's modification time; empty when it is missing.
QString versionStamp(const QString& path);

// The rights notice with the two version stamps, as Label4 shows it.
QString rightsNotice(const QString& installerStamp, const QString& programStamp);

// The version box's text for the installer file at path.
QString versionBoxText(const QString& installerPath, const QString& notice);

// The directory chooser's text box for a directory of the list: without a
// trailing separator, and in the installation mode followed by "/nav121".
QString chooserText(const QString& listDir, bool installMode);

}  // namespace navello

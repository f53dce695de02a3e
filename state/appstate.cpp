// Start-up values of the shared state.
#include "state/appstate.h"

#include "base/cp932.h"
#include "base/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace navello {

// Fixes the program's paths and reads its information texts. The AppState constructor takes the
// paths from forDirectory() and passes them to seedPreferences(), so a first copy of the
// preferences is attempted before the constructor returns. An empty preferencesSeed tells
// seedPreferences() that there is nothing to copy.
ProgramPaths ProgramPaths::forDirectory(const QString& programDir, const QString& userConfigDir) {
    ProgramPaths p;
    p.programDir = withTrailingSeparator(programDir);
    p.preferencesFile = joinPath(p.programDir, QStringLiteral("NAVELLO.INI"));
    // A desktop install's program directory is the system's: the user's
    // preferences live in the user's configuration directory instead.
    if (QFileInfo::exists(joinPath(p.programDir, QStringLiteral("navello-desktop")))) {
        const QString dir =
            joinPath(userConfigDir.isEmpty()
                         ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                         : userConfigDir,
                     QStringLiteral("navello"));
        // The seed takes the path beside the program before the next line replaces it; in the
        // other order the seed would name its own target.
        p.preferencesSeed = p.preferencesFile;
        p.preferencesFile = joinPath(dir, QStringLiteral("NAVELLO.INI"));
    }
    p.helpPage = joinPath(p.programDir, QStringLiteral("navhlp.htm"));
    p.releaseNotes = joinPath(p.programDir, QStringLiteral("release.doc"));
    return p;
}

InformationTexts InformationTexts::load(const QString& programDir) {
    auto read = [&](const char* name) {
        return decodeCp932(
            readWholeFileCreating(joinPath(programDir, QString::fromLatin1(name))).bytes);
    };
    InformationTexts t;
    t.welcome = read("welcome.txt");
    t.readme = read("Readme.txt");
    t.copyWr = read("Copywr.txt");
    t.basic = read("Basic.txt");
    t.surround = read("Surround.txt");
    t.topix = read("Topix.txt");
    return t;
}

AppState::AppState(const QString& programDir, Dialogs& dialogs)
    : paths(ProgramPaths::forDirectory(programDir)), dialogs(dialogs) {
    seedPreferences(paths);
}

void seedPreferences(const ProgramPaths& paths) {
    // An existing user file ends the work here, so later starts keep the user's changes.
    if (paths.preferencesSeed.isEmpty() || QFileInfo::exists(paths.preferencesFile) ||
        !QFileInfo(paths.preferencesSeed).isFile()) {
        return;
    }
    // QFile::copy does not create directories, so the target's directory has to come first.
    QDir().mkpath(QFileInfo(paths.preferencesFile).path());
    if (QFile::copy(paths.preferencesSeed, paths.preferencesFile)) {
        // QFile::copy carries the source's permissions over, and an installed file may be
        // read-only; the owner needs write access to save preferences.
        QFile(paths.preferencesFile)
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
}

}  // namespace navello

// Start-up values of the shared state.
#include "state/appstate.h"

#include "base/cp932.h"
#include "base/wholefile.h"

namespace navello {

ProgramPaths ProgramPaths::forDirectory(const QString& programDir) {
    ProgramPaths p;
    p.programDir = withTrailingSeparator(programDir);
    p.preferencesFile = joinPath(p.programDir, QStringLiteral("NAVELLO.INI"));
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
    : paths(ProgramPaths::forDirectory(programDir)), dialogs(dialogs) {}

}  // namespace navello

// Renders the help pages' pictures from the program's own windows, offscreen:
// the title screen, the monitor with the board's ship list and with a ship's
// board, the open route window and the route information window.
// Usage: makeshots <program dir>  (the sample route lies in its sample/ folder)
#include "base/instant.h"
#include "hub/programwindows.h"
#include "infowindows/infowindow.h"
#include "monitor/chartscene.h"
#include "monitor/infoboard.h"
#include "monitor/mainwindow.h"
#include "monitor/openroutewindow.h"
#include "platform/core/scripteddialogs.h"
#include "platform/filelists.h"
#include "platform/fonts.h"
#include "platform/translations.h"
#include "routedata/routefile.h"
#include "state/appstate.h"
#include "tools/renderfonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QScopeGuard>
#include <QTest>

#include <cstdio>

namespace {

bool save(QWidget& widget, const QString& path) {
    QApplication::processEvents();
    if (!widget.grab().save(path, "JPG", 88)) {
        std::fprintf(stderr, "makeshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!navello::useRenderFonts("makeshots")) {
        return 1;
    }
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeshots <program dir>\n");
        return 2;
    }
    navello::installFontSubstitutions();
    navello::installJapaneseTranslations();
    // The faces the windows name, each drawn with the build's own font.
    if (!navello::familiesResolve("makeshots", {{"IPAPGothic", "IPAPGothic"},
                                                {"ＭＳ Ｐ明朝", "IPAPMincho"},
                                                {"Times New Roman", "Liberation Serif"}}) ||
        QApplication::font().family() != QLatin1String("IPAPGothic")) {
        return 1;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    navello::ScriptedDialogs dialogs;
    navello::AppState state(dir.path(), dialogs);
    // The pictures are the same from any build, on any day: the clock stands
    // at one fixed instant (a Friday evening: the cruise ship has just left
    // Kobe), and the sample is shown from one neutral folder.
    state.playback.start(navello::makeInstant(QDate(2027, 3, 12), 19 * 3600 + 20 * 60), 1);
    state.playback.setPaused(true);
    QLockFile lock(QStringLiteral("/tmp/navello-help-pictures.lock"));
    lock.lock();
    QDir neutral(QStringLiteral("/tmp/navello-help"));
    neutral.removeRecursively();
    if (!neutral.mkpath(QStringLiteral("sample"))) {
        std::fprintf(stderr, "makeshots: cannot make %s\n", qPrintable(neutral.path()));
        return 1;
    }
    const QDir sampleDir(dir.filePath(QStringLiteral("sample")));
    for (const QString& name : sampleDir.entryList(QDir::Files)) {
        QFile::copy(sampleDir.filePath(name), neutral.filePath(QStringLiteral("sample/") + name));
    }
    const auto tidy = qScopeGuard([&neutral] { neutral.removeRecursively(); });
    navello::ProgramWindows windows(state);
    navello::MainWindow window(state, windows);
    windows.followTracks(window);

    if (!window.load()) {
        std::fprintf(stderr, "makeshots: the title screen did not load\n");
        return 1;
    }
    window.show();
    bool ok = save(window, dir.filePath(QStringLiteral("welcome.jpg")));

    const QString sample = neutral.filePath(QStringLiteral("sample/SETOUCHI.nvd"));
    if (!navello::openRouteFile(sample, state.routeData, navello::SideFiles::ReadOnly).ok()) {
        std::fprintf(stderr, "makeshots: cannot read %s\n", qPrintable(sample));
        return 1;
    }
    state.monitorState = QStringLiteral("active");
    if (!window.load()) {
        return 1;
    }
    window.timer().stop();
    ok = save(window, dir.filePath(QStringLiteral("infob1.jpg"))) && ok;
    window.board()->showShipBoard(1);
    window.tick();
    ok = save(window, dir.filePath(QStringLiteral("infob2.jpg"))) && ok;

    navello::OpenRouteWindow open(state, neutral.filePath(QStringLiteral("sample")));
    open.show();
    if (open.fileList()->count() > 0) {
        open.fileList()->setCurrentRow(0);
        Q_EMIT open.fileList()->fileClicked(open.fileList()->item(0)->text());
    }
    ok = save(open, dir.filePath(QStringLiteral("nvdedit1.jpg"))) && ok;

    navello::InfoWindow info(state, nullptr);
    info.fill({QStringLiteral("LineInfo"), 0});
    info.show();
    ok = save(info, dir.filePath(QStringLiteral("nvdedit2.jpg"))) && ok;
    return ok ? 0 : 1;
}

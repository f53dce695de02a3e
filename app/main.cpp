// NAVELLO entry: shared state, fonts, and the main window form1.
#include "base/instant.h"
#include "editor/core/editoropening.h"
#include "hub/programwindows.h"
#include "monitor/core/routeopening.h"
#include "monitor/mainwindow.h"
#include "platform/core/dialogs.h"
#include "platform/fonts.h"
#include "platform/qtdialogs.h"
#include "platform/translations.h"
#include "state/appstate.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <optional>

int main(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("NAVELLO"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.21"));
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("NAVELLO voyage monitor"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version."));
    parser.addOption(help);
    parser.addOption(version);
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the main window (of the route editor with --edit) to "
                       "<png> once it is shown, then end."),
        QStringLiteral("png"));
    parser.addOption(screenshot);
    const QCommandLineOption at(
        QStringLiteral("at"),
        QStringLiteral("Start the program clock at <instant> (\"yyyy/mm/dd H:mm:ss\")."),
        QStringLiteral("instant"));
    parser.addOption(at);
    const QCommandLineOption speed(
        QStringLiteral("speed"),
        QStringLiteral("Play the monitor's clock back at <n> times real time (1 to 600), from "
                       "--at or from now."),
        QStringLiteral("n"));
    parser.addOption(speed);
    const QCommandLineOption edit(
        QStringLiteral("edit"),
        QStringLiteral("Open the route editor on <route> (.nvd), the title screen behind it."),
        QStringLiteral("route"));
    parser.addOption(edit);
    parser.addPositionalArgument(QStringLiteral("route"),
                                 QStringLiteral("A route data file (.nvd) to monitor."),
                                 QStringLiteral("[ROUTE.nvd]"));
    // The command line is read before the window system is reached, so that
    // --help and mistakes are answered even without a display.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "navello: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::printf("%s", qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                               QStringLiteral("navello"))));
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("NAVELLO 1.21\n");
        return 0;
    }
    if (parser.positionalArguments().size() + (parser.isSet(edit) ? 1 : 0) > 1) {
        std::fprintf(stderr, "navello: only one route file can be opened\n");
        return 2;
    }
    std::optional<navello::Instant> startAt;
    if (parser.isSet(at)) {
        startAt = navello::parseDateTimeText(parser.value(at), QDate::currentDate().year());
        if (!startAt) {
            std::fprintf(stderr, "navello: --at wants \"yyyy/mm/dd H:mm:ss\", not \"%s\"\n",
                         qPrintable(parser.value(at)));
            return 2;
        }
    }

    std::optional<int> playbackSpeed;
    if (parser.isSet(speed)) {
        bool ok = false;
        const int n = parser.value(speed).toInt(&ok);
        if (!ok || n < 1 || n > navello::PlaybackClock::kMaxSpeed) {
            std::fprintf(stderr,
                         "navello: --speed wants a whole number from 1 to 600, not \"%s\"\n",
                         qPrintable(parser.value(speed)));
            return 2;
        }
        playbackSpeed = n;
    }

    QApplication app(argc, argv);
    navello::installFontSubstitutions();
    navello::installJapaneseTranslations();
    navello::QtDialogs dialogs;
    navello::AppState state(QCoreApplication::applicationDirPath(), dialogs);
    if (startAt) {
        state.clockOffset = *startAt - navello::currentInstant();
    }
    if (playbackSpeed) {
        state.playback.start(startAt.value_or(navello::currentInstant()), *playbackSpeed);
    }
    // A route named on the command line opens as OK in the open window would;
    // one that cannot be read is reported and the title screen comes up.
    if (!parser.positionalArguments().isEmpty()) {
        navello::openRouteForMonitoring(
            state, QFileInfo(parser.positionalArguments().first()).absoluteFilePath());
    }

    navello::ProgramWindows windows(state);
    navello::MainWindow window(state, windows);
    windows.followTracks(window);
    QObject::connect(&window, &navello::MainWindow::programEndRequested, &app,
                     [](int exitCode) { QCoreApplication::exit(exitCode); });
    if (!window.load()) {
        return 1;
    }
    window.show();
    // As OK in the edit route file window would: the editor opens on the file,
    // the monitor paused behind it; one that cannot be read is reported.
    if (parser.isSet(edit) &&
        navello::openRouteForEditing(state, QFileInfo(parser.value(edit)).absoluteFilePath())) {
        window.timer().stop();
        windows.showRouteEditor();
    }

    if (parser.isSet(screenshot)) {
        const QString path = parser.value(screenshot);
        QTimer::singleShot(1500, &window, [&window, &windows, path] {
            QWidget* editor = windows.window(QStringLiteral("Form15"));
            QWidget* shown = editor ? editor : static_cast<QWidget*>(&window);
            const bool saved = shown->grab().save(path, "PNG");
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}

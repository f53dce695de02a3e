// NAVELLO entry: shared state, fonts, and the main window form1.
#include "base/instant.h"
#include "editor/core/editoropening.h"
#include "hub/programwindows.h"
#include "monitor/chartscene.h"
#include "monitor/core/programclock.h"
#include "monitor/core/routeopening.h"
#include "monitor/mainwindow.h"
#include "platform/core/dialogs.h"
#include "platform/core/memory.h"
#include "platform/fonts.h"
#include "platform/identity.h"
#include "platform/qtdialogs.h"
#include "platform/translations.h"
#include "state/appstate.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

struct StartOptions {
    QString route;                      // to monitor
    std::optional<QString> editRoute;   // --edit
    std::optional<QString> screenshot;  // --screenshot
    std::optional<navello::Instant> startAt;
    std::optional<int> speed;
    bool exitAfterFirstPaint = false;  // for the start-up benchmark
};

// What --help says above the options.
QString programDescription() {
    return QStringLiteral(
        "Shows ferries and cruise ships moving along their sea routes in simulated real time,\n"
        "from a route data file (.nvd), with the route editor, the settings windows and the\n"
        "help pages beside it. Without a route it starts on its title screen.\n"
        "\n"
        "Exit status:\n"
        "  0\n"
        "      Ended as asked.\n"
        "  1\n"
        "      A file the program needs could not be read; with --screenshot, the route\n"
        "      could not be opened or the screenshot not saved.\n"
        "  2\n"
        "      A usage error.\n"
        "  3\n"
        "      The help or the version could not be written.\n"
        "\n"
        "Files:\n"
        "  NAVELLO.INI\n"
        "      The preferences, the HTML viewer (BrousePath) among them, beside the program.\n"
        "  ~/.config/navello/NAVELLO.INI\n"
        "      The preferences of an installed program (cmake --install, the Debian\n"
        "      package): the user's own folder ($XDG_CONFIG_HOME/navello when that is set)\n"
        "      holds them, copied from the installed NAVELLO.INI at the first start.\n"
        "  ~/navello.pdf, ~/navello-timetable.pdf\n"
        "      The window and a ship's timetable printed without a printer, in the user's\n"
        "      home folder unless another name is chosen.");
}

QCommandLineOption hiddenOption(const QString& name) {
    QCommandLineOption option(name);
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}

// The options the program knows, each kept to ask the parser about it.
struct CommandLineOptions {
    const QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help.")};
    const QCommandLineOption version{QStringLiteral("version"),
                                     QStringLiteral("Show the version.")};
    const QCommandLineOption screenshot{
        QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the main window (of the route editor with --edit) to "
                       "<png> once it is shown, then end. Nobody answers its messages: each goes "
                       "to standard error, and a route that cannot be opened ends the program "
                       "with status 1."),
        QStringLiteral("png")};
    const QCommandLineOption at{
        QStringLiteral("at"),
        QStringLiteral("Start the program clock at <instant> (\"yyyy/mm/dd H:mm:ss\")."),
        QStringLiteral("instant")};
    const QCommandLineOption speed{
        QStringLiteral("speed"),
        QStringLiteral("Play the monitor's clock back at <n> times real time (1 to 600), from "
                       "--at or from now."),
        QStringLiteral("n")};
    const QCommandLineOption edit{
        QStringLiteral("edit"),
        QStringLiteral("Open the route editor on <route> (.nvd), the title screen behind it."),
        QStringLiteral("route")};
    // The start-up benchmark's probe: the time from main() to the first
    // painted monitor on standard output, then the end.
    const QCommandLineOption firstPaint = hiddenOption(QStringLiteral("exit-after-first-paint"));
};

void setUpParser(QCommandLineParser& parser, const CommandLineOptions& options) {
    parser.setApplicationDescription(programDescription());
    parser.addOption(options.help);
    parser.addOption(options.version);
    parser.addOption(options.screenshot);
    parser.addOption(options.at);
    parser.addOption(options.speed);
    parser.addOption(options.edit);
    parser.addOption(options.firstPaint);
    parser.addPositionalArgument(QStringLiteral("route"),
                                 QStringLiteral("A route data file (.nvd) to monitor."),
                                 QStringLiteral("[ROUTE.nvd]"));
}

// Parses the arguments and answers what ends the program at once: a usage
// error, --help, --version, more than one route.
std::optional<int> parseOrAnswer(QCommandLineParser& parser, const QStringList& arguments,
                                 const CommandLineOptions& options) {
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "navello: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(options.help)) {
        std::printf("%s", qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                               QStringLiteral("navello"))));
        return 0;
    }
    if (parser.isSet(options.version)) {
        std::printf("NAVELLO 1.21\n");
        return 0;
    }
    if (parser.positionalArguments().size() + (parser.isSet(options.edit) ? 1 : 0) > 1) {
        std::fprintf(stderr, "navello: only one route file can be opened\n");
        return 2;
    }
    return std::nullopt;
}

// Reads --at and --speed into o; a usage error when either does not read.
std::optional<int> readClockOptions(const QCommandLineParser& parser,
                                    const CommandLineOptions& options, StartOptions& o) {
    if (parser.isSet(options.at)) {
        o.startAt =
            navello::parseDateTimeText(parser.value(options.at), QDate::currentDate().year());
        if (!o.startAt) {
            std::fprintf(stderr, "navello: --at wants \"yyyy/mm/dd H:mm:ss\", not \"%s\"\n",
                         qPrintable(parser.value(options.at)));
            return 2;
        }
    }
    if (parser.isSet(options.speed)) {
        bool ok = false;
        const int n = parser.value(options.speed).toInt(&ok);
        if (!ok || n < 1 || n > navello::PlaybackClock::kMaxSpeed) {
            std::fprintf(stderr,
                         "navello: --speed wants a whole number from 1 to 600, not \"%s\"\n",
                         qPrintable(parser.value(options.speed)));
            return 2;
        }
        o.speed = n;
    }
    return std::nullopt;
}

// Reads the command line before the window system is reached, so that --help
// and mistakes are answered even without a display. An exit status when the
// program ends here.
std::optional<int> readCommandLine(const QStringList& arguments, StartOptions& o) {
    const CommandLineOptions options;
    QCommandLineParser parser;
    setUpParser(parser, options);
    if (const std::optional<int> status = parseOrAnswer(parser, arguments, options)) {
        return status;
    }
    if (const std::optional<int> status = readClockOptions(parser, options, o)) {
        return status;
    }
    o.exitAfterFirstPaint = parser.isSet(options.firstPaint);
    o.route = parser.positionalArguments().value(0);
    if (parser.isSet(options.edit)) {
        o.editRoute = parser.value(options.edit);
    }
    if (parser.isSet(options.screenshot)) {
        o.screenshot = parser.value(options.screenshot);
    }
    return std::nullopt;
}

// The questions of a run nobody watches (--screenshot): each message goes to
// standard error and takes its default answer; inputs and file names are
// cancelled.
class UnattendedDialogs : public navello::Dialogs {
public:
    navello::Answer message(const navello::MessageBoxRequest& request) override {
        QString text = request.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        std::fprintf(stderr, "navello: %s\n", text.toUtf8().constData());
        return request.defaultButton;
    }
    using Dialogs::message;
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

}  // namespace

// Ends the program once the widget has been painted, telling how long it took.
class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(const QElapsedTimer& sinceMain) : sinceMain_(sinceMain) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // After this paint has been delivered and flushed.
            QTimer::singleShot(0, this, [this] {
                std::printf("first paint %.1f ms\n", double(sinceMain_.nsecsElapsed()) / 1e6);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& sinceMain_;
    bool seen_ = false;
};

int main(int argc, char** argv) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    navello::returnLargeBlocksWhenFreed();
    QCoreApplication::setApplicationName(QStringLiteral("NAVELLO"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.21"));
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    StartOptions o;
    if (const auto exitStatus = readCommandLine(arguments, o)) {
        // The help or the version must have reached its reader.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "navello: the output could not be written\n");
            return 3;
        }
        return *exitStatus;
    }

    QApplication app(argc, argv);
    navello::applyProgramIdentity(QCoreApplication::applicationDirPath());
    navello::installFontSubstitutions();
    navello::installJapaneseTranslations();
    navello::QtDialogs shownDialogs;
    UnattendedDialogs unattendedDialogs;
    navello::Dialogs& dialogs =
        o.screenshot ? static_cast<navello::Dialogs&>(unattendedDialogs) : shownDialogs;
    navello::AppState state(QCoreApplication::applicationDirPath(), dialogs);
    // A route named on the command line opens as OK in the open window would;
    // one that cannot be read is reported and the title screen comes up. A
    // screenshot of the title screen would not be the one asked for.
    if (!o.route.isEmpty() &&
        !navello::openRouteForMonitoring(state, QFileInfo(o.route).absoluteFilePath()) &&
        o.screenshot) {
        return 1;
    }

    // The clock starts from the line's clock: the zone the route keeps, else the computer's.
    const navello::Instant lineNow =
        navello::lineClock(QDateTime::currentSecsSinceEpoch(), state.routeData);
    if (o.startAt) {
        state.clockOffset = *o.startAt - lineNow;
    }
    if (o.speed) {
        state.playback.start(o.startAt.value_or(lineNow), *o.speed);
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
    if (o.editRoute) {
        if (navello::openRouteForEditing(state, QFileInfo(*o.editRoute).absoluteFilePath())) {
            window.timer().stop();
            windows.showRouteEditor();
        } else if (o.screenshot) {
            return 1;
        }
    }

    FirstPaintProbe probe(sinceMain);
    if (o.exitAfterFirstPaint) {
        QWidget* painted = window.chartView() ? window.chartView()->viewport() : &window;
        painted->installEventFilter(&probe);
    }
    if (o.screenshot) {
        const QString path = *o.screenshot;
        QTimer::singleShot(1500, &window, [&window, &windows, path] {
            QWidget* editor = windows.window(QStringLiteral("Form15"));
            QWidget* shown = editor ? editor : static_cast<QWidget*>(&window);
            const bool saved = shown->grab().save(path, "PNG");
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}

// NAVELLO entry: shared state, fonts, and the main window form1.
#include "mainwindow.h"
#include "platform/fonts.h"
#include "platform/qtdialogs.h"
#include "state/appstate.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("NAVELLO"));
    QApplication::setApplicationVersion(QStringLiteral("1.21"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("NAVELLO voyage monitor"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the main window to <png> once it is shown, then end."),
        QStringLiteral("png"));
    parser.addOption(screenshot);
    parser.process(app);

    navello::installFontSubstitutions();
    navello::QtDialogs dialogs;
    navello::AppState state(QCoreApplication::applicationDirPath(), dialogs);

    navello::MainWindow window(state);
    QObject::connect(&window, &navello::MainWindow::programEndRequested, &app,
                     [](int exitCode) { QCoreApplication::exit(exitCode); });
    if (!window.load()) {
        return 1;
    }
    window.show();

    if (parser.isSet(screenshot)) {
        const QString path = parser.value(screenshot);
        QTimer::singleShot(1500, &window, [&window, path] {
            const bool saved = window.grab().save(path, "PNG");
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}

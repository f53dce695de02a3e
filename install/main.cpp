// The NAVELLO installer: finds its temporary directory, then runs the wizard
// that copies the distribution set from its own directory.
#include "install/core/copyrun.h"
#include "install/core/stopsignals.h"
#include "install/core/tempdir.h"
#include "install/core/wizardpages.h"
#include "install/directorychooser.h"
#include "install/installerwindow.h"
#include "install/skippedfiles.h"
#include "platform/fonts.h"
#include "platform/qtdialogs.h"
#include "platform/translations.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    navello::installFontSubstitutions();
    navello::installJapaneseTranslations();
    navello::QtDialogs dialogs;
    // A stop by a signal ends the event loop, and the temporary directory goes as after Quit.
    const navello::StopSignals stop([](int signal) { QCoreApplication::exit(128 + signal); });
    const QString source = QCoreApplication::applicationDirPath();
    const auto temp = navello::createTemporaryDirectory(QDir::tempPath(), source, dialogs);
    if (!temp) {
        return stop.received() ? 128 + stop.received() : 1;
    }
    // Stopped while the temporary directory was asked for: no event loop is left to end.
    if (stop.received()) {
        navello::removeTemporaryDirectory(*temp);
        return 128 + stop.received();
    }
    const QString installDir = navello::defaultInstallDir();
    navello::InstallerWindow wizard(dialogs, {source, installDir, installDir});
    QObject::connect(&wizard, &navello::InstallerWindow::finished, &app, [&temp](int exitCode) {
        navello::removeTemporaryDirectory(*temp);
        QCoreApplication::exit(exitCode);
    });
    QObject::connect(&wizard, &navello::InstallerWindow::directoryChooserRequested, &wizard,
                     [&wizard](bool installMode, const QString& current) {
                         auto* chooser = new navello::DirectoryChooser(installMode, current);
                         QObject::connect(chooser, &navello::DirectoryChooser::chosen, &wizard,
                                          &navello::InstallerWindow::directoryChosen);
                         chooser->show();
                     });
    QObject::connect(&wizard, &navello::InstallerWindow::skippedFilesToShow, &wizard,
                     [](const QString& text) { (new navello::SkippedFilesWindow(text))->show(); });
    wizard.showMaximized();
    const int code = app.exec();
    navello::removeTemporaryDirectory(*temp);
    return code;
}

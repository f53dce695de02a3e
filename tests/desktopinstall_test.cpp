// The desktop install: cmake --install into a temporary prefix, the entry checked by
// desktop-file-validate, the desktop's caches, the installed program run with its
// preferences in the user's configuration directory, the server's systemd unit, and
// the Debian package's dependencies.
#include "base/wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace navello;

struct ToolRun {
    int exitCode = -1;
    QByteArray out, err;
};

ToolRun run(const QString& program, const QStringList& args,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// cmake --install of the build into the prefix, with DESTDIR when one is given.
ToolRun installInto(const QString& prefix, const QString& destdir = QString()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DESTDIR"));
    if (!destdir.isEmpty()) {
        env.insert(QStringLiteral("DESTDIR"), destdir);
    }
    return run(QStringLiteral(CMAKE_COMMAND),
               {QStringLiteral("--install"), QStringLiteral(NAVELLO_BUILD_DIR),
                QStringLiteral("--prefix"), prefix},
               env);
}

// The caches the desktop reads the file types, the menu's types and the icons from.
const char* const kDesktopCaches[] = {
    "share/mime/mime.cache", "share/mime/application/x-navello-route.xml",
    "share/applications/mimeinfo.cache", "share/icons/hicolor/icon-theme.cache"};

TEST(DesktopInstall, InstallsTheProgramItsEntryTypeAndIcon) {
    QTemporaryDir prefix;
    const ToolRun installed = installInto(prefix.path());
    ASSERT_EQ(installed.exitCode, 0) << installed.err.constData();
    const QDir root(prefix.path());
    for (const char* file : {"bin/navello",
                             "bin/navroute",
                             "lib/navello/navello",
                             "lib/navello/navroute",
                             "lib/navello/NAVELLO.INI",
                             "lib/navello/sample/SETOUCHI.nvd",
                             "share/navello/NAVELLO.INI",
                             "share/man/man1/navroute.1.gz",
                             "share/man/man1/navello.1.gz",
                             "share/doc/navello/copyright",
                             "share/doc/navello/changelog.gz",
                             "share/navello/navhlp.htm",
                             "share/navello/welcome.jpg",
                             "share/navello/Basic.txt",
                             "share/navello/sample/SETOUCHI.nvd",
                             "share/navello/sample/setouchi.bmp",
                             "share/applications/navello.desktop",
                             "share/mime/packages/navello.xml",
                             "share/icons/hicolor/scalable/apps/navello.svg",
                             "share/navello/navello.png"}) {
        EXPECT_TRUE(QFileInfo::exists(root.filePath(QString::fromLatin1(file)))) << file;
    }
    // The programs under lib, the data under share seen from the program directory by links.
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("bin/navello"))).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("share/navello/navello"))));
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("lib/navello/NAVELLO.INI"))).isSymLink());
    for (int size : {48, 256}) {
        const QImage icon(
            root.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/navello.png").arg(size)));
        EXPECT_EQ(icon.size(), QSize(size, size));
    }
    const QString mime = QString::fromUtf8(
        readWholeFile(root.filePath(QStringLiteral("share/mime/packages/navello.xml"))).bytes);
    EXPECT_TRUE(mime.contains(QStringLiteral("type=\"application/x-navello-route\"")));
    // The program opens ".nvd" in lower case only, and the release notes are text.
    EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.nvd\" case-sensitive=\"true\"/>")));
    EXPECT_TRUE(mime.contains(QStringLiteral("<mime-type type=\"text/plain\">")));
    EXPECT_TRUE(mime.contains(QStringLiteral("pattern=\"release.doc\"")));
    EXPECT_TRUE(mime.contains(QStringLiteral("value=\"NAVELLO \"")));

    const QString entry = root.filePath(QStringLiteral("share/applications/navello.desktop"));
    const ToolRun valid = run(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(valid.exitCode, 0) << valid.out.constData() << valid.err.constData();
    const QString text = QString::fromUtf8(readWholeFile(entry).bytes);
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=navello %f")));
    EXPECT_TRUE(text.contains(QStringLiteral("MimeType=application/x-navello-route;")));
    EXPECT_TRUE(text.contains(QStringLiteral("Name[ja]=")));

    // The installed program, run from bin: its preferences are seeded into the
    // user's configuration directory, never written beside the program.
    QTemporaryDir config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    const ToolRun version =
        run(root.filePath(QStringLiteral("bin/navello")), {QStringLiteral("--version")}, env);
    EXPECT_EQ(version.out.trimmed(), QByteArray("NAVELLO 1.21"));
    const QString shot = config.filePath(QStringLiteral("monitor.png"));
    const ToolRun monitor = run(
        root.filePath(QStringLiteral("bin/navello")),
        {root.filePath(QStringLiteral("share/navello/sample/SETOUCHI.nvd")), QStringLiteral("--at"),
         QStringLiteral("2027/03/10 19:30:00"), QStringLiteral("--screenshot"), shot},
        env);
    EXPECT_EQ(monitor.exitCode, 0) << monitor.err.constData();
    EXPECT_FALSE(QImage(shot).isNull());
    EXPECT_TRUE(QFileInfo(config.filePath(QStringLiteral("navello/NAVELLO.INI"))).isFile());
}

// Straight into a prefix, the install brings the desktop's caches there up to
// date; into a staging directory for a package it leaves them to the package's
// triggers (a package holding them would clash with every other one).
TEST(DesktopInstall, UpdatesTheDesktopCachesUnlessStagedForAPackage) {
    struct Case {
        const char* name;
        bool staged;
    };
    for (const Case& c : {Case{"straight into the prefix", false}, Case{"staged", true}}) {
        QTemporaryDir prefix, stage;
        const ToolRun installed = installInto(prefix.path(), c.staged ? stage.path() : QString());
        ASSERT_EQ(installed.exitCode, 0) << c.name << installed.err.constData();
        const QDir root(c.staged ? stage.path() + prefix.path() : prefix.path());
        ASSERT_TRUE(
            QFileInfo::exists(root.filePath(QStringLiteral("share/mime/packages/navello.xml"))))
            << c.name;
        for (const char* cache : kDesktopCaches) {
            EXPECT_EQ(QFileInfo::exists(root.filePath(QString::fromLatin1(cache))), !c.staged)
                << c.name << ": " << cache;
        }
    }
    // What the caches say once updated: the route type, its menu entry, the icon.
    QTemporaryDir prefix;
    ASSERT_EQ(installInto(prefix.path()).exitCode, 0);
    const QDir root(prefix.path());
    EXPECT_TRUE(readWholeFile(root.filePath(QStringLiteral("share/mime/globs2")))
                    .bytes.contains("application/x-navello-route:*.nvd"));
    EXPECT_TRUE(readWholeFile(root.filePath(QStringLiteral("share/applications/mimeinfo.cache")))
                    .bytes.contains("application/x-navello-route=navello.desktop;"));
}

// Answers the request on a new loopback connection: the status and the body.
std::pair<int, QByteArray> fetch(quint16 port, const QByteArray& path) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000)) {
        return {0, {}};
    }
    socket.write("GET " + path + " HTTP/1.0\r\n\r\n");
    QByteArray got;
    while (socket.waitForReadyRead(5000)) {
        got += socket.readAll();
    }
    got += socket.readAll();
    const qsizetype end = got.indexOf("\r\n\r\n");
    const int status = got.startsWith("HTTP/1.") && got.size() > 12 ? got.mid(9, 3).toInt() : 0;
    return {status, end < 0 ? QByteArray() : got.mid(end + 4)};
}

// The overall exposure systemd-analyze security rates the unit with, or -1.
double exposureOf(const QByteArray& report) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Overall exposure level for \\S+: ([0-9.]+)"))
            .match(QString::fromUtf8(report));
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// The server's user unit, installed to a prefix other than /usr: it starts that
// prefix's server, systemd finds nothing wrong with it, rates its sandbox safe,
// and its command serves a route from under the home, named by its instance.
TEST(DesktopInstall, TheServiceUnitServesTheRouteOfItsInstanceFromItsPrefix) {
    QTemporaryDir prefix;
    ASSERT_EQ(installInto(prefix.path()).exitCode, 0);
    const QDir root(prefix.path());
    const QString unit = root.filePath(QStringLiteral("lib/systemd/user/navello-serve@.service"));
    const QString text = QString::fromUtf8(readWholeFile(unit).bytes);
    const QRegularExpressionMatch exec =
        QRegularExpression(QStringLiteral("^ExecStart=(.*)$"), QRegularExpression::MultilineOption)
            .match(text);
    ASSERT_TRUE(exec.hasMatch()) << text.toStdString();
    const QStringList command = exec.captured(1).split(u' ');
    ASSERT_EQ(command.size(), 2);
    EXPECT_EQ(command[0], root.filePath(QStringLiteral("bin/navello-serve")));
    EXPECT_EQ(command[1], QStringLiteral("%f"));

    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    ASSERT_FALSE(analyze.isEmpty()) << "systemd-analyze (scripts/setup-deps.sh installs it)";
    // Judged as the user's service manager would run it, with the prefix's
    // manual page for the page the unit points to.
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("MANPATH"), root.filePath(QStringLiteral("share/man")));
    const ToolRun verify =
        run(analyze, {QStringLiteral("--user"), QStringLiteral("verify"), unit}, env);
    EXPECT_EQ(verify.exitCode, 0) << verify.out.constData() << verify.err.constData();
    EXPECT_TRUE(verify.err.isEmpty()) << verify.err.constData();
    for (const char* manager : {"--user", "--system"}) {
        const ToolRun security = run(analyze,
                                     {QString::fromLatin1(manager), QStringLiteral("security"),
                                      QStringLiteral("--offline=yes"), unit},
                                     env);
        const double exposure = exposureOf(security.out + security.err);
        EXPECT_GE(exposure, 0) << manager << security.out.constData() << security.err.constData();
        EXPECT_LT(exposure, 3.0) << manager << security.out.constData();
    }

    // The instance as the README's systemctl line names it, and %f as systemd
    // makes it from that name.
    QTemporaryDir home;
    const QDir routes(home.filePath(QStringLiteral("routes")));
    ASSERT_TRUE(routes.mkpath(QStringLiteral(".")));
    const QDir sample(root.filePath(QStringLiteral("share/navello/sample")));
    for (const QString& name : sample.entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(sample.filePath(name), routes.filePath(name)));
    }
    const QString route = routes.filePath(QStringLiteral("SETOUCHI.nvd"));
    const ToolRun escaped =
        run(QStringLiteral("systemd-escape"), {QStringLiteral("--path"), route});
    ASSERT_EQ(escaped.exitCode, 0);
    const ToolRun unescaped = run(QStringLiteral("systemd-escape"),
                                  {QStringLiteral("--unescape"), QStringLiteral("--path"),
                                   QString::fromUtf8(escaped.out.trimmed())});
    const QString f = QString::fromUtf8(unescaped.out.trimmed());
    EXPECT_EQ(f, route);

    QProcess serve;
    serve.start(command[0], {f, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    ASSERT_TRUE(serve.waitForStarted(10000));
    QByteArray said;
    while (!said.contains('\n') && serve.waitForReadyRead(10000)) {
        said += serve.readAllStandardOutput();
    }
    const QUrl url(QString::fromUtf8(said.trimmed().mid(8)));
    ASSERT_TRUE(said.startsWith("serving ") && url.port() > 0) << said.constData();
    EXPECT_EQ(fetch(quint16(url.port()), "/healthz").first, 200);
    const auto [status, positions] = fetch(quint16(url.port()), "/positions.json");
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(positions.contains("さざなみ銀河")) << positions.left(300).constData();
    serve.terminate();
    EXPECT_TRUE(serve.waitForFinished(10000));
}

// The libraries come from the binaries; what the program loads without linking
// is a dependency, what it works without is recommended, and each is a real
// Debian package: the project's set-up installed them all here.
TEST(DesktopInstall, TheDebianPackageDependsOnPackagesThatExist) {
    const QString cpack = QString::fromUtf8(
        readWholeFile(QStringLiteral(NAVELLO_BUILD_DIR "/CPackConfig.cmake")).bytes);
    const auto field = [&](const char* name) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("set\\(%1 \"([^\"]*)\"\\)").arg(QLatin1String(name)))
                .match(cpack);
        return m.hasMatch() ? m.captured(1).split(QStringLiteral(", ")) : QStringList();
    };
    EXPECT_EQ(field("CPACK_DEBIAN_PACKAGE_SHLIBDEPS"), QStringList({QStringLiteral("ON")}));
    const QStringList depends = field("CPACK_DEBIAN_PACKAGE_DEPENDS");
    const QStringList recommends = field("CPACK_DEBIAN_PACKAGE_RECOMMENDS");
    for (const char* needed : {"qt6-qpa-plugins", "qt6-translations-l10n"}) {
        EXPECT_TRUE(depends.contains(QString::fromLatin1(needed))) << needed;
    }
    for (const char* wanted : {"xdg-utils", "fonts-ipafont-mincho", "fonts-liberation"}) {
        EXPECT_TRUE(recommends.contains(QString::fromLatin1(wanted))) << wanted;
    }
    for (const QString& package : depends + recommends) {
        const ToolRun status = run(QStringLiteral("dpkg-query"),
                                   {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), package});
        EXPECT_TRUE(status.out.contains("install ok installed")) << package.toStdString();
    }
}

}  // namespace

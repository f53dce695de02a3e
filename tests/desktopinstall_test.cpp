// The desktop install: cmake --install into a temporary prefix, the entry checked by
// desktop-file-validate, the installed program run with its preferences in the user's
// configuration directory, and the Debian package's dependencies.
#include "base/wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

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

TEST(DesktopInstall, InstallsTheProgramItsEntryTypeAndIcon) {
    QTemporaryDir prefix;
    const ToolRun installed = run(QStringLiteral(CMAKE_COMMAND),
                                  {QStringLiteral("--install"), QStringLiteral(NAVELLO_BUILD_DIR),
                                   QStringLiteral("--prefix"), prefix.path()});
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

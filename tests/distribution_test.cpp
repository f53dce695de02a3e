// The distribution files in the program directory: help pages whose links and
// pictures all exist, drawn with the fonts the build names, and information
// texts in valid Shift-JIS.
#include "base/cp932.h"
#include "base/wholefile.h"
#include "tools/renderfonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace navello;

const QDir kProgramDir(QStringLiteral(NAVELLO_PROGRAM_DIR));

// The help pictures come out byte for byte the same from two program folders
// rendered one after the other: no path of the build, no clock of the day.
TEST(Distribution, HelpPicturesAreTheSameFromAnyBuild) {
    const char* const pictures[] = {"welcome.jpg", "infob1.jpg", "infob2.jpg", "nvdedit1.jpg",
                                    "nvdedit2.jpg"};
    QTemporaryDir first, second;
    const QDir programs[] = {QDir(first.filePath(QStringLiteral("a"))),
                             QDir(second.filePath(QStringLiteral("another/folder")))};
    for (const QDir& program : programs) {
        ASSERT_TRUE(QDir().mkpath(program.filePath(QStringLiteral("sample"))));
        for (const QString& name : kProgramDir.entryList(QDir::Files)) {
            if (name.endsWith(QLatin1String(".txt")) || name.endsWith(QLatin1String(".bmp")) ||
                name == QLatin1String("NAVELLO.INI")) {
                QFile::copy(kProgramDir.filePath(name), program.filePath(name));
            }
        }
        const QDir sample(kProgramDir.filePath(QStringLiteral("sample")));
        for (const QString& name : sample.entryList(QDir::Files)) {
            QFile::copy(sample.filePath(name), program.filePath(QStringLiteral("sample/") + name));
        }
        QProcess shots;
        shots.start(QStringLiteral(MAKESHOTS), {program.path()});
        ASSERT_TRUE(shots.waitForFinished(120000));
        ASSERT_EQ(shots.exitCode(), 0) << shots.readAllStandardError().constData();
    }
    for (const char* picture : pictures) {
        const QByteArray a = readWholeFile(programs[0].filePath(QLatin1String(picture))).bytes;
        EXPECT_GT(a.size(), 1000) << picture;
        EXPECT_EQ(a, readWholeFile(programs[1].filePath(QLatin1String(picture))).bytes) << picture;
    }
}

// A fontconfig file offering these folders, its cache in the folder given.
QString fontconfigFile(const QDir& dir, const QString& name, const QStringList& fontDirs) {
    QByteArray xml = "<?xml version=\"1.0\"?>\n<fontconfig>\n";
    for (const QString& fontDir : fontDirs) {
        xml += "  <dir>" + fontDir.toUtf8() + "</dir>\n";
    }
    xml += "  <cachedir>" + dir.filePath(QStringLiteral("cache")).toUtf8() + "</cachedir>\n";
    xml += "</fontconfig>\n";
    const QString path = dir.filePath(name);
    return writeWholeFile(path, xml).ok() ? path : QString();
}

// The pictures are drawn with the fonts the build names and no other: the
// build's own fontconfig file offers exactly them, and one that offers one
// font more (even a copy of a named one), one fewer, or the system's fonts is
// refused, as the drawing tools refuse to draw with it.
TEST(Distribution, PicturesAreDrawnWithTheNamedFontsOnly) {
    const QStringList named = QStringLiteral(NAVELLO_RENDER_FONT_FILES).split(u'|');
    ASSERT_GE(named.size(), 4);
    QTemporaryDir temp;
    const QDir dir(temp.path());
    const QString buildFonts =
        QFileInfo(QStringLiteral(NAVELLO_FONTCONFIG_FILE)).path() + QStringLiteral("/files");
    ASSERT_TRUE(dir.mkpath(QStringLiteral("extra")) && dir.mkpath(QStringLiteral("fewer")));
    ASSERT_TRUE(QFile::copy(named[0], dir.filePath(QStringLiteral("extra/another.ttf"))));
    for (const QString& file : named.mid(1)) {
        ASSERT_TRUE(
            QFile::link(file, dir.filePath(QStringLiteral("fewer/")) + QFileInfo(file).fileName()));
    }
    struct Case {
        const char* name;
        QString config;
        QString problem;  // a text the first problem holds; empty: none
    };
    const Case cases[] = {
        {"the build's", QStringLiteral(NAVELLO_FONTCONFIG_FILE), QString()},
        {"one more",
         fontconfigFile(dir, QStringLiteral("more.conf"),
                        {buildFonts, dir.filePath(QStringLiteral("extra"))}),
         QStringLiteral("does not name: ") + dir.filePath(QStringLiteral("extra/another.ttf"))},
        {"one fewer",
         fontconfigFile(dir, QStringLiteral("fewer.conf"), {dir.filePath(QStringLiteral("fewer"))}),
         QStringLiteral("does not offer the named font ") + named[0]},
        {"the system's",
         fontconfigFile(dir, QStringLiteral("system.conf"), {QStringLiteral("/usr/share/fonts")}),
         QStringLiteral("does not name: ")},
        {"none", dir.filePath(QStringLiteral("missing.conf")), QStringLiteral("cannot read")},
    };
    for (const Case& c : cases) {
        const QStringList problems = renderFontProblems(c.config, named);
        if (c.problem.isEmpty()) {
            EXPECT_TRUE(problems.isEmpty()) << c.name << ": " << problems.join(u'\n').toStdString();
        } else {
            ASSERT_FALSE(problems.isEmpty()) << c.name;
            EXPECT_TRUE(problems[0].contains(c.problem))
                << c.name << ": " << problems.join(u'\n').toStdString();
        }
    }
}

TEST(Distribution, HelpPagesLinkOnlyToFilesThatExist) {
    const QStringList pages = kProgramDir.entryList({QStringLiteral("*.htm")}, QDir::Files);
    ASSERT_EQ(pages.size(), 10);
    EXPECT_TRUE(pages.contains(QStringLiteral("navhlp.htm")));
    const QRegularExpression reference(QStringLiteral(R"re((?:href|src)="([^"#]+)")re"));
    QStringList linked;
    for (const QString& page : pages) {
        const QString html = QString::fromUtf8(readWholeFile(kProgramDir.filePath(page)).bytes);
        for (auto m = reference.globalMatch(html); m.hasNext();) {
            const QString target = m.next().captured(1);
            EXPECT_TRUE(kProgramDir.exists(target))
                << page.toStdString() << " -> " << target.toStdString();
            linked.append(target);
        }
    }
    // Every page and picture is reached from somewhere.
    for (const QString& file :
         pages + QStringList{QStringLiteral("welcome.jpg"), QStringLiteral("infob1.jpg"),
                             QStringLiteral("infob2.jpg"), QStringLiteral("nvdedit1.jpg"),
                             QStringLiteral("nvdedit2.jpg")}) {
        EXPECT_TRUE(linked.contains(file)) << file.toStdString();
    }
}

TEST(Distribution, InformationTextsAreShiftJisWithCarriageReturns) {
    for (const char* name :
         {"welcome.txt", "Readme.txt", "Copywr.txt", "Basic.txt", "Surround.txt", "Topix.txt"}) {
        const QByteArray bytes =
            readWholeFile(kProgramDir.filePath(QString::fromLatin1(name))).bytes;
        ASSERT_GT(bytes.size(), 200) << name;
        EXPECT_FALSE(bytes.contains('\n')) << name;
        const QString text = decodeCp932(bytes);
        // No byte had to be kept as a stray: the file is valid code page 932.
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[\\x{F700}-\\x{F7FF}]"))))
            << name;
        EXPECT_EQ(encodeCp932(text).bytes, bytes) << name;
    }
}

}  // namespace

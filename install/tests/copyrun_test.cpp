// The installer's copy run in temporary directories: first and second installs, newer and
// older files, a missing file, the progress texts and the skip list.
#include "install/core/copyrun.h"
#include "install/core/filetable.h"

#include "base/wholefile.h"
#include "platform/core/scripteddialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace navello {
namespace {

void touch(const QString& path, const QByteArray& bytes, const QDateTime& when) {
    ASSERT_EQ(writeWholeFile(path, bytes).error(), QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// A distribution set with every filled slot and two sample files, all dated
// 2026-06-01 12:00; the main program is runnable.
struct DistributionSet {
    QTemporaryDir source, target;
    InstallPlaces places;
    QDateTime when = QDateTime(QDate(2026, 6, 1), QTime(12, 0));
    std::vector<QString> progress;

    DistributionSet() {
        places = {source.path(), target.filePath(QStringLiteral("nav121")),
                  target.filePath(QStringLiteral("nav121"))};
        for (const FileSlot& slot : fileTable()) {
            touch(source.filePath(slot.source), slot.source.toLatin1(), when);
        }
        QFile(source.filePath(QStringLiteral("navello.ex_")))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
        QDir(source.path()).mkdir(QStringLiteral("sample"));
        touch(source.filePath(QStringLiteral("sample/SETO.nvd")), "route", when);
        touch(source.filePath(QStringLiteral("sample/SETO.p1")), "port", when);
    }
    CopyRunResult run(ScriptedDialogs& dialogs) {
        progress.clear();
        return runCopy(places, dialogs,
                       [this](const QString& text, int) { progress.push_back(text); });
    }
    QString installed(const QString& name) const { return QDir(places.installDir).filePath(name); }
};

TEST(CopyRun, AFirstInstallCopiesEverySlotUnderTheNamesTheProgramReads) {
    DistributionSet set;
    ScriptedDialogs dialogs;
    const CopyRunResult r = set.run(dialogs);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.skipped, 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(set.progress.size(), fileTable().size() + 2);
    for (const char* name :
         {"navello", "NAVELLO.INI", "Basic.txt", "Copywr.txt", "Readme.txt", "Surround.txt",
          "Topix.txt", "welcome.txt", "navhlp.htm", "navello.css", "welcome.jpg", "sample/SETO.nvd",
          "sample/SETO.p1", "system/libQt6Core.so.6", "system/libQt6Widgets.so.6"}) {
        const QFileInfo info(set.installed(QString::fromLatin1(name)));
        EXPECT_TRUE(info.isFile()) << name;
        EXPECT_EQ(info.lastModified(), set.when) << name;
    }
    EXPECT_EQ(readWholeFile(set.installed(QStringLiteral("Basic.txt"))).bytes, "basic.txt");
    EXPECT_FALSE(QFileInfo::exists(set.installed(QStringLiteral("navello.ex_"))));
    // The program keeps its run bit; the others get plain user permissions.
    EXPECT_TRUE(QFileInfo(set.installed(QStringLiteral("navello"))).isExecutable());
    EXPECT_FALSE(QFileInfo(set.installed(QStringLiteral("NAVELLO.INI"))).isExecutable());
    EXPECT_TRUE(QFileInfo(set.installed(QStringLiteral("NAVELLO.INI"))).isWritable());
    // No temporary copies are left beside the installed files.
    EXPECT_EQ(QDir(set.places.installDir).entryList(QDir::Files).size(),
              qsizetype(fileTable().size() - 2));
}

TEST(CopyRun, ASecondRunSkipsWhatIsAsNewAndCopiesWhatIsNewer) {
    DistributionSet set;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(set.run(dialogs).finished);
    dialogs.messages.clear();

    // One file newer in the set, one newer where it is installed.
    touch(set.source.filePath(QStringLiteral("topix.txt")), "new topix", set.when.addDays(1));
    touch(set.installed(QStringLiteral("Readme.txt")), "kept", set.when.addDays(2));
    const CopyRunResult r = set.run(dialogs);
    ASSERT_TRUE(r.finished);
    // The directory exists now: said once, and the run goes on.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("は既に存在します。")));
    EXPECT_EQ(r.skipped, fileTable().size() + 2 - 1);
    EXPECT_EQ(set.progress.size(), 1u);
    EXPECT_EQ(readWholeFile(set.installed(QStringLiteral("Topix.txt"))).bytes, "new topix");
    EXPECT_EQ(readWholeFile(set.installed(QStringLiteral("Readme.txt"))).bytes, "kept");
    EXPECT_TRUE(r.skipList.startsWith(skipListHeader()));
    EXPECT_TRUE(r.skipList.contains(skipListLine(QStringLiteral("Readme.txt"), instantOf(set.when),
                                                 instantOf(set.when.addDays(2)))));
    EXPECT_FALSE(r.skipList.contains(QStringLiteral("\r\nTopix.txt")));
}

TEST(CopyRun, AMissingFileIsAskedForAndNoEndsTheRun) {
    DistributionSet set;
    QFile::remove(set.source.filePath(QStringLiteral("readme.txt")));
    ScriptedDialogs dialogs;
    dialogs.answers = {Answer::Yes, Answer::No};
    const CopyRunResult r = set.run(dialogs);
    EXPECT_FALSE(r.finished);
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(
        dialogs.messages[0].text,
        QStringLiteral("readme.txtが見つかりません。次のﾃﾞｨｽｸを挿入して「OK」をｸﾘｯｸして下さい。"));
    EXPECT_EQ(dialogs.messages[0].buttons, Buttons::YesNo);
    EXPECT_EQ(dialogs.messages[1].text, dialogs.messages[0].text);
    EXPECT_TRUE(dialogs.messages[2].text.startsWith(QStringLiteral("ｲﾝｽﾄｰﾙは失敗しました。")));
    // Slots before it were copied, none after.
    EXPECT_TRUE(QFileInfo::exists(set.installed(QStringLiteral("Copywr.txt"))));
    EXPECT_FALSE(QFileInfo::exists(set.installed(QStringLiteral("Surround.txt"))));
}

TEST(CopyRun, ACopyThatFailsIsReportedAndTheRunGoesOn) {
    DistributionSet set;
    QDir(set.target.path()).mkpath(QStringLiteral("nav121/NAVELLO.INI/blocked"));
    ScriptedDialogs dialogs;
    const CopyRunResult r = set.run(dialogs);
    EXPECT_TRUE(r.finished);
    ASSERT_EQ(dialogs.messages.size(), 2);  // the existing directory, then the failed copy
    EXPECT_TRUE(dialogs.messages[1].text.contains(set.places.installDir));
    EXPECT_TRUE(QFileInfo(set.installed(QStringLiteral("sunset.bmp"))).isFile());
}

// Nothing outside the installation is ever written, whatever links stand in it.
TEST(CopyRun, LinksInTheDestinationAreReplacedNeverWrittenThrough) {
    DistributionSet set;
    const QString outside = set.target.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString victim = outside + QStringLiteral("/victim.txt");
    ASSERT_EQ(writeWholeFile(victim, "mine").error(), QString());
    ASSERT_TRUE(QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(QDir().mkpath(set.places.installDir));
    ASSERT_TRUE(QFile::link(QStringLiteral("../outside/victim.txt"),
                            set.installed(QStringLiteral("Readme.txt"))));
    ASSERT_TRUE(QFile::link(outside, set.installed(QStringLiteral("sample"))));
    ScriptedDialogs dialogs;
    const CopyRunResult r = set.run(dialogs);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(readWholeFile(victim).bytes, "mine");
    EXPECT_EQ(QFile::permissions(victim), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("victim.txt")});
    const QFileInfo readme(set.installed(QStringLiteral("Readme.txt")));
    EXPECT_FALSE(readme.isSymLink());
    EXPECT_EQ(readWholeFile(readme.filePath()).bytes, "readme.txt");
    // The linked sample folder is refused, once, and its two files counted.
    EXPECT_EQ(r.failed, 2);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("ﾘﾝｸ")));
}

TEST(CopyRun, MissingFoldersAboveTheInstallationAreMadeOnlyWhenAsked) {
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        DistributionSet set;
        set.places.installDir = set.target.filePath(QStringLiteral("a/b/nav121"));
        set.places.windowsDir = set.places.installDir;
        ScriptedDialogs dialogs;
        dialogs.answers = {answer};
        const CopyRunResult r = set.run(dialogs);
        ASSERT_GE(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("作成しますか")));
        EXPECT_EQ(dialogs.messages[0].buttons, Buttons::YesNo);
        if (answer == Answer::No) {
            // Back to the choice of the directory, with nothing made.
            EXPECT_FALSE(r.finished);
            EXPECT_EQ(r.backToPage, 2);
            EXPECT_EQ(dialogs.messages.size(), 1);
            EXPECT_FALSE(QFileInfo::exists(set.target.filePath(QStringLiteral("a"))));
        } else {
            EXPECT_TRUE(r.finished);
            EXPECT_EQ(r.failed, 0);
            EXPECT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(
                QFileInfo(set.installed(QStringLiteral("system/libQt6Core.so.6"))).isFile());
        }
    }
}

// Every entry in a folder, hidden ones included.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

// An installation directory that exists is a question: Yes goes on, No goes
// back to the choice of the directory with nothing written.
TEST(CopyRun, AnExistingDirectoryIsAskedAboutYesGoesOnNoGoesBack) {
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "yes" : "no");
        DistributionSet set;
        ASSERT_TRUE(QDir().mkpath(set.places.installDir));
        ScriptedDialogs dialogs;
        dialogs.answers = {answer};
        const CopyRunResult r = set.run(dialogs);
        ASSERT_GE(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text,
                  QStringLiteral("指定されたﾃﾞｨﾚｸﾄﾘ\r") + set.places.installDir +
                      QStringLiteral("\rは既に存在します。上書きしますか？"));
        EXPECT_EQ(dialogs.messages[0].buttons, Buttons::YesNo);
        EXPECT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(r.finished, answer == Answer::Yes);
        EXPECT_EQ(r.backToPage, answer == Answer::Yes ? 0 : 2);
        EXPECT_EQ(entries(set.places.installDir).isEmpty(), answer == Answer::No);
    }
}

// A destination that is a link is asked about, showing the real folder the
// files would go to; nothing is written there unless the user agrees.
TEST(CopyRun, ADestinationThatIsALinkIsAskedAboutWithItsRealFolder) {
    struct Case {
        const char* name;
        bool windowsApart;  // the link is the Windows directory, set apart from the installation
        bool dangling;      // the link names no folder
        Answer answer;
        int backToPage;
    };
    const Case cases[] = {
        {"installation, no", false, false, Answer::No, 2},
        {"installation, yes", false, false, Answer::Yes, 0},
        {"installation, names nothing", false, true, Answer::Yes, 2},
        {"windows, no", true, false, Answer::No, 3},
        {"windows, yes", true, false, Answer::Yes, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DistributionSet set;
        const QString elsewhere = set.target.filePath(QStringLiteral("elsewhere"));
        if (!c.dangling) {
            ASSERT_TRUE(QDir().mkpath(elsewhere));
        }
        const QString link =
            c.windowsApart ? set.target.filePath(QStringLiteral("windows")) : set.places.installDir;
        ASSERT_TRUE(QFile::link(elsewhere, link));
        set.places.windowsDir = link;
        ScriptedDialogs dialogs;
        dialogs.answers = {c.answer};
        const CopyRunResult r = set.run(dialogs);
        EXPECT_EQ(r.backToPage, c.backToPage);
        EXPECT_EQ(r.finished, c.backToPage == 0);
        ASSERT_GE(dialogs.messages.size(), 1);
        const MessageBoxRequest& asked = dialogs.messages.back();
        EXPECT_TRUE(asked.text.contains(link));
        EXPECT_TRUE(asked.text.contains(QStringLiteral("ﾘﾝｸ")));
        if (c.dangling) {
            EXPECT_FALSE(QFileInfo::exists(elsewhere));
            continue;
        }
        EXPECT_EQ(asked.buttons, Buttons::YesNo);
        EXPECT_TRUE(asked.text.contains(QFileInfo(elsewhere).canonicalFilePath()));
        // The link stays a link; the files go through it only with the user's Yes.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        const QString where =
            c.windowsApart ? QStringLiteral("system/libQt6Core.so.6") : QStringLiteral("navello");
        EXPECT_EQ(QFileInfo(QDir(elsewhere).filePath(where)).isFile(), c.answer == Answer::Yes);
        if (c.answer == Answer::No) {
            EXPECT_TRUE(entries(elsewhere).isEmpty());
        }
    }
}

// The installation directory, and the sample folder in it, swapped for
// links to elsewhere while the run goes on: the files still go into the
// folders that were asked about and opened.
TEST(CopyRun, FoldersSwappedForLinksDuringTheRunDoNotRedirectTheFiles) {
    DistributionSet set;
    const QString outside = set.target.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString moved = set.target.filePath(QStringLiteral("moved"));
    int copies = 0;
    bool sampleSwapped = false;
    ScriptedDialogs dialogs;
    const CopyRunResult r = runCopy(set.places, dialogs, [&](const QString& text, int) {
        // Told before each copy: after the first file, the installation
        // folder goes; at the first sample file, the sample folder.
        if (++copies == 2) {
            ASSERT_TRUE(QDir().rename(set.places.installDir, moved));
            ASSERT_TRUE(QFile::link(outside, set.places.installDir));
        }
        if (!sampleSwapped && text.contains(QStringLiteral("sample/"))) {
            sampleSwapped = true;
            ASSERT_TRUE(
                QDir(moved).rename(QStringLiteral("sample"), QStringLiteral("sample.moved")));
            ASSERT_TRUE(QFile::link(outside, QDir(moved).filePath(QStringLiteral("sample"))));
        }
    });
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.failed, 0);
    EXPECT_TRUE(sampleSwapped);
    EXPECT_EQ(entries(outside), QStringList());
    for (const char* name : {"navello", "NAVELLO.INI", "welcome.jpg", "system/libQt6Core.so.6",
                             "sample.moved/SETO.nvd", "sample.moved/SETO.p1"}) {
        EXPECT_TRUE(QFileInfo(QDir(moved).filePath(QString::fromLatin1(name))).isFile()) << name;
    }
}

// A file of the set that cannot be read is the set's fault, not the destination's.
TEST(CopyRun, AnUnreadableSourceIsToldAsTheSourcesFault) {
    DistributionSet set;
    const QString readme = set.source.filePath(QStringLiteral("readme.txt"));
    ASSERT_TRUE(QFile::remove(readme));
    // Reading it fails whoever runs the test.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), readme));
    ScriptedDialogs dialogs;
    const CopyRunResult r = set.run(dialogs);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.failed, 1);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("ｲﾝｽﾄｰﾙ元のﾌｧｲﾙ")));
    EXPECT_TRUE(dialogs.messages[0].text.contains(readme));
    EXPECT_FALSE(QFileInfo::exists(set.installed(QStringLiteral("Readme.txt"))));
}

TEST(CopyRun, ProgressTextsAndTheirPercentages) {
    struct Case {
        int position;
        const char* percent;
    };
    const Case cases[] = {{0, "％終了"}, {1, "2％終了"}, {61, "94％終了"}, {62, "95％終了"}};
    for (const Case& c : cases) {
        const QString text = progressText(QStringLiteral("/home/u/nav121"),
                                          QStringLiteral("navello.ex_"), c.position);
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 5) << c.position;
        EXPECT_EQ(lines[0], QStringLiteral("ｺﾋﾟｰ中です。"));
        EXPECT_EQ(lines[1], QStringLiteral("ｺﾋﾟｰ先ﾃﾞｨﾚｸﾄﾘ：\t/home/u/nav121"));
        EXPECT_EQ(lines[2], QStringLiteral("ｺﾋﾟｰ元ﾌｧｲﾙ：\tnavello.ex_"));
        EXPECT_EQ(lines[3], QString(69, QLatin1Char(' ')) + QString::fromUtf8(c.percent));
    }
    EXPECT_LT(progressPercent(64), 100);
    // A directory that makes the line longer than 50 characters stands on its own line.
    const QString longDir = QStringLiteral("/home/someone/a/rather/deep/folder/for/the/program");
    const QStringList lines =
        progressText(longDir, QStringLiteral("x"), 3).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[1], QStringLiteral("ｺﾋﾟｰ先ﾃﾞｨﾚｸﾄﾘ：\t"));
    EXPECT_EQ(lines[2], longDir);
}

TEST(CopyRun, SkipListColumns) {
    const Instant a = makeInstant(QDate(2026, 6, 1), 12 * 3600);
    const Instant b = makeInstant(QDate(2026, 6, 3), 9 * 3600 + 5 * 60);
    const QString line = skipListLine(QStringLiteral("NAVELLO.INI"), a, b);
    EXPECT_EQ(line,
              QStringLiteral("NAVELLO.INI      2026/06/01 12:00:00   2026/06/03 9:05:00\r\n"));
    EXPECT_EQ(line.indexOf(QStringLiteral("2026/06/01")), 17);
    EXPECT_EQ(line.indexOf(QStringLiteral("2026/06/03")), 39);
    // A name that reaches column 18 moves the date to the next line's column 18.
    const QString longName = skipListLine(QStringLiteral("libQt6Widgets.so.6"), a, b);
    EXPECT_TRUE(longName.startsWith(QStringLiteral("libQt6Widgets.so.6\r\n") +
                                    QString(17, QLatin1Char(' ')) + QStringLiteral("2026/06/01")));
    const QStringList header = skipListHeader().split(QStringLiteral("\r\n"));
    ASSERT_EQ(header.size(), 4);
    EXPECT_TRUE(header[1].isEmpty());
    EXPECT_EQ(header[2], QStringLiteral("ﾌｧｲﾙ名") + QString(12, QLatin1Char(' ')) +
                             QStringLiteral("ｲﾝｽﾄｰﾗｰの更新日時\t既存ﾌｧｲﾙの更新日時"));
}

}  // namespace
}  // namespace navello

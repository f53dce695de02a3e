// The installer's temporary directory: the four candidates in order, then the user's names.
#include "install/core/tempdir.h"

#include "platform/core/scripteddialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace navello {
namespace {

// Calls createTemporaryDirectory on two real directories, one as the system's and one as the
// source, in which Places first makes the folders that are to be taken. The tests go through the
// candidates in order, then through the question and the name box that follow when all four are
// taken, and last through the removal. In make, "tmp" means the system's directory and any other
// word the source.
struct Places {
    QTemporaryDir systemTemp, source;
    void make(const char* where, const char* name) {
        QDir(QString::fromLatin1(where) == QLatin1String("tmp") ? systemTemp.path() : source.path())
            .mkdir(QString::fromLatin1(name));
    }
};

// Each case takes one more candidate than the case before, so the next one in order must be
// returned, without a message. With both names taken in the system's directory, for example,
// nav_temp in the source directory is due.
TEST(TemporaryDirectory, TheFirstFreeCandidateIsCreated) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> existing;
        const char* where;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "tmp", "nav_temp"},
        {{{"tmp", "nav_temp"}}, "tmp", "temp_nav"},
        {{{"tmp", "nav_temp"}, {"tmp", "temp_nav"}}, "src", "nav_temp"},
        {{{"tmp", "nav_temp"}, {"tmp", "temp_nav"}, {"src", "nav_temp"}}, "src", "temp_nav"},
    };
    for (const Case& c : cases) {
        Places p;
        for (const auto& [where, name] : c.existing) {
            p.make(where, name);
        }
        ScriptedDialogs dialogs;
        const auto dir = createTemporaryDirectory(p.systemTemp.path(), p.source.path(), dialogs);
        ASSERT_TRUE(dir.has_value());
        const QString base = QString::fromLatin1(c.where) == QLatin1String("tmp")
                                 ? p.systemTemp.path()
                                 : p.source.path();
        EXPECT_EQ(*dir, QDir(base).filePath(QString::fromLatin1(c.expected)));
        EXPECT_TRUE(QFileInfo(*dir).isDir());
        EXPECT_TRUE(dialogs.messages.isEmpty());
        removeTemporaryDirectory(*dir);
        EXPECT_FALSE(QFileInfo::exists(*dir));
    }
}

TEST(TemporaryDirectory, AllFourTakenLeadsToTheQuestionAndTheNameLoop) {
    Places p;
    for (const auto& [where, name] : {std::pair{"tmp", "nav_temp"},
                                      {"tmp", "temp_nav"},
                                      {"src", "nav_temp"},
                                      {"src", "temp_nav"}}) {
        p.make(where, name);
    }
    ScriptedDialogs dialogs;
    // OK, an empty name (back to the box), OK, a taken name (back), OK, a new name.
    dialogs.answers = {Answer::Ok, Answer::Ok, Answer::Ok};
    dialogs.inputs = {QStringLiteral(""), QStringLiteral("nav_temp"), QStringLiteral("mine")};
    const auto dir = createTemporaryDirectory(p.systemTemp.path(), p.source.path(), dialogs);
    ASSERT_TRUE(dir.has_value());
    EXPECT_EQ(*dir, QDir(p.systemTemp.path()).filePath(QStringLiteral("mine")));
    // Three rounds, each with one message and one prompt: the empty name and the taken nav_temp
    // both lead back to the question, and mine ends it.
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("ﾃﾝﾎﾟﾗﾘﾌｫﾙﾀﾞを指定してください。"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(
        QDir(p.source.path()).filePath(QStringLiteral("temp_nav"))));
    EXPECT_EQ(dialogs.inputPrompts.size(), 3);

    // Cancel in the box: the failure message, and no directory.
    ScriptedDialogs cancelled;
    cancelled.answers = {Answer::Cancel};
    // The four names are still taken, so the question comes first again. Cancel adds the failure
    // message, which makes two.
    EXPECT_FALSE(createTemporaryDirectory(p.systemTemp.path(), p.source.path(), cancelled));
    ASSERT_EQ(cancelled.messages.size(), 2);
    EXPECT_TRUE(cancelled.messages[1].text.startsWith(QStringLiteral("ｲﾝｽﾄｰﾙは失敗しました。")));
}

// A directory that is not empty must be left standing, so a file that something else put there
// outlives the removal.
TEST(TemporaryDirectory, RemovalNeverTakesAnythingInside) {
    QTemporaryDir base;
    const QString dir = QDir(base.path()).filePath(QStringLiteral("nav_temp"));
    QDir().mkdir(dir);
    QFile f(QDir(dir).filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    removeTemporaryDirectory(dir);
    EXPECT_TRUE(QFileInfo::exists(QDir(dir).filePath(QStringLiteral("keep.txt"))));
}

}  // namespace
}  // namespace navello

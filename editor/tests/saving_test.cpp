// Saving from the editor: texts that would read back differently are refused before any file
// is touched; the file layout of empty tables; write failures keep the records.
#include "editor/core/saving.h"

#include "base/cp932.h"
#include "base/wholefile.h"
#include "routedata/routefile.h"
#include "tests/support/routefixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace navello {
namespace {

using testing::smallRoute;

// Maps each file name to its full bytes, so comparing two of these maps with == catches a file
// added, removed or changed. Subdirectories are not listed or entered.
std::map<QString, QByteArray> filesIn(const QString& dir) {
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files)) {
        files[name] = readWholeFile(QDir(dir).filePath(name)).bytes;
    }
    return files;
}

// Member order matters: path and sideDir are built from dir, so dir has to be declared before
// them. The directory and all its files go when the fixture is destroyed.
struct Saving {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("SETO.nvd"));
    QString sideDir = dir.path() + QLatin1Char('/');
    RouteData data = smallRoute();

    // Every fixture starts with one good save on disk, which gives later checks a set of files to
    // compare against. A constructor cannot use ASSERT_TRUE, as that returns a value, so a failure
    // here is reported and the test runs on.
    Saving() { EXPECT_TRUE(save().saved); }
    // The route name is an argument of its own, so a test changes it here and not through data.
    // The route information is taken from data at each call, so an edit to data.routeInfoText does
    // reach the save. The fixed date keeps the written bytes the same from run to run.
    SaveResult save(const QString& routeName = QStringLiteral("瀬戸内テスト航路")) {
        return SaveFromEditor(data, routeName, data.LTDD, data.routeInfoText, QDate(2026, 7, 1),
                              path, sideDir, QStringLiteral("SETO"));
    }
};

TEST(SaveFromEditor, TextsThatWouldReadBackDifferentlyAreRefusedAndNothingIsWritten) {
    struct Case {
        const char* what;
        std::function<void(RouteData&)> edit;
        QString routeName;
        // Part of the message the refusal must contain. Where a text holds another record's key,
        // that key is expected and not the record edited: SH2 typed into ship 1's builder is
        // reported as 「SH2」.
        QString where;
    };
    // An empty routeName means the default name of save(), so the cases that test the name itself
    // leave the data alone.
    const Case cases[] = {
        {"a comma in a ship's name",
         [](RouteData& d) { d.ship[1].name = QStringLiteral("せと,かぜ"); },
         {},
         QStringLiteral("「SH1」の項目「name」")},
        {"a line break in a timetable remark",
         [](RouteData& d) { d.schedule[1][1].remarks = QStringLiteral("通年\r臨時"); },
         {},
         QStringLiteral("「S1D1」")},
        {"the next ship's key inside a builder",
         [](RouteData& d) { d.ship[1].builder = QStringLiteral("第SH2工場"); },
         {},
         QStringLiteral("「SH2」")},
        {"a port key inside an earlier port's English name",
         [](RouteData& d) { d.port[1].englishName = QStringLiteral("Kobe (see PO2)"); },
         {},
         QStringLiteral("「PO2」")},
        {"a line break in the route name", [](RouteData&) {}, QStringLiteral("瀬戸内\r航路"),
         QStringLiteral("「LINED=」の値")},
        // Private-use characters that stand for bytes kept from a file: those
        // of ASCII bytes would be written as a comma or a line break, and a
        // kept lead byte would pair with the letter typed after it.
        {"a kept comma byte in a port name",
         [](RouteData& d) { d.port[1].name = QStringLiteral("神戸\uF72C港"); },
         {},
         QStringLiteral("「PO1」の項目「name」")},
        {"a kept carriage return byte in a port name",
         [](RouteData& d) { d.port[1].name = QStringLiteral("神戸\uF70D港"); },
         {},
         QStringLiteral("「PO1」の項目「name」")},
        {"a kept lead byte before a letter",
         [](RouteData& d) { d.port[1].englishName = QStringLiteral("Kobe\uF781A"); },
         {},
         QStringLiteral("「PO1」の項目「englishName」")},
        {"a kept lead byte before a letter in a side file",
         [](RouteData& d) { d.port[1].remarks = QStringLiteral("岸壁\uF781A"); },
         {},
         QStringLiteral("レコード「PO1」の項目「remarks」の文字「\uF781」のあたり")},
        // A character the code page has no code for, wherever it stands, is
        // named with its field, in the main file and in a side file alike.
        {"a character without a code in a port's name",
         [](RouteData& d) { d.port[1].name = QStringLiteral("神戸\U0001F6A2"); },
         {},
         QStringLiteral(
             "レコード「PO1」の項目「name」の文字「\U0001F6A2」はShift-JISで保存できません。")},
        {"a character without a code in a timetable remark",
         [](RouteData& d) { d.schedule[1][1].remarks = QStringLiteral("通年\u00E6"); },
         {},
         QStringLiteral(
             "レコード「S1D1」の項目「remarks」の文字「\u00E6」はShift-JISで保存できません。")},
        {"a character without a code in the route name", [](RouteData&) {},
         QStringLiteral("瀬戸内\U0001F6A2"),
         QStringLiteral("「LINED=」の値の文字「\U0001F6A2」はShift-JISで保存できません。")},
        {"a character without a code in a port's remarks",
         [](RouteData& d) { d.port[1].remarks = QStringLiteral("岸壁\U0001F6A2"); },
         {},
         QStringLiteral(
             "レコード「PO1」の項目「remarks」の文字「\U0001F6A2」はShift-JISで保存できません。")},
        {"a character without a code in a sightseeing point's guide",
         [](RouteData& d) { d.sightseeingPoint[1].guideText = QStringLiteral("\u00E6の橋"); },
         {},
         QStringLiteral(
             "レコード「GH1」の項目「guideText」の文字「\u00E6」はShift-JISで保存できません。")},
        {"a character without a code in the route information",
         [](RouteData& d) { d.routeInfoText = QStringLiteral("案内\U0001F6A2"); },
         {},
         QStringLiteral("「routeInfoText」の値の文字「\U0001F6A2」はShift-JISで保存できません。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Saving s;
        // Taken after the constructor's save and before the edit, so it holds the files of the
        // unedited route.
        const auto before = filesIn(s.dir.path());
        c.edit(s.data);
        // A refused save must neither undo the edit nor alter the records in any other way, hence
        // the copy after the edit.
        const RouteData edited = s.data;
        const SaveResult r = c.routeName.isEmpty() ? s.save() : s.save(c.routeName);
        EXPECT_FALSE(r.saved);
        EXPECT_FALSE(r.writeFailed);  // the text is refused, not the disk
        EXPECT_TRUE(r.message.contains(c.where)) << r.message.toStdString();
        EXPECT_EQ(s.data, edited);
        EXPECT_TRUE(filesIn(s.dir.path()) == before);
    }
}

TEST(SaveFromEditor, EmptyTablesAreWrittenAsTheReaderTakesThem) {
    // No ships: the counts, an empty MAX_SCHD and the ships' marker last.
    Saving none;
    // resizeTables has to follow the new count, or the ship tables would still hold their old
    // records.
    none.data.MAX_SHIP = 0;
    none.data.resizeTables();
    // The streamed text is evaluated only if the assertion fails, and it then comes from a second
    // save of the same data.
    ASSERT_TRUE(none.save().saved) << none.save().message.toStdString();
    const QByteArray text = readWholeFile(none.path).bytes;
    EXPECT_TRUE(text.contains("MAX_SHIP=0\rMAX_SCHD=\rMAPPATH="));
    EXPECT_TRUE(text.endsWith("<SHIPS>\r"));
    // Lines end in a bare carriage return. The byte 0x0A is never the second byte of a Shift-JIS
    // character, so searching the raw bytes is exact.
    EXPECT_FALSE(text.contains('\n'));

    // A second ship without entries ends the file with its empty section.
    Saving two;
    // Index 0 is unused: ship 1 has one entry and ship 2 none. The ending checked below depends on
    // the last ship being empty.
    ASSERT_EQ(two.data.MAX_SCHD, (QVector<int>{0, 1, 0}));
    // No save is needed here, as the constructor has already written this file.
    const QByteArray written = readWholeFile(two.path).bytes;
    EXPECT_TRUE(written.endsWith("<SCHEDULE-2>\r"));
    EXPECT_TRUE(written.contains("DATTD=2026/07/01\r"));
    RouteData back;
    // An assertion, so that the tables are not compared after a failed read.
    ASSERT_TRUE(openRouteFile(two.path, back, SideFiles::ReadOnly).ok());
    EXPECT_EQ(back.ship, two.data.ship);
    EXPECT_EQ(back.schedule, two.data.schedule);
    EXPECT_EQ(back.port, two.data.port);
}

TEST(SaveFromEditor, AFailedWriteSaysWhereAndKeepsEverything) {
    Saving s;
    const auto before = filesIn(s.dir.path());
    s.data.port[1].name = QStringLiteral("神戸港");
    const RouteData edited = s.data;
    // The directory "gone" is never created, so no file can be opened for writing under this path.
    const QString gone = s.dir.filePath(QStringLiteral("gone/SETO.nvd"));
    // Called directly because save() always writes to the fixture's own directory. Here both the
    // main file and the side files are sent to the missing one.
    const SaveResult r =
        SaveFromEditor(s.data, s.data.LINED, s.data.LTDD, s.data.routeInfoText, QDate(2026, 7, 1),
                       gone, s.dir.filePath(QStringLiteral("gone/")), QStringLiteral("SETO"));
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(r.message.contains(gone));
    EXPECT_TRUE(r.message.contains(QStringLiteral("編集した内容はそのまま")));
    EXPECT_EQ(s.data, edited);
    EXPECT_TRUE(filesIn(s.dir.path()) == before);
    // filesIn lists files only, so a newly created directory would slip past the comparison above.
    EXPECT_FALSE(QDir(s.dir.filePath(QStringLiteral("gone"))).exists());
}

}  // namespace
}  // namespace navello

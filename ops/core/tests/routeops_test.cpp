// Operations records against the sample route: the voyages and ports they may name, the
// navroute ops verbs as functions, and the report of the days.
#include "ops/core/routeops.h"
#include "ops/core/opscommand.h"
#include "routedata/routefile.h"
#include "state/messagetable.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace navello;

// Each call opens the route file anew, so a test has a RouteData of its own. The anonymous
// namespace lets other test files have a function of the same name.
RouteData sample() {
    RouteData d;
    EXPECT_TRUE(openRouteFile(QStringLiteral(NAVELLO_TEST_SAMPLE), d, SideFiles::ReadOnly).ok());
    return d;
}

// An empty entry leaves it to fitToRoute to find the ship's voyage of that day. The reason is
// filled in for every kind, so a refusal in the test below comes from the route and not from a
// missing text.
OpsRecord voyage(OpsKind kind, const char* ship, QDate day, const char* entry = "",
                 const char* port = "") {
    OpsRecord r;
    r.kind = kind;
    r.ship = QLatin1String(ship);
    r.day = day;
    r.entry = QLatin1String(entry);
    r.port = QLatin1String(port);
    r.text = QStringLiteral("強風のため");
    return r;
}

// The message is compared whole, since it is what tells the user which ship, entry, day or port
// did not fit, and for a wrong port which calls there are.
TEST(RouteOps, RecordsNameVoyagesThatSailAndPortsTheyCallAt) {
    const RouteData d = sample();
    const MessageTable m;
    const QDate day(2027, 3, 10);
    struct Case {
        OpsRecord record;
        const char* refusal;  // nullptr: fits
        const char* entry;    // the entry it names once fitted
    };
    // The last column shows how far the fitting got. With port P3 the record is refused, yet its
    // empty entry has become S1D2, because the voyage is found before its ports are checked. With
    // the unknown ship S9 the entry stays empty. An entry that was given is kept even when it is
    // refused, as S1D9 is. P7 is a call of S1D2 but its last one, so nothing is left after it to
    // cancel.
    const Case cases[] = {
        {voyage(OpsKind::Cancel, "S1", day), nullptr, "S1D2"},
        {voyage(OpsKind::Cancel, "S1", day, "S1D2", "P1"), nullptr, "S1D2"},
        {voyage(OpsKind::Delay, "S3", day, "", "P6"), nullptr, "S3D2"},
        {voyage(OpsKind::Cancel, "S9", day), "no ship has the code \"S9\"", ""},
        // S1 sails every other day: the 11th starts none of its voyages.
        {voyage(OpsKind::Cancel, "S1", day.addDays(1)),
         "S1 has no voyage that starts on 2027/03/11", ""},
        {voyage(OpsKind::Delay, "S1", day, "S1D1"),
         "the voyage S1D1 of S1 does not sail on 2027/03/10", "S1D1"},
        {voyage(OpsKind::Delay, "S1", day, "S1D9"), "S1 has no timetable entry S1D9", "S1D9"},
        {voyage(OpsKind::Cancel, "S1", day, "", "P3"),
         "the voyage S1D2 of S1 does not call at P3 (it calls at P1, P7)", "S1D2"},
        {voyage(OpsKind::Cancel, "S1", day, "", "P7"),
         "the voyage S1D2 of S1 ends at P7: no call after it to cancel", "S1D2"},
        {voyage(OpsKind::Extra, "S5", day), nullptr, "S5D2"},
        {voyage(OpsKind::Extra, "S5", day, "S5D2"), nullptr, "S5D2"},
        {voyage(OpsKind::Extra, "S5", day, "S1D2"),
         "S5 has no timetable entry S1D2 with route points to copy", "S1D2"},
    };
    for (const Case& c : cases) {
        // fitToRoute writes the entry it finds into the record, so it works on a copy and the
        // table stays as it was.
        OpsRecord r = c.record;
        SCOPED_TRACE(recordLine(r).toStdString());
        const auto why = fitToRoute(d, m, r);
        if (c.refusal) {
            // The refusal is dereferenced on the next line, so a record that fitted by mistake has
            // to end the test here.
            ASSERT_TRUE(why.has_value());
            EXPECT_EQ(*why, QLatin1String(c.refusal));
        } else {
            EXPECT_FALSE(why.has_value()) << why->toStdString();
        }
        // The entry is checked for refused records as well as for those that fit.
        EXPECT_EQ(r.entry, QLatin1String(c.entry));
    }
    // On a day it starts no voyage, a ship with several entries names the one its extra copies.
    OpsRecord extra = voyage(OpsKind::Extra, "S1", day.addDays(1));
    // S1 starts nothing on the 11th and has more than one entry, so there is no single voyage to
    // copy and the user must choose. For S5 on the 10th the table above shows S5D2 found without
    // being named.
    EXPECT_TRUE(
        fitToRoute(d, m, extra)->contains(QStringLiteral("name the one to copy with --like")));
    // A notice names no voyage, so here its port is looked up among all the route's ports and not
    // among one voyage's calls. The same record is refused with P8 and fits once its port is P7.
    OpsRecord notice;
    notice.kind = OpsKind::Notice;
    notice.port = QStringLiteral("P8");
    EXPECT_EQ(fitToRoute(d, m, notice), QStringLiteral("no port has the code \"P8\""));
    notice.port = QStringLiteral("P7");
    EXPECT_FALSE(fitToRoute(d, m, notice).has_value());
}

// Members are initialised in the order they are declared, so dir must stay above journal, whose
// path is made from it. The directory and the journal in it go away with the object, so each test
// starts with an empty journal and its ids begin at 1.
struct Ops {
    RouteData data = sample();
    MessageTable messages;
    QTemporaryDir dir;
    QString journal = dir.filePath(QStringLiteral("SETOUCHI.ops.jsonl"));

    // The writer's clock is fixed so that the output can be compared as text: 1,800,000,000
    // seconds after the epoch is 2027-01-15 08:00 UTC, and the offset of 9 * 3600 seconds makes it
    // 17:00+09:00, the time that stands in the expected lines.
    OpsCommandRun run(const QStringList& words) {
        return runOpsCommand(words,
                             {data, messages, journal,
                              JournalWriter{QStringLiteral("ito"), 1'800'000'000, 9 * 3600}, 2027});
    }
};

// The steps run on one journal and build on each other. Accepted records take the ids 1 to 5 in
// turn and refused commands use up none, so a step put in or moved changes the ids after it.
// Withdrawing record 1 works once and is refused the second time.
TEST(RouteOps, TheVerbsWriteListAndRefuseWithTheirStatus) {
    Ops ops;
    struct Step {
        QStringList words;
        OpsExit exit;
        const char* says;  // the start of the output or of the first error
    };
    // Unusable is for words that can't be read as a command, Refused for a readable command whose
    // record is not allowed. The delay shows both: "soon" is no number and is Unusable, while 1441
    // is a number but one minute over the limit of 1440 and is Refused. The list for the 10th
    // leaves out record 2, which is of the 11th, and includes the withdrawal because the record it
    // takes back is of the 10th.
    const Step steps[] = {
        {{"cancel", "S1", "2027/03/10", "--reason", "強風のため", "--cause", "weather"},
         OpsExit::Done,
         "1 2027-01-15T17:00:00+09:00 ito cancel S1 2027/03/10 S1D2: 強風のため (weather)"},
        {{"delay", "S2", "2027/03/11", "40", "--from", "P1"},
         OpsExit::Done,
         "2 2027-01-15T17:00:00+09:00 ito delay S2 2027/03/11 S2D2 at P1: 40 min"},
        {{"delay", "S2", "2027/03/11", "1441"}, OpsExit::Refused, "a delay is 0 to 1440 minutes"},
        {{"delay", "S2", "2027/03/11", "soon"}, OpsExit::Unusable, "MINUTES is a whole number"},
        {{"cancel", "S2", "2027/03/10", "--reason", "x"},
         OpsExit::Refused,
         "S2 has no voyage that starts on 2027/03/10"},
        {{"cancel", "S1", "2027/03/10"}, OpsExit::Unusable, "--reason is wanted"},
        {{"cancel", "S1", "2027/03/10", "--reason", "x", "--cause", "whim"},
         OpsExit::Unusable,
         "--cause is weather, mechanical or other"},
        {{"extra", "S5", "2027/03/10", "14:30", "--like", "S5D2"},
         OpsExit::Done,
         "3 2027-01-15T17:00:00+09:00 ito extra S5 2027/03/10 14:30 like S5D2"},
        {{"extra", "S5", "2027/03/10", "25:00"}, OpsExit::Unusable, "the departure wants"},
        {{"notice", "霧", "--port", "P1", "--from", "2027/03/10 6:00", "--until",
          "2027/03/10 9:00"},
         OpsExit::Done,
         "4 2027-01-15T17:00:00+09:00 ito notice port P1 2027/03/10 6:00 - 2027/03/10 9:00: 霧"},
        {{"notice", "霧", "--ship", "S1", "--port", "P1", "--from", "2027/03/10 6:00", "--until",
          "2027/03/10 9:00"},
         OpsExit::Unusable,
         "a notice is for --ship or --port"},
        {{"notice", "霧", "--from", "2027/03/10 9:00", "--until", "2027/03/10 6:00"},
         OpsExit::Refused,
         "a notice's period ends after it begins"},
        {{"withdraw", "1"}, OpsExit::Done, "5 2027-01-15T17:00:00+09:00 ito withdraw 1"},
        {{"withdraw", "1"}, OpsExit::Refused, "record 1 is withdrawn already"},
        {{"withdraw", "first"}, OpsExit::Unusable, "withdraw wants a record's id"},
        {{"list", "--date", "2027/03/10"},
         OpsExit::Done,
         "1 2027-01-15T17:00:00+09:00 ito cancel S1 2027/03/10 S1D2: 強風のため (weather) "
         "[withdrawn by 5]\n"
         "3 2027-01-15T17:00:00+09:00 ito extra S5 2027/03/10 14:30 like S5D2\n"
         "4 2027-01-15T17:00:00+09:00 ito notice port P1 2027/03/10 6:00 - 2027/03/10 9:00: 霧\n"
         "5 2027-01-15T17:00:00+09:00 ito withdraw 1\n"},
        {{"list", "--json", "--date", "2027/03/11"},
         OpsExit::Done,
         "{\"by\":\"ito\",\"date\":\"2027-03-11\",\"entry\":\"S2D2\",\"id\":2,\"kind\":\"delay\","
         "\"minutes\":40,\"port\":\"P1\",\"ship\":\"S2\",\"written\":\"2027-01-15T17:00:00+09:00\"}"
         "\n"},
        {{"list", "--date", "tomorrow"}, OpsExit::Unusable, "--date wants"},
        {{"report", "--from", "2027/03/10"}, OpsExit::Unusable, "--to is wanted"},
        {{"report", "--from", "2027/03/12", "--to", "2027/03/10"},
         OpsExit::Unusable,
         "--from and --to give a period"},
        {{"sink", "S1"}, OpsExit::Unusable, "ops has no verb sink"},
        {{"list", "--csv"}, OpsExit::Unusable, "ops list takes no option --csv"},
        {{"withdraw", "1", "2"}, OpsExit::Unusable, "ops withdraw takes other arguments"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.words.join(u' ').toStdString());
        const OpsCommandRun r = ops.run(s.words);
        EXPECT_EQ(int(r.exit), int(s.exit)) << r.errors.join(u'\n').toStdString();
        // value(0) gives an empty string when there are no errors, so a command that wrongly
        // reports none fails the comparison below instead of reading past the list's end.
        const QString said = s.exit == OpsExit::Done ? QString::fromUtf8(r.out) : r.errors.value(0);
        EXPECT_TRUE(said.startsWith(QString::fromUtf8(s.says))) << said.toStdString();
        // For a list the start is not enough: a record of another day printed after the expected
        // ones would pass unseen, so the whole output must match.
        if (s.exit == OpsExit::Done && s.words[0] == QLatin1String("list")) {
            EXPECT_EQ(said, QString::fromUtf8(s.says));
        }
    }
    // Refused and mistaken commands wrote nothing: five records stand in the file.
    EXPECT_EQ(readJournal(ops.journal).records.size(), 5u);
}

// The commands get the ids 1 to 7 in order, so the last one, "withdraw 7", takes back the 600
// minutes of S2, which must then not show in the report.
TEST(RouteOps, TheReportCountsEachShipsVoyagesCancellationsAndDelays) {
    Ops ops;
    for (const QStringList& words : {
             QStringList{"cancel", "S1", "2027/03/10", "--reason", "強風", "--cause", "weather"},
             QStringList{"cancel", "S3", "2027/03/10", "--from", "P6", "--reason", "機関故障",
                         "--cause", "mechanical"},
             QStringList{"delay", "S5", "2027/03/10", "20"},
             QStringList{"delay", "S5", "2027/03/10", "45", "--from", "P4"},
             QStringList{"delay", "S5", "2027/03/11", "10"},
             QStringList{"extra", "S5", "2027/03/11", "15:00", "--like", "S5D2"},
             QStringList{"delay", "S2", "2027/03/11", "600"},
             QStringList{"withdraw", "7"},
         }) {
        // The withdrawal relies on the ids before it, so the first command that fails ends the
        // test.
        ASSERT_EQ(int(ops.run(words).exit), 0) << words.join(u' ').toStdString();
    }
    const OpsCommandRun text = ops.run({"report", "--from", "2027/03/10", "--to", "2027/03/11"});
    ASSERT_EQ(int(text.exit), 0);
    // S5 on the 10th is late by 20 minutes and then by 45 from P4. That is one late voyage,
    // counted with its largest delay, 45, and not with the sum of 65. S3 is cancelled from P6 on
    // and still counts as sailed, with the cause counted all the same. S5 on the 11th has its
    // timetable voyage and the extra one, hence 2 voyages, of which the 10 minutes make 1 late. S1
    // starts no voyage on the 11th and has no line there.
    EXPECT_EQ(
        QString::fromUtf8(text.out),
        QStringLiteral(
            "2027/03/10 S1 さざなみ銀河: 1 voyages, 0 sailed, 1 cancelled (weather 1), 0 late\n"
            "2027/03/10 S3 うみねこ一号: 1 voyages, 1 sailed, 0 cancelled, 1 cancelled from a "
            "port on (mechanical 1), 0 late\n"
            "2027/03/10 S5 しまじまⅢ: 1 voyages, 1 sailed, 0 cancelled, 1 late (45 min in all, "
            "45 min at most)\n"
            "2027/03/11 S2 しおかぜ銀河: 1 voyages, 1 sailed, 0 cancelled, 0 late\n"
            "2027/03/11 S4 うみねこ二号: 1 voyages, 1 sailed, 0 cancelled, 0 late\n"
            "2027/03/11 S5 しまじまⅢ: 2 voyages, 2 sailed, 0 cancelled, 1 late (10 min in all, "
            "10 min at most)\n"));
    const OpsCommandRun csv =
        ops.run({"report", "--from", "2027/03/10", "--to", "2027/03/10", "--csv"});
    // The table writes out the zeros that the text leaves unsaid, ends its lines with CR LF and
    // has dates with hyphens. In the row of S3, 1,1,0,1 reads as one voyage, sailed, not
    // cancelled, partly cancelled.
    EXPECT_EQ(
        QString::fromUtf8(csv.out),
        QStringLiteral("date,ship,ship_name,voyages,sailed,cancelled,partly_cancelled,weather,"
                       "mechanical,other,late,delay_minutes,most_delay_minutes\r\n"
                       "2027-03-10,S1,さざなみ銀河,1,0,1,0,1,0,0,0,0,0\r\n"
                       "2027-03-10,S3,うみねこ一号,1,1,0,1,0,1,0,0,0,0\r\n"
                       "2027-03-10,S5,しまじまⅢ,1,1,0,0,0,0,0,1,45,45\r\n"));
}

}  // namespace

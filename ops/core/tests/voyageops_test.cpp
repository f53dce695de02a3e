// Each voyage's fate from the records that stand: delays carried to the later calls until
// a later call says otherwise, cancellations whole and from a port on, extras by ship.
#include "ops/core/voyageops.h"

#include <gtest/gtest.h>

namespace {

using namespace navello;

const QDate kDay(2027, 3, 10);
// The calls of the voyage in order. The expected delays and lastCall go by position in this list,
// so P3 is index 2.
const QStringList kCalls{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
                         QStringLiteral("P4")};

// An empty port stands for the first call. The default entry is the one the first test asks the
// index about.
OpsRecord delay(qint64 id, const char* port, int minutes, const char* entry = "S1D2") {
    OpsRecord r;
    r.id = id;
    r.kind = OpsKind::Delay;
    r.ship = QStringLiteral("S1");
    r.day = kDay;
    r.entry = QLatin1String(entry);
    r.port = QLatin1String(port);
    r.minutes = minutes;
    return r;
}

// Built on delay() so that ship, day and entry agree and both kinds fall on the same voyage.
OpsRecord cancel(qint64 id, const char* port) {
    OpsRecord r = delay(id, port, 0);
    r.kind = OpsKind::Cancel;
    r.text = QStringLiteral("強風のため");
    return r;
}

TEST(VoyageOps, DelaysFollowOnUntilALaterCallSaysOtherwise) {
    struct Case {
        const char* name;
        std::vector<OpsRecord> records;
        QVector<int> delays;
        // The index of the last call still made: 3 is P4, the full voyage. A cancel from P2 gives
        // 1, as the ship still reaches P2, and a whole cancel gives -1.
        int lastCall;
        bool whole;
    };
    // Delays apply by the order of the calls, not of writing: 10 from P3 written before 30 from P1
    // still gives 30, 30, 10, 10. Writing order decides between two at the same call. Of two
    // partial cancels the earlier port counts, even if the later port is written again afterwards.
    // A partial cancel does not cut the delays short, so all four keep their 20.
    const Case cases[] = {
        {"none", {}, {0, 0, 0, 0}, 3, false},
        {"at the first call", {delay(1, "", 30)}, {30, 30, 30, 30}, 3, false},
        {"from a later call", {delay(1, "P3", 15)}, {0, 0, 15, 15}, 3, false},
        {"a later call says otherwise",
         {delay(1, "", 30), delay(2, "P3", 10)},
         {30, 30, 10, 10},
         3,
         false},
        {"an earlier call written later does not undo a later one",
         {delay(1, "P3", 10), delay(2, "P1", 30)},
         {30, 30, 10, 10},
         3,
         false},
        {"the later written of two at one call",
         {delay(1, "P2", 10), delay(2, "P2", 40)},
         {0, 40, 40, 40},
         3,
         false},
        {"back on time", {delay(1, "", 30), delay(2, "P2", 0)}, {30, 0, 0, 0}, 3, false},
        {"a port it does not call at is not applied", {delay(1, "P9", 30)}, {0, 0, 0, 0}, 3, false},
        {"cancelled whole", {cancel(1, "")}, {0, 0, 0, 0}, -1, true},
        {"cancelled from a port on",
         {delay(1, "", 20), cancel(2, "P2")},
         {20, 20, 20, 20},
         1,
         false},
        {"a whole cancel after one from a port",
         {cancel(1, "P3"), cancel(2, "")},
         {0, 0, 0, 0},
         -1,
         true},
        {"the earlier port of two cancels",
         {cancel(1, "P3"), cancel(2, "P2"), cancel(3, "P3")},
         {0, 0, 0, 0},
         1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpsInForce ops;
        // Splitting by kind keeps the order of writing within each list, which the case of two
        // delays at one call depends on.
        for (const OpsRecord& r : c.records) {
            (r.kind == OpsKind::Cancel ? ops.cancels : ops.delays).push_back(r);
        }
        const VoyageIndex index(ops);
        const VoyageOps v = index.of(QStringLiteral("S1"), kDay, QStringLiteral("S1D2"), kCalls);
        EXPECT_EQ(v.delays, c.delays);
        EXPECT_EQ(v.lastCall, c.lastCall);
        EXPECT_EQ(v.cancelledWhole, c.whole);
        // Records without effect are kept too: the delay at P9 changes no call, yet it is among
        // the voyage's records and makes touches() true.
        EXPECT_EQ(v.records.size(), c.records.size());
        EXPECT_EQ(index.touches(QStringLiteral("S1"), kDay, QStringLiteral("S1D2")),
                  !c.records.empty());
    }
}

TEST(VoyageOps, RecordsReachOnlyTheirOwnVoyageAndExtrasTheirShip) {
    OpsInForce ops;
    // Same ship and day but another entry, so S1D3 must get 5 minutes and not 30.
    ops.delays = {delay(1, "", 30), delay(2, "", 5, "S1D3")};
    OpsRecord extra = delay(3, "", 14 * 60);
    extra.kind = OpsKind::Extra;
    ops.extras = {extra};
    const VoyageIndex index(ops);
    EXPECT_EQ(index.of(QStringLiteral("S1"), kDay, QStringLiteral("S1D3"), kCalls).delays.front(),
              5);
    // The same entry a day later is another voyage, which the 30 minutes must not reach.
    EXPECT_EQ(index.of(QStringLiteral("S1"), kDay.addDays(1), QStringLiteral("S1D2"), kCalls)
                  .delays.front(),
              0);
    EXPECT_FALSE(index.touches(QStringLiteral("S2"), kDay, QStringLiteral("S1D2")));
    // Extras are looked up by ship alone, with neither day nor entry.
    ASSERT_EQ(index.extrasOf(QStringLiteral("S1")).size(), 1u);
    EXPECT_EQ(index.extrasOf(QStringLiteral("S1")).front()->id, 3);
    EXPECT_TRUE(index.extrasOf(QStringLiteral("S2")).empty());
}

}  // namespace

// Applying the journal allocates nothing tick after tick while no record changes: late ships
// move with the passes behind the clock, cancelled ones keep the track they wait with.
#include "ops/core/apply.h"

#include "monitor/core/trackpass.h"
#include "ops/core/tests/ferryroute.h"
#include "state/messagetable.h"
#include "tests/support/allocationcount.h"

#include <gtest/gtest.h>

namespace navello {
namespace {

TEST(ApplyOperations, ATickAllocatesNothingInTheSteadyState) {
    const RouteData d = testing::ferryRoute(20);
    const MessageTable messages;
    const QDate day(2026, 6, 10);
    std::vector<OpsRecord> records;
    for (int i = 1; i <= 12; ++i) {
        OpsRecord r;
        r.id = i;
        r.kind = i % 4 == 0 ? OpsKind::Cancel : OpsKind::Delay;
        r.ship = QStringLiteral("S%1").arg(i);
        r.entry = QStringLiteral("S%1D1").arg(i);
        r.day = day;
        r.minutes = 10 * (i % 3 + 1);
        records.push_back(r);
    }
    OpsRecord notice;
    notice.id = 13;
    notice.kind = OpsKind::Notice;
    notice.text = QStringLiteral("濃霧のため遅れが出ています");
    notice.from = makeInstant(day);
    notice.until = makeInstant(day.addDays(2));
    records.push_back(notice);
    TrackPass pass(d, messages);
    OperationsApplier applier(d, messages);
    applier.setRecords(records);
    QVector<ShipTrack> tracks;
    Instant t = makeInstant(day, 18 * 3600 + 50 * 60);  // the late ships wait in port, then sail
    applier.tick(pass, t, tracks);
    for (int tick = 0; tick < 2000; ++tick) {  // every pass and held track made
        t += 1;
        applier.tick(pass, t, tracks);
    }
    const std::size_t before = testing::allocationCount();
    int late = 0;
    for (int tick = 0; tick < 3600; ++tick) {
        t += 7;
        applier.tick(pass, t, tracks);
        late += applier.ops()[1].delayMinutes > 0 ? 1 : 0;
    }
    EXPECT_EQ(testing::allocationCount() - before, 0u);
    EXPECT_EQ(late, 3600);
    EXPECT_TRUE(applier.ops()[4].cancelled);
    EXPECT_EQ(applier.ops()[5].notices.size(), 1u);
}

}  // namespace
}  // namespace navello

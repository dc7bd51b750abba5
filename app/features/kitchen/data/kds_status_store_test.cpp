// The kitchen's own statuses of QR orders and token bills: read afresh, damaged documents read
// as empty, old entries pruned only when a status is set, and the change counter.
#include "features/kitchen/data/kds_status_store.h"

#include <gtest/gtest.h>

#include "core/sync/setting_reads.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

// The test and the store use the same box, so a test can plant a document behind the store's back
// and look at the exact text it writes.
class KdsStatusStoreTest : public ::testing::Test {
protected:
    QString stored() const { return settingText(settings.get(KdsStatusStore::kKey)); }

    test::TempStowbox stowbox;
    stowbox::Box<stowbox::Value> settings = stowbox.box("settings");
    test::FakeClock clock;
    KdsStatusStore store{settings, clock};
};

TEST_F(KdsStatusStoreTest, ADamagedDocumentReadsEmptyAndTheNextSetWritesItClean) {
    EXPECT_TRUE(store.all().isEmpty());
    EXPECT_EQ(store.statusOf("qr:1"), "");
    // In the last case one unreadable time makes the whole document read empty, including the
    // sound row "qr:1" before it.
    const std::pair<const char*, stowbox::Value> damaged[] = {
        {"blank", stowbox::Value("   ")},
        {"number", stowbox::Value(std::int64_t{7})},
        {"array", stowbox::Value(R"([{"s": "ready", "at": 1}])")},
        {"bad json", stowbox::Value(R"({"qr:1": )")},
        {"text time", stowbox::Value(R"({"qr:1": {"s": "ready", "at": 1}, "qr:2": {"s": "done", "at": "x"}})")},
    };
    for (const auto& [what, value] : damaged) {
        settings.put(KdsStatusStore::kKey, value);
        EXPECT_TRUE(store.all().isEmpty()) << what;
    }
    clock.setNowMs(5'000);
    store.set("bill:b1", "ready");
    EXPECT_EQ(stored(), R"({"bill:b1":{"s":"ready","at":5000}})");

    // Here the document itself is sound and only some entries are odd, so the others survive:
    // "qr:3" has no status and reads as an empty one.
    settings.put(KdsStatusStore::kKey, stowbox::Value(R"({"qr:1": "ready", "qr:2": {"s": 5, "at": 9.7}, "qr:3": {}})"));
    const QHash<QString, QString> expected{{"qr:2", "5"}, {"qr:3", ""}};
    EXPECT_EQ(store.all(), expected) << "a bare text is skipped; a number in its text form";
}

TEST_F(KdsStatusStoreTest, SettingKeepsPlacesRenewsTimesAndPrunesAfterThirtyHours) {
    int changes = 0;
    store.listenable.addListener([&] { ++changes; });
    clock.setNowMs(1'000);
    store.set("qr:1", "preparing");
    store.set("bill:b1", "ready");
    clock.advance(60'000);
    store.set("qr:1", "preparing");
    EXPECT_EQ(changes, 3) << "a set always counts, even unchanged";
    // "qr:1" was set last yet keeps its first place, with its time renewed to 1,000 + 60,000 =
    // 61,000.
    EXPECT_EQ(stored(), R"({"qr:1":{"s":"preparing","at":61000},"bill:b1":{"s":"ready","at":1000}})");

    // Writes to the box directly, which doesn't raise the counter. That is why the count below is
    // 4: three sets and one remove.
    settings.put(KdsStatusStore::kKey, stowbox::Value(stored().replace("\"at\":1000", "\"at\":0").toStdString()));
    clock.advance(31 * 3'600'000LL);
    store.remove("qr:1");
    EXPECT_EQ(store.all().size(), 1) << "a remove prunes nothing";
    store.remove("qr:404");
    EXPECT_EQ(changes, 4) << "removing what is not there writes nothing";
    store.set("qr:2", "done");
    EXPECT_EQ(store.statusOf("bill:b1"), "ready") << "an entry without a time is never dropped by age";

    // Puts "qr:2" 31 hours in the past, one hour beyond the limit, while "bill:b1" still has the
    // time 0.
    clock.advance(31 * 3'600'000LL);
    store.set("qr:3", "ready");
    const QHash<QString, QString> left{{"bill:b1", "ready"}, {"qr:3", "ready"}};
    EXPECT_EQ(store.all(), left) << "the set 31 hours later drops the older one";
}

}  // namespace
}  // namespace morvane

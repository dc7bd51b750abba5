// The bills' change stamps in their own box: what is kept reads back as the stamps it stands for,
// and the move of an older shop's stamps out of the settings keeps every stamp through a power
// cut at any point of it, so that the push after it sends exactly what changed.
#include "core/sync/bill_stamps.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/utils/record_id.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/testing/fault_injecting_file_system.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::FaultInjectingFileSystem;
using stowbox::Key;
using stowbox::Value;
using stowbox::ValueMap;
using Kept = BillStamps::Kept;

constexpr std::int64_t kLastPush = 5'000;

ChangeStamp here(std::int64_t atMs) {
    return ChangeStamp{.atMs = atMs};
}
ChangeStamp server(std::int64_t atMs) {
    return ChangeStamp{.atMs = atMs, .origin = ChangeOrigin::server};
}

// An older shop's settings: bills' stamps of every form it could hold among other settings.
struct OldStamp {
    std::string id;
    Value stored;
    std::optional<Kept> kept;  // what it reads as once moved
};
std::vector<OldStamp> oldStamps() {
    std::vector<OldStamp> stamps = {
        {"pushed-long-ago", Value(std::int64_t(1'000)), here(1'000)},
        {"changed-since", Value(std::int64_t(9'000)), here(9'000)},
        {"from-server", Value(ValueMap{{Value("server_ms"), Value(std::int64_t(9'500))}}), server(9'500)},
        {"as-text", Value("7000"), here(7'000)},
        {"unreadable", Value("yesterday"), Kept()},
        {"", Value(std::int64_t(6'000)), here(6'000)},
        {"बिल-१", Value(std::int64_t(8'000)), here(8'000)},
    };
    // Enough more to fill many buckets, all sent long ago.
    for (int i = 0; i < 300; ++i) stamps.push_back({"old-" + std::to_string(i), Value(std::int64_t(100 + i)), here(100 + i)});
    return stamps;
}

void writeOldShop(test::TempStowbox& stowbox) {
    stowbox::Box<Value> settings = stowbox.box("settings");
    for (const OldStamp& stamp : oldStamps()) settings.put(Key("sync_updated_bill_" + stamp.id), stamp.stored);
    settings.putAll({{Key("sync_updated_product_p1"), Value(std::int64_t(9'000))},
                     {Key("deleted_bill_gone"), Value(std::int64_t(4'000))},
                     {Key("last_push_ms"), Value(kLastPush)}});
    settings.flush();
}

std::size_t move(test::TempStowbox& stowbox) {
    stowbox::Box<Value> settings = stowbox.box("settings");
    BillStamps stamps(stowbox.lazyBox(BillStamps::kBoxName));
    return moveStampsFromSettings(settings, stamps);
}

// Every stamp of the old shop where it now belongs, nothing of it left among the settings, and
// the push after it picking what changed since the last one.
void expectMoved(test::TempStowbox& stowbox) {
    const test::FakeClock clock;
    stowbox::Box<Value> settings = stowbox.box("settings");
    SyncQueue queue(stowbox.box("sync_queue"), clock);
    SyncMeta meta(settings, stowbox.lazyBox(BillStamps::kBoxName), stowbox.lazyBox(StockStamps::kBoxName),
                  queue, clock);
    const BillStamps stamps(stowbox.lazyBox(BillStamps::kBoxName));
    for (const OldStamp& stamp : oldStamps()) {
        SCOPED_TRACE(stamp.id);
        EXPECT_EQ(stamps.find(stamp.id), stamp.kept);
        EXPECT_FALSE(settings.containsKey(Key("sync_updated_bill_" + stamp.id)));
    }
    EXPECT_EQ(meta.updatedAt("product", "p1"), 9'000);
    EXPECT_EQ(meta.deletedBills(), (std::map<QString, std::int64_t>{{"gone", 4'000}}));
    EXPECT_EQ(meta.stampedForPush("bill", meta.lastPushMs()),
              (std::vector<QString>{"", "as-text", "changed-since", "unreadable", QStringLiteral("बिल-१")}));
    EXPECT_EQ(meta.stampToPush("bill", "pushed-long-ago", meta.lastPushMs()), std::nullopt);
    EXPECT_EQ(meta.stampToPush("bill", "changed-since", meta.lastPushMs()), 9'000);
    EXPECT_TRUE(queue.openRecords().empty());  // the move queues nothing
}

class BillStampsTest : public ::testing::Test {
protected:
    // How many bytes the stamps' file grew by in `write`.
    std::int64_t appendedBy(const std::function<void()>& write) const {
        const QString file = m_stowbox.folder() + u'/' + QLatin1String(BillStamps::kBoxName) + ".stowbox";
        const std::int64_t before = QFileInfo(file).size();
        write();
        return QFileInfo(file).size() - before;
    }

    // `count` bill ids that share one bucket of `stamps`.
    static std::vector<std::string> idsOfOneBucket(const BillStamps& stamps, std::size_t count) {
        std::vector<std::string> ids;
        for (int i = 0; ids.size() < count; ++i) {
            const std::string id = "bill-" + std::to_string(i);
            if (ids.empty() || stamps.bucketOf(id) == stamps.bucketOf(ids.front())) ids.push_back(id);
        }
        return ids;
    }

    test::FakeClock m_clock;
    test::TempStowbox m_stowbox;
};

TEST_F(BillStampsTest, StampsReadBackAsWrittenAndALaterOneOfTheSameBillWins) {
    BillStamps stamps(m_stowbox.lazyBox(BillStamps::kBoxName));
    std::vector<std::pair<std::string, Kept>> written;
    for (int i = 0; i < 2'000; ++i) written.emplace_back("bill-" + std::to_string(i), here(i));
    stamps.put(written);
    stamps.put({{"bill-7", server(70)}, {"new", here(1)}, {"new", Kept()}, {"bill-8", here(80)}});

    m_stowbox.restart();
    const BillStamps reopened(m_stowbox.lazyBox(BillStamps::kBoxName));
    std::map<std::string, Kept> seen;
    reopened.forEach([&](std::string_view id, const Kept& stamp) {
        EXPECT_TRUE(seen.emplace(std::string(id), stamp).second) << "twice: " << id;
    });
    EXPECT_EQ(seen.size(), 2'001u);
    EXPECT_EQ(seen["bill-7"], server(70));
    EXPECT_EQ(seen["bill-8"], here(80));
    EXPECT_EQ(seen["bill-1999"], here(1'999));
    EXPECT_EQ(seen["new"], Kept());
    EXPECT_EQ(reopened.find("new"), std::optional<Kept>(Kept()));
    EXPECT_EQ(reopened.find("never"), std::nullopt);
    EXPECT_LE(reopened.box().length(), std::size_t(BillStamps::kBuckets));
}

// One write of several stamps of a bucket that holds some already, some of one id twice: the
// stamps held keep their places and take the newest given for them, and the new ids follow in the
// order they were first given, each with the last stamp given for it.
TEST_F(BillStampsTest, AWriteOfManyStampsOfOneBucketKeepsItsOrderAndTheLastStampOfEachId) {
    BillStamps stamps(m_stowbox.lazyBox(BillStamps::kBoxName));
    const std::vector<std::string> ids = idsOfOneBucket(stamps, 5);
    stamps.put({{ids[3], here(1)}, {ids[1], here(2)}, {"elsewhere", here(3)}});
    stamps.put({{ids[4], here(10)},
                {ids[1], server(20)},
                {ids[0], here(30)},
                {ids[4], Kept()},
                {ids[3], here(40)},
                {ids[2], here(50)},
                {ids[0], here(60)}});

    m_stowbox.restart();
    const BillStamps reopened(m_stowbox.lazyBox(BillStamps::kBoxName));
    std::vector<std::pair<std::string, Kept>> inBucket;
    reopened.forEach([&](std::string_view id, const Kept& stamp) {
        if (id != "elsewhere") inBucket.emplace_back(id, stamp);
    });
    const std::vector<std::pair<std::string, Kept>> expected = {
        {ids[3], here(40)}, {ids[1], server(20)}, {ids[4], Kept()}, {ids[0], here(60)}, {ids[2], here(50)}};
    EXPECT_EQ(inBucket, expected);
    EXPECT_EQ(reopened.find("elsewhere"), std::optional<Kept>(here(3)));
}

// A bucket as another version or a torn write may have left it: a value that is no byte string
// holds no stamp, and bytes cut inside a stamp hold the whole stamps before the cut. The next
// stamp of that bucket keeps exactly those and adds its own.
TEST_F(BillStampsTest, ABucketThatIsNoByteStringOrIsCutShortKeepsOnlyItsWholeStamps) {
    BillStamps stamps(m_stowbox.lazyBox(BillStamps::kBoxName));
    const std::vector<std::string> ids = idsOfOneBucket(stamps, 3);
    const Key bucket(stamps.bucketOf(ids[0]));
    stamps.put({{ids[0], here(10)}});
    stowbox::Bytes cut = stamps.box().get(bucket)->as<stowbox::Bytes>();
    cut.insert(cut.end(), {std::uint8_t(ids[1].size()), 'b', 'i'});  // a stamp of ids[1] torn after its length

    struct Case {
        const char* name;
        Value stored;
        std::optional<Kept> first;  // what ids[0] reads as
    };
    const std::vector<Case> cases = {
        {"a number", Value(std::int64_t(7)), std::nullopt},
        {"a text", Value("stamps"), std::nullopt},
        {"bytes cut inside a stamp", Value(cut), here(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BillStamps current(m_stowbox.lazyBox(BillStamps::kBoxName));
        current.box().put(bucket, c.stored);
        EXPECT_EQ(current.find(ids[0]), c.first);
        EXPECT_EQ(current.find(ids[1]), std::nullopt);

        current.put({{ids[2], server(20)}});
        m_stowbox.restart();
        const BillStamps reopened(m_stowbox.lazyBox(BillStamps::kBoxName));
        std::vector<std::pair<std::string, Kept>> inBucket;
        reopened.forEach([&](std::string_view id, const Kept& stamp) { inBucket.emplace_back(id, stamp); });
        std::vector<std::pair<std::string, Kept>> expected;
        if (c.first) expected.emplace_back(ids[0], *c.first);
        expected.emplace_back(ids[2], server(20));
        EXPECT_EQ(inBucket, expected);
    }
}

TEST_F(BillStampsTest, AnIdTooLongForItsLengthByteIsRefusedAndWritesNothing) {
    BillStamps stamps(m_stowbox.lazyBox(BillStamps::kBoxName));
    EXPECT_THROW(stamps.put({{"ok", here(1)}, {std::string(256, 'x'), here(2)}}), stowbox::StowboxError);
    EXPECT_TRUE(stamps.isEmpty());
}

TEST_F(BillStampsTest, AFreshShopMovesNothing) {
    EXPECT_EQ(move(m_stowbox), 0u);
    EXPECT_TRUE(BillStamps(m_stowbox.lazyBox(BillStamps::kBoxName)).isEmpty());
}

TEST_F(BillStampsTest, AnOlderShopsStampsMoveOnceAndReadAsTheyDid) {
    writeOldShop(m_stowbox);
    EXPECT_EQ(move(m_stowbox), oldStamps().size());
    expectMoved(m_stowbox);
    m_stowbox.restart();
    EXPECT_EQ(move(m_stowbox), 0u);
    expectMoved(m_stowbox);
}

TEST_F(BillStampsTest, AStampWrittenAfterTheMoveIsTheOnlyNewOneThePushSends) {
    writeOldShop(m_stowbox);
    move(m_stowbox);
    stowbox::Box<Value> settings = m_stowbox.box("settings");
    SyncQueue queue(m_stowbox.box("sync_queue"), m_clock);
    SyncMeta meta(settings, m_stowbox.lazyBox(BillStamps::kBoxName), m_stowbox.lazyBox(StockStamps::kBoxName),
                  queue, m_clock);
    meta.setLastPushMs(10'000);
    m_clock.setNowMs(12'000);
    meta.touchBill("pushed-long-ago");

    EXPECT_EQ(meta.stampedForPush("bill", meta.lastPushMs()), (std::vector<QString>{"pushed-long-ago", "unreadable"}));
    EXPECT_EQ(queue.openRecords().size(), 1u);
}

// What a push after a time sends of the bills, read from the lists of the hours since: the same
// ids as a walk of every stamp picks, whether the lists were kept from the first stamp or made
// by the one walk of a box written before they were, and after a restart; and once they stand, a
// push reads the hours since rather than every bucket.
TEST_F(BillStampsTest, ThePushsListOfStampsMadeHereReadsTheHoursSinceAndPicksWhatAWalkPicks) {
    constexpr std::int64_t kDay = 86'400'000;
    const std::vector<std::pair<std::string, Kept>> written = {
        {"day0-here", here(1'000)},
        {"day3-here", here(3 * kDay + 5)},
        {"day3-server", server(3 * kDay + 9)},
        {"day5-here", here(5 * kDay)},
        {"restamped", here(kDay)},
        {"unreadable", Kept()},
        {"day9-here", here(9 * kDay + 1)},
        {"restamped", here(8 * kDay)},  // a later stamp of the same bill, on another day
    };
    std::vector<std::pair<std::string, Kept>> many;
    for (int i = 0; i < 2000; ++i) many.emplace_back("old-" + std::to_string(i), here(100 + i));
    const auto walked = [](const BillStamps& stamps, std::int64_t since) {
        std::vector<std::string> ids;
        stamps.forEach([&](std::string_view id, const Kept& kept) {
            if (!kept || (kept->origin == ChangeOrigin::here && kept->atMs > since)) ids.emplace_back(id);
        });
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const auto sorted = [](std::vector<std::string> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    for (const bool keptFromTheStart : {true, false}) {
        SCOPED_TRACE(keptFromTheStart ? "lists kept from the first stamp" : "a box from before the lists");
        test::TempStowbox stowbox;
        {
            BillStamps stamps(stowbox.lazyBox(BillStamps::kBoxName));
            stamps.put(many);
            for (const auto& stamp : written) stamps.put({stamp});
            if (!keptFromTheStart) {
                // What an older version left: the buckets alone.
                std::vector<Key> lists;
                stamps.box().impl()->visitKeysFrom(Key(BillStamps::kBuckets),
                                                   [&](const stowbox::KeyView& key) {
                                                       lists.push_back(key.toKey());
                                                       return true;
                                                   });
                ASSERT_FALSE(lists.empty());
                stamps.box().deleteAll(lists);
            }
        }
        for (int round = 0; round < 2; ++round) {
            const BillStamps stamps(stowbox.lazyBox(BillStamps::kBoxName));
            for (const std::int64_t since :
                 {std::int64_t{4 * kDay}, std::int64_t{2 * kDay}, std::int64_t{3 * kDay + 5},
                  std::int64_t{20 * kDay}, std::int64_t{500}}) {
                SCOPED_TRACE(since);
                EXPECT_EQ(sorted(stamps.stampedHereAfter(since)), walked(stamps, since));
            }
            stowbox.restart();
        }
    }
    EXPECT_EQ(sorted(BillStamps(m_stowbox.lazyBox(BillStamps::kBoxName)).stampedHereAfter(1)),
              std::vector<std::string>{});

    // Once the lists stand, a push after a late time reads an hour's list and a few buckets.
    auto disk = std::make_shared<FaultInjectingFileSystem>();
    {
        BillStamps stamps(m_stowbox.lazyBox(BillStamps::kBoxName));
        stamps.put(many);
        stamps.put({{"late", here(9 * kDay)}});
    }
    m_stowbox.restart(disk);
    const BillStamps stamps(m_stowbox.lazyBox(BillStamps::kBoxName));
    const std::string file = m_stowbox.folder().toStdString() + "/" + BillStamps::kBoxName + ".stowbox";
    const std::uint64_t before = disk->bytesRead(file);
    EXPECT_EQ(stamps.stampedHereAfter(9 * kDay - 1), std::vector<std::string>{"late"});
    EXPECT_LT(disk->bytesRead(file) - before, 2'000u) << "the push read every bucket";
}

// A busy hour: every bill's stamp lists its id in the hour's list, and a save appends only the
// list's last part to the file, never the whole hour's ids; a push after a time within the hour
// reads them all back, also an hour's list kept whole under one key as earlier versions wrote it.
TEST_F(BillStampsTest, AStampInABusyHourAppendsALastPartOfTheHoursListAndThePushReadsEveryPart) {
    constexpr std::int64_t kHour = 3'600'000;
    constexpr std::int64_t kSince = 30 * kHour + 1;
    std::vector<std::string> listedEarlier = {"earlier-a", "earlier-b"};
    {
        // What an earlier version left: the stamps of the hour and their list under the hour's key.
        BillStamps stamps(m_stowbox.lazyBox(BillStamps::kBoxName));
        stamps.put({{listedEarlier[0], here(kSince + 1)}, {listedEarlier[1], here(kSince + 2)}});
        std::vector<Key> lists;
        stamps.box().impl()->visitKeysFrom(Key(BillStamps::kBuckets + 2), [&](const stowbox::KeyView& key) {
            lists.push_back(key.toKey());
            return true;
        });
        stamps.box().deleteAll(lists);
        stowbox::Bytes hourList;
        for (const std::string& id : listedEarlier) {
            hourList.push_back(static_cast<std::uint8_t>(id.size()));
            hourList.insert(hourList.end(), id.begin(), id.end());
        }
        stamps.box().put(Key(BillStamps::kBuckets + 2 + std::uint32_t(kSince / kHour)),
                         Value(std::move(hourList)));
    }
    m_stowbox.restart();

    BillStamps stamps(m_stowbox.lazyBox(BillStamps::kBoxName));
    std::vector<std::string> expected = listedEarlier;
    std::int64_t largestAppend = 0;
    for (int i = 0; i < 600; ++i) {
        const std::string id = newRecordId().toStdString();
        largestAppend = std::max(largestAppend, appendedBy([&] {
                                     stamps.put({{id, here(kSince + 10 + i)}});
                                 }));
        expected.push_back(id);
    }
    EXPECT_LT(largestAppend, 2'000) << "a stamp appended the whole hour's list";
    std::sort(expected.begin(), expected.end());
    for (int round = 0; round < 2; ++round) {
        const BillStamps reopened(m_stowbox.lazyBox(BillStamps::kBoxName));
        std::vector<std::string> pushed = reopened.stampedHereAfter(kSince);
        std::sort(pushed.begin(), pushed.end());
        EXPECT_EQ(pushed, expected);
        EXPECT_EQ(reopened.stampedHereAfter(kSince + 10 + 599), std::vector<std::string>{});
        m_stowbox.restart();
    }
}

// An hour of more stamps than its parts hold (an import of a catalogue's opening stock, then the
// hour's sales, or the move of such an hour out of the settings with the next hour's stamps) goes
// on in the parts of the hours after it: no stamp rewrites the thousands of ids over the hour's
// parts, the next hour's stamps overwrite none of them, and a push finds each once.
TEST_F(BillStampsTest, AnHourFullerThanItsPartsGoesOnInTheNextHoursPartsAndThePushFindsEveryStamp) {
    constexpr std::int64_t kHour = 3'600'000;
    constexpr std::int64_t kFull = 40 * kHour;
    for (const bool oneWrite : {false, true}) {
        SCOPED_TRACE(oneWrite ? "the full hour and the next one's stamps in one write"
                              : "stamps one by one after the full hour");
        BillStamps stamps(m_stowbox.lazyBox(BillStamps::kBoxName));
        stamps.clear();
        std::vector<std::pair<std::string, BillStamps::Kept>> written;
        for (int i = 0; i < 8'000; ++i) written.emplace_back(newRecordId().toStdString(), here(kFull + 1));
        if (!oneWrite) stamps.put(written);
        std::vector<std::string> inTheNextHour;
        std::int64_t largestAppend = 0;
        for (int i = 0; i < 60; ++i) {
            const bool next = i % 2 == 1;
            const std::pair<std::string, BillStamps::Kept> stamp{
                newRecordId().toStdString(), here((next ? kFull + kHour : kFull) + 10 + i)};
            written.push_back(stamp);
            if (!oneWrite) largestAppend = std::max(largestAppend, appendedBy([&] { stamps.put({stamp}); }));
            if (next) inTheNextHour.push_back(stamp.first);
        }
        if (oneWrite) stamps.put(written);
        EXPECT_LT(largestAppend, 2'000) << "a stamp rewrote the full hour's ids";
        std::vector<std::string> all = inTheNextHour;
        for (const auto& [id, stamp] : written)
            if (stamp->atMs < kFull + kHour) all.push_back(id);
        std::sort(all.begin(), all.end());
        std::sort(inTheNextHour.begin(), inTheNextHour.end());
        for (int round = 0; round < 2; ++round) {
            const BillStamps reopened(m_stowbox.lazyBox(BillStamps::kBoxName));
            std::vector<std::string> pushed = reopened.stampedHereAfter(kFull);
            std::sort(pushed.begin(), pushed.end());
            EXPECT_EQ(pushed, all);
            pushed = reopened.stampedHereAfter(kFull + kHour);
            std::sort(pushed.begin(), pushed.end());
            EXPECT_EQ(pushed, inTheNextHour);
            m_stowbox.restart();
        }
    }
}

// A power cut at any write or sync of the move, a write torn part-way or not at all: the next
// start moves again and ends where an uncut move ends.
TEST(BillStampsMoveTest, APowerCutAnywhereInTheMoveLosesNoStampAndMovesTheRestAtTheNextStart) {
    struct Fault {
        FaultInjectingFileSystem::Operation operation;
        std::size_t tornBytes;
    };
    const Fault faults[] = {{FaultInjectingFileSystem::Operation::Write, 0},
                            {FaultInjectingFileSystem::Operation::Write, 9},
                            {FaultInjectingFileSystem::Operation::Write, 700},
                            {FaultInjectingFileSystem::Operation::Sync, 0}};
    for (const Fault& fault : faults) {
        for (std::size_t nth = 1;; ++nth) {
            SCOPED_TRACE(::testing::Message() << "operation " << int(fault.operation) << ", torn "
                                              << fault.tornBytes << ", fault " << nth);
            test::TempStowbox stowbox;
            writeOldShop(stowbox);
            auto disk = std::make_shared<FaultInjectingFileSystem>();
            stowbox.restart(disk);
            disk->failNth(fault.operation, nth, FaultInjectingFileSystem::Persistence::Transient, fault.tornBytes);
            bool cut = false;
            try {
                move(stowbox);
            } catch (const stowbox::StowboxError&) {
                cut = true;
            }
            const bool fired = disk->faultsFired() > 0;
            stowbox.restart();
            if (cut) move(stowbox);
            expectMoved(stowbox);
            if (!fired) break;
        }
    }
}

}  // namespace
}  // namespace morvane

// The bills with their kept index by day: a day's list reads only that day's bills, the index
// follows every write, and one that disagrees with the bills, however it came to, is mended at open.
#include "features/order/data/bill_box.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <array>
#include <functional>

#include "features/order/data/bill_line_item_model_adapter.h"
#include "stowbox/crypto/stowbox_aes_cipher.h"
#include "stowbox/testing/fault_injecting_file_system.h"
#include "tests/support/counting_bill_adapter.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using Disk = stowbox::FaultInjectingFileSystem;

// Divides an epoch time into the index's day numbers: kMonday is exactly 19,676 of these, so
// adding less than one kDayMs to it stays under the same day number.
constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t kMonday = 1'700'006'400'000;  // a UTC midnight

using test::CountingBillAdapter;

// The key is the same at each call, so a reopened engine can read the boxes that an earlier open
// in the same test wrote.
std::shared_ptr<stowbox::StowboxCipher> cipher() {
    std::array<std::uint8_t, stowbox::StowboxAesCipher::kKeySize> key{};
    key.fill(7);
    return std::make_shared<stowbox::StowboxAesCipher>(key);
}

// Tests store the bill under a key equal to this id, which lets them compare listed ids with the
// keys they wrote. Two calls with the same id and another time make the edited form of one bill.
std::shared_ptr<BillModel> billAt(const QString& id, std::int64_t atMs) {
    auto bill = std::make_shared<BillModel>();
    bill->id = id;
    bill->billNo = QStringLiteral("INV-") + id;
    bill->createdAtMs = atMs;
    return bill;
}

// Holds one engine folder for a test and reopens the boxes over it. A test writes through box(),
// calls open() to act out a restart, and then looks at what the files alone bring back.
class BillBoxTest : public ::testing::Test {
public:
    void SetUp() override { open(); }

    // The old BillBox is dropped before the engine under it restarts. The first call, from SetUp,
    // leaves the engine as TempStowbox made it; later calls restart it, on `disk` when one is
    // given. Both adapters are registered ahead of BillBox::open, since reconciling or remaking
    // the summaries there may have to decode bills and their line items.
    void open(std::shared_ptr<stowbox::FileSystem> disk = nullptr) {
        m_box.reset();
        if (m_opened) stowbox.restart(std::move(disk));
        m_opened = true;
        stowbox.engine().registerAdapter<BillLineItemModel>(std::make_shared<BillLineItemModelAdapter>());
        // The adapter counts into `reads`, which runs on across restarts, so a test sets it to 0
        // just before the step it measures.
        stowbox.engine().registerAdapter<BillModel>(std::make_shared<CountingBillAdapter>(reads));
        m_box.emplace(BillBox::open(stowbox.engine(), cipher()));
    }
    BillBox& box() { return *m_box; }

    // The ids listed for the period, newest first.
    QStringList idsBetween(std::int64_t fromMs, std::int64_t toMs) {
        QStringList ids;
        for (const auto& bill : box().between(fromMs, toMs)) ids.append(bill->id);
        return ids;
    }
    // The last millisecond is taken off because `between` includes both ends: day 0 runs from
    // 1,700,006,400,000 to 1,700,092,799,999, and a bill at the next midnight belongs to day 1
    // alone.
    QStringList idsOfDay(int day) { return idsBetween(kMonday + day * kDayMs, kMonday + (day + 1) * kDayMs - 1); }
    // The widest stretch the type allows, so an entry filed under a wrong day would show up here
    // too.
    QStringList allIds() { return idsBetween(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()); }

    // The raw boxes under the program's, as a crash or an older version leaves them.
    stowbox::LazyBox<BillModel> rawBills() { return box().bills(); }
    // Writes through these two handles reach the same boxes but pass BillBox by, so neither the
    // index nor its record of ids follows them. That is how a test makes the two disagree.
    stowbox::LazyBox<stowbox::Value> rawIndex() { return box().byDay(); }

    // Declared before m_box, as are the reads: members are destroyed in reverse order, so the
    // BillBox goes first, while its engine and the counter still exist.
    test::TempStowbox stowbox;
    int reads = 0;

private:
    std::optional<BillBox> m_box;
    // False only until the first open, which must not restart an engine that has just been made.
    bool m_opened = false;
};

TEST_F(BillBoxTest, ADaysListReadsOnlyThatDaysBillsAndTheOpenReadsNone) {
    BillBox::Entries bills;
    // Three days of five bills each, a minute apart from midnight, so d1-4 stands at day 1 plus
    // four minutes.
    for (int day = 0; day < 3; ++day)
        for (int n = 0; n < 5; ++n)
            bills.emplace_back(QString("d%1-%2").arg(day).arg(n).toStdString(),
                               billAt(QString("d%1-%2").arg(day).arg(n), kMonday + day * kDayMs + n * 60'000));
    box().putAll(std::move(bills));
    open();
    // Counting starts after one restart, so only the work of a plain open over settled boxes is
    // measured.
    reads = 0;
    open();
    EXPECT_EQ(reads, 0) << "the open decoded bills";

    EXPECT_EQ(idsOfDay(1), (QStringList{"d1-4", "d1-3", "d1-2", "d1-1", "d1-0"}));
    EXPECT_EQ(reads, 5);
    // A stretch across two days' entries reads only the bills inside it.
    reads = 0;
    // Both ends fall exactly on a bill: d1-4 at its fourth minute and d2-0 at midnight. The two
    // days hold ten bills, yet two are decoded, because the index keeps each bill's time and the
    // rest are ruled out without reading them.
    EXPECT_EQ(idsBetween(kMonday + kDayMs + 4 * 60'000, kMonday + 2 * kDayMs), (QStringList{"d2-0", "d1-4"}));
    EXPECT_EQ(reads, 2);
}

// The bill before a time is found however long before it the shop last sold: the same day, a
// month back, years back, and none before the first bill.
TEST_F(BillBoxTest, TheLatestBillBeforeATimeIsFoundHoweverLongAgoItWasMade) {
    constexpr std::int64_t kYearMs = 365 * kDayMs;
    // The newest bill is passed last but the others span three years, giving day gaps of 1,095 and
    // then 40 for the search to cross.
    box().putAll({{"first", billAt("first", kMonday)},
                  {"years-on", billAt("years-on", kMonday + 3 * kYearMs + 5 * 60'000)},
                  {"years-on-later", billAt("years-on-later", kMonday + 3 * kYearMs + 9 * 60'000)},
                  {"month-on", billAt("month-on", kMonday + 3 * kYearMs + 40 * kDayMs)}});
    // The bound is exclusive. Asking at the newest bill's own time gives the one from 40 days
    // earlier, while one millisecond later gives the newest itself.
    const struct {
        const char* name;
        std::int64_t beforeMs;
        std::optional<std::int64_t> latest;
    } cases[] = {
        {"after every bill", kMonday + 4 * kYearMs, kMonday + 3 * kYearMs + 40 * kDayMs},
        {"the same day as the latest", kMonday + 3 * kYearMs + 40 * kDayMs + 1,
         kMonday + 3 * kYearMs + 40 * kDayMs},
        {"40 days after the day's two", kMonday + 3 * kYearMs + 40 * kDayMs,
         kMonday + 3 * kYearMs + 9 * 60'000},
        {"between the day's two", kMonday + 3 * kYearMs + 9 * 60'000, kMonday + 3 * kYearMs + 5 * 60'000},
        {"three years after the first", kMonday + 3 * kYearMs + 5 * 60'000, kMonday},
        {"at the first", kMonday, std::nullopt},
    };
    // The first round asks the handle that did the writing, the second asks one opened from the
    // files.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(box().latestBefore(c.beforeMs), c.latest);
        }
        open();  // and again from the boxes on disk
    }
}

TEST_F(BillBoxTest, TheIndexFollowsEveryWriteAndNeedsNoMending) {
    // The steps build on each other: each starts from the boxes the one before left, and the two
    // lists give the state after it. Reordering or removing a step changes what the later ones
    // expect.
    const struct {
        const char* name;
        std::function<void(BillBox&)> write;
        QStringList monday;
        QStringList tuesday;
    } steps[] = {
        {"new bills", [](BillBox& b) { b.putAll({{"a", billAt("a", kMonday)}, {"b", billAt("b", kMonday + 60'000)}}); },
         {"b", "a"}, {}},
        {"an edit at the same time", [](BillBox& b) { b.put("a", billAt("a", kMonday)); }, {"b", "a"}, {}},
        {"a later time the same day", [](BillBox& b) { b.put("a", billAt("a", kMonday + 120'000)); }, {"a", "b"}, {}},
        {"moved to the next day", [](BillBox& b) { b.put("b", billAt("b", kMonday + kDayMs)); }, {"a"}, {"b"}},
        {"deleted", [](BillBox& b) { b.deleteKey("a"); }, {}, {"b"}},
        {"an absent key deleted", [](BillBox& b) { b.deleteAll({"nope", "b"}); }, {}, {}},
        {"new again, then all cleared", [](BillBox& b) {
             // The clear must empty the index as well as the bills; an entry left for c would make
             // the ids disagree at the check below.
             b.put("c", billAt("c", kMonday));
             b.clear();
         }, {}, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.write(box());
        EXPECT_EQ(idsOfDay(0), step.monday);
        EXPECT_EQ(idsOfDay(1), step.tuesday);
        // Asked before the restart on purpose: open reconciles by itself, so asking only
        // afterwards would hide an index that the write had left wrong.
        EXPECT_FALSE(box().reconcile()) << "the index fell out of step";
        open();
        EXPECT_EQ(idsOfDay(0), step.monday) << "after a restart";
        EXPECT_EQ(idsOfDay(1), step.tuesday) << "after a restart";
    }
}

TEST_F(BillBoxTest, ABusyDayIsKeptInShortChunksThatFollowEditsMovesAndDeletions) {
    const QString indexFile = stowbox.engine().homePath().value().c_str() + QStringLiteral("/bills_by_day_v2.stowbox");
    // Ids as long as the program's.
    const auto idOf = [](int n) { return QString("m%1-6f1c2e0a-9b7d-4c3e-8a5f").arg(n, 3, 10, QChar('0')); };
    // Built by prepending, since bills are stored in rising time and `between` lists the newest
    // first.
    QStringList monday;
    for (int n = 0; n < 100; ++n) {
        const QString id = idOf(n);
        box().put(id.toStdString(), billAt(id, kMonday + n * 60'000));
        monday.prepend(id);
    }
    // The hundred-and-first bill of the day adds to a chunk of at most a few dozen entries; the
    // whole day's list would take several kilobytes.
    const qint64 before = QFileInfo(indexFile).size();
    box().put(idOf(100).toStdString(), billAt(idOf(100), kMonday + 100 * 60'000));
    monday.prepend(idOf(100));
    // The ids are 28 characters long, so 101 of them come to 2,828 characters before any time is
    // added. Writing the day's whole list again would therefore go over this limit, while adding
    // to one short chunk stays under it.
    EXPECT_LT(QFileInfo(indexFile).size() - before, 2'000);
    EXPECT_EQ(idsOfDay(0), monday);

    box().put(idOf(1).toStdString(), billAt(idOf(1), kMonday + kDayMs));  // from the first chunk to Tuesday
    box().put(idOf(50).toStdString(), billAt(idOf(50), kMonday + 50 * 60'000));  // saved again where it stands
    // One call takes out a bill from the middle of the day and one near its end, so the deletion
    // has to find entries wherever they stand.
    box().deleteAll({idOf(70).toStdString(), idOf(99).toStdString()});
    // Bill 1 is gone from this list because it moved to the next day. Bill 50 stays in its place,
    // as saving it at the same time must neither double nor reorder it.
    for (const int gone : {1, 70, 99}) monday.removeAll(idOf(gone));
    // In each pass the reconcile comes before the open, which would otherwise mend a fault before
    // it could be seen.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as written" : "after a restart");
        EXPECT_EQ(idsOfDay(0), monday);
        EXPECT_EQ(idsOfDay(1), QStringList{idOf(1)});
        EXPECT_FALSE(box().reconcile()) << "the index fell out of step";
        open();
    }
}

TEST_F(BillBoxTest, TheIndexOfWholeDaysLeftByAnEarlierVersionIsRemovedAtOpen) {
    box().put("a", billAt("a", kMonday));
    const QString oldIndex = stowbox.engine().homePath().value().c_str() + QStringLiteral("/bills_by_day.stowbox");
    QFile old(oldIndex);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The content is only filler: what counts is that the file goes and that the current index
    // still lists the bill.
    old.write(QByteArray(64, '\x5a'));
    old.close();
    open();
    EXPECT_FALSE(QFile::exists(oldIndex));
    EXPECT_EQ(idsOfDay(0), QStringList{"a"});
}

TEST_F(BillBoxTest, AnIndexThatDisagreesWithTheBillsIsMendedAtOpen) {
    // Each damage is done after a proper write and just before a restart, and `expected` is the
    // day's list that the mended index must give.
    const struct {
        const char* name;
        std::function<void(BillBoxTest&)> damage;
        QStringList expected;
    } cases[] = {
        {"a device from before the index", [](BillBoxTest& t) { t.rawIndex().deleteFromDisk(); }, {"c", "b", "a"}},
        {"a bill stored, its entry lost", [](BillBoxTest& t) { t.rawBills().put("d", billAt("d", kMonday + 5)); },
         {"d", "c", "b", "a"}},
        {"a bill deleted, its entry kept", [](BillBoxTest& t) { t.rawBills().deleteKey("b"); }, {"c", "a"}},
        {"the record of ids lost", [](BillBoxTest& t) { t.rawIndex().deleteKey("ids"); }, {"c", "b", "a"}},
        {"an index under another key", [](BillBoxTest& t) {
             const QString file = t.stowbox.engine().homePath().value().c_str() + QStringLiteral("/bills_by_day_v2.stowbox");
             // The box is closed before its file is replaced, so the open handle does not stand
             // over the new content. The bills box is left alone, as the index is rebuilt from it.
             t.rawIndex().close();
             QFile::remove(file);
             QFile garbage(file);
             ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
             garbage.write(QByteArray(64, '\x5a'));
         }, {"c", "b", "a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty boxes, since one of them stores an extra bill d that would
        // otherwise show in the next.
        box().clear();
        box().putAll({{"a", billAt("a", kMonday)}, {"b", billAt("b", kMonday + 1)}, {"c", billAt("c", kMonday + 2)}});
        c.damage(*this);
        open();
        EXPECT_EQ(idsOfDay(0), c.expected);
        // The list alone could look right while a stale entry remained, as with the deleted b; a
        // false here shows that the record of ids agrees with the bills again.
        EXPECT_FALSE(box().reconcile());
    }
}

// Fails each write of an operation in turn, restarts on a working disk and compares the lists with
// the bills that survived.
TEST_F(BillBoxTest, AStopAtAnyWriteLeavesEveryStoredBillWhereItsListFindsIt) {
    box().putAll({{"a", billAt("a", kMonday)}, {"b", billAt("b", kMonday + 60'000)}});
    const std::function<void(BillBox&)> writes[] = {
        [](BillBox& b) { b.put("n", billAt("n", kMonday + 120'000)); },
        [](BillBox& b) { b.put("a", billAt("a", kMonday + 3 * kDayMs)); },  // a move: three writes
        [](BillBox& b) { b.deleteKey("b"); },
    };
    for (const auto& write : writes) {
        bool fired = true;
        // Fails the first write, then the second and so on, until a pass in which no fault fires.
        // That pass ran to its end, so the number of writes need not be known here.
        for (std::size_t nth = 1; fired; ++nth) {
            SCOPED_TRACE(testing::Message() << "failing write " << nth);
            auto disk = std::make_shared<Disk>();
            open(disk);
            // Armed only after the open, so that the fault meets the operation under test. It is
            // persistent, so that writes after the failed one fail too, as when the program stops
            // there.
            disk->failNth(Disk::Operation::Write, nth, Disk::Persistence::Persistent);
            try {
                // An exception is an expected outcome here and is dropped; the pass is judged by
                // what the restart finds.
                write(box());
            } catch (const std::exception&) {
            }
            fired = disk->faultsFired() > 0;
            open();
            // Each stored bill stands in the list of its own day, and nothing else does.
            QStringList expected;
            // The expected list is taken from the stored bills, not fixed in advance, because the
            // stop may fall before or after the bill itself was written. Either is allowed, so
            // long as the index agrees.
            std::vector<std::shared_ptr<BillModel>> stored = box().values();
            std::sort(stored.begin(), stored.end(), [](const auto& x, const auto& y) {
                return x->createdAtMs != y->createdAtMs ? x->createdAtMs > y->createdAtMs : x->id > y->id;
            });
            for (const auto& bill : stored) expected.append(bill->id);
            EXPECT_EQ(allIds(), expected);
            for (const auto& bill : stored) {
                // The division gives the day offset, 3 for the moved bill a; no bill here is
                // earlier than kMonday, so it is never negative.
                const int day = int((bill->createdAtMs - kMonday) / kDayMs);
                EXPECT_TRUE(idsOfDay(day).contains(bill->id)) << bill->id.toStdString();
            }
        }
        // Puts both bills back at their first times, so the next operation does not start from a
        // moved or missing one.
        box().clear();
        box().putAll({{"a", billAt("a", kMonday)}, {"b", billAt("b", kMonday + 60'000)}});
    }
}

TEST_F(BillBoxTest, TheIndexNamesNoBillInTheClear) {
    box().put("bill-7f3a", billAt("bill-7f3a", kMonday));
    box().flush();
    QFile file(stowbox.engine().homePath().value().c_str() + QStringLiteral("/bills_by_day_v2.stowbox"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Without this check an empty file would pass the next one.
    EXPECT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.contains("bill-7f3a"));
}

}  // namespace
}  // namespace morvane

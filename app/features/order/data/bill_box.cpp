#include "features/order/data/bill_box.h"

#include <QDebug>
#include <QString>

#include <algorithm>
#include <exception>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <unordered_set>

#include "core/utils/phone_number.h"
#include "features/order/domain/bill_code.h"
#include "stowbox/binary/frame.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/stowbox_impl.h"

namespace morvane {

using stowbox::Key;
using stowbox::LazyBox;
using stowbox::Value;

namespace {

constexpr std::int64_t kDayMs = 86'400'000;
const Key kIdsKey("ids");

// A day's entries lie in chunks under day × ChunkedIdLists::kChunksPerGroup + n.
constexpr std::uint32_t kLastDay =
    std::numeric_limits<std::uint32_t>::max() / ChunkedIdLists::kChunksPerGroup - 1;

std::uint32_t dayOf(std::int64_t ms) {
    if (ms < 0) return 0;
    return std::uint32_t(std::min<std::int64_t>(ms / kDayMs, kLastDay));
}

BillIdPrint storedPrint(const LazyBox<Value>& index) {
    return BillIdPrint::storedIn(index, kIdsKey);
}

// The chunks and the id print one change of the index touches, read once and written together,
// the print last in the same append: a print on disk never counts an entry that is not.
class IndexEdit final {
public:
    explicit IndexEdit(const LazyBox<Value>& index)
        : m_edit(index), m_days(m_edit, 0), m_stored(storedPrint(index)), m_print(m_stored) {}

    ChunkedIdLists& days() { return m_days; }
    BillIdPrint& print() { return m_print; }

    // Writes nothing when nothing changed.
    void write() {
        m_days.stage();
        if (!m_edit.pending() && m_print == m_stored) return;
        m_edit.write(std::pair{kIdsKey, m_print.toValue()});
        m_stored = m_print;
    }

private:
    KeptBoxEdit m_edit;
    ChunkedIdLists m_days;
    BillIdPrint m_stored;  // as the index holds it
    BillIdPrint m_print;
};

struct Entry {
    std::string id;
    std::int64_t ms;
};

// After the bills were written: an index left behind is mended at the next look-up or start, so
// the write, which stands, is not reported as failed.
template <class Write>
void writeIndexAfterBills(const char* what, Write write) {
    try {
        write();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("The %1 was not written, it will be mended: %2")
                                    .arg(QLatin1String(what), QString::fromUtf8(error.what()));
    }
}

std::optional<Bill> entityOf(const std::shared_ptr<BillModel>& model) {
    if (!model) return std::nullopt;
    return model->toEntity();
}

}  // namespace

BillBox::BillBox(LazyBox<BillModel> bills, LazyBox<Value> byDay, BillSummaries summaries)
    : m_bills(std::move(bills)), m_byDay(std::move(byDay)), m_summaries(std::move(summaries)) {}

BillBox BillBox::open(stowbox::StowboxImpl& engine, const std::shared_ptr<stowbox::StowboxCipher>& cipher,
                      SummariesAtOpen when) {
    LazyBox<BillModel> bills = engine.openLazyBox<BillModel>(kBillsName, cipher);
    std::optional<LazyBox<Value>> byDay;
    try {
        byDay.emplace(engine.openLazyBox<Value>(kIndexName, cipher));
    } catch (const stowbox::StowboxLockError&) {
        throw;
    } catch (const stowbox::StowboxError& error) {
        // It holds nothing the bills do not: one that cannot be opened is made again from them.
        qWarning().noquote() << QStringLiteral("The index of bills by day could not be opened and is made again: %1")
                                    .arg(QString::fromStdString(error.message()));
        if (engine.isBoxOpen(kIndexName)) engine.getBoxWithoutCheckInternal(kIndexName)->close();
        engine.deleteBoxFromDisk(kIndexName);
        byDay.emplace(engine.openLazyBox<Value>(kIndexName, cipher));
    }
    // The index of whole days that came before the chunks holds nothing the bills do not; one
    // that cannot be deleted now is tried again at the next start.
    try {
        engine.deleteBoxFromDisk(kDayListsName);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("The old index of bills by day was not deleted: %1")
                                    .arg(QString::fromUtf8(error.what()));
    }
    BillBox box(std::move(bills), std::move(*byDay), BillSummaries::open(engine, cipher));
    // The index by day first: it drops the bills that cannot be read, which the summaries then
    // leave out. The print of the bills is taken once, unless that changed them.
    BillIdPrint print = BillIdPrint::of(box.m_bills);
    if (box.reconcile(print)) print = BillIdPrint::of(box.m_bills);
    if (!box.m_summaries.agreeWith(print)) {
        if (when == SummariesAtOpen::madeAfterWindow && box.m_bills.isNotEmpty())
            box.m_summaries.markToBeMade();
        else
            box.m_summaries.rebuild(box.m_bills);
    }
    return box;
}

BillBox BillBox::of(const stowbox::StowboxImpl& engine) {
    return BillBox(engine.lazyBox<BillModel>(kBillsName), engine.lazyBox<Value>(kIndexName), BillSummaries::of(engine));
}

std::shared_ptr<BillModel> BillBox::get(const Key& key) const {
    return m_bills.get(key);
}

std::vector<std::shared_ptr<BillModel>> BillBox::values() const {
    std::vector<std::shared_ptr<BillModel>> bills;
    for (const Key& key : m_bills.keys())
        if (std::shared_ptr<BillModel> bill = m_bills.get(key)) bills.push_back(std::move(bill));
    return bills;
}

void BillBox::put(const Key& key, std::shared_ptr<BillModel> bill) {
    Entries entries;
    entries.emplace_back(key, std::move(bill));
    putAll(std::move(entries));
}

void BillBox::putAll(Entries entries) {
    // A write is taken into summaries that agree with the bills, or it would be taken into a wrong
    // picture of them; one made meanwhile is noted for the making.
    if (lookupsReady()) checkedSummaries();
    IndexEdit edit(m_byDay);
    std::vector<Entry> stale;  // the places of moved bills, left once they are written
    std::unordered_set<std::string> counted;
    std::set<std::pair<std::string, std::int64_t>> added;
    std::map<std::string, BillSummaries::Change> changes;  // the last write of each key wins
    bool rewrites = false;
    for (const auto& [key, bill] : entries) {
        if (!bill) continue;
        const std::string id = billIdOf(key);
        const std::int64_t ms = bill->createdAtMs;
        auto change = changes.find(id);
        if (change == changes.end()) {
            BillSummaries::Change first{.id = id, .existed = m_bills.containsKey(key)};
            if (first.existed) first.before = entityOf(m_bills.get(key));
            rewrites = rewrites || first.existed;
            change = changes.emplace(id, std::move(first)).first;
        }
        change->second.after = bill->toEntity();
        if (!added.emplace(id, ms).second) continue;
        if (change->second.existed) {
            const std::optional<Bill>& old = change->second.before;
            const std::int64_t oldMs = old ? old->createdAt.toMSecsSinceEpoch() : 0;
            // Where the bill stood, its entry stands.
            if (old && oldMs == ms) continue;
            if (old) stale.push_back({id, oldMs});
        } else if (counted.insert(id).second) {
            edit.print().add(id);
        }
        edit.days().add(dayOf(ms), id, ms);
    }
    if (changes.empty()) return;
    if (rewrites) m_summaries.markInDoubt();
    if (!stale.empty()) {
        edit.write();
        m_byDay.flush();
    }
    try {
        m_bills.putAll(std::move(entries));
    } catch (const std::exception&) {
        // No bill changed: the summaries stand as they were.
        if (rewrites) writeIndexAfterBills("summaries' check", [&] { m_summaries.clearDoubt(); });
        throw;
    }
    writeIndexAfterBills("index of bills by day", [&] {
        for (const Entry& entry : stale)
            edit.days().keepOnly(dayOf(entry.ms), [&](const std::string& id, std::int64_t ms) {
                return !(id == entry.id && ms == entry.ms);
            });
        edit.write();
    });
    writeIndexAfterBills("bills' look-ups and summaries", [&] {
        std::vector<BillSummaries::Change> list;
        list.reserve(changes.size());
        for (auto& [id, change] : changes) list.push_back(std::move(change));
        m_summaries.apply(list);
    });
}

void BillBox::deleteAll(const std::vector<Key>& keys) {
    if (lookupsReady()) checkedSummaries();
    IndexEdit edit(m_byDay);
    std::vector<Key> present;
    std::vector<Entry> gone;
    std::vector<BillSummaries::Change> changes;
    for (const Key& key : keys) {
        if (!m_bills.containsKey(key) ||
            std::find(present.begin(), present.end(), key) != present.end())
            continue;
        present.push_back(key);
        const std::string id = billIdOf(key);
        edit.print().remove(id);
        BillSummaries::Change change{.id = id, .existed = true, .before = entityOf(m_bills.get(key))};
        if (change.before) gone.push_back({id, change.before->createdAt.toMSecsSinceEpoch()});
        changes.push_back(std::move(change));
    }
    if (present.empty()) return;
    m_bills.deleteAll(present);
    writeIndexAfterBills("index of bills by day", [&] {
        for (const Entry& entry : gone)
            edit.days().keepOnly(dayOf(entry.ms), [&](const std::string& id, std::int64_t) { return id != entry.id; });
        edit.write();
    });
    writeIndexAfterBills("bills' look-ups and summaries", [&] { m_summaries.apply(changes); });
}

std::size_t BillBox::clear() {
    const std::size_t removed = m_bills.clear();
    writeIndexAfterBills("index of bills by day", [&] {
        m_byDay.clear();
        m_byDay.put(kIdsKey, stowbox::IntList{0, 0});
    });
    writeIndexAfterBills("bills' look-ups and summaries", [&] { m_summaries.clear(); });
    return removed;
}

void BillBox::flush() {
    m_bills.flush();
}

const BillSummaries& BillBox::checkedSummaries() {
    if (const std::shared_ptr<BillSummaries::Making> making = m_summaries.making())
        throw BillLookupsPending(making->text().toStdString());
    // A write whose summaries failed shows in the check, without a look at every key.
    if (!m_summaries.agreeWithCount(m_bills.length())) m_summaries.rebuild(m_bills);
    return m_summaries;
}

void BillBox::mendIndexIfBehind() {
    // A write whose index entry failed shows in the count, without a look at every key.
    if (storedPrint(m_byDay).count != std::int64_t(m_bills.length())) reconcile();
}

std::vector<std::shared_ptr<BillModel>> BillBox::between(std::int64_t fromMs, std::int64_t toMs) {
    std::vector<std::shared_ptr<BillModel>> found;
    if (fromMs > toMs) return found;
    mendIndexIfBehind();

    std::vector<Entry> entries;
    std::unordered_set<std::string> seen;
    ChunkedIdLists::visit(m_byDay, ChunkedIdLists::firstChunkOf(0, dayOf(fromMs)),
                          ChunkedIdLists::firstChunkOf(0, dayOf(toMs)) + (ChunkedIdLists::kChunksPerGroup - 1),
                          [&](const IdChunk& chunk) {
                              for (std::size_t i = 0; i < chunk.ids.size(); ++i)
                                  if (chunk.times[i] >= fromMs && chunk.times[i] <= toMs &&
                                      seen.insert(chunk.ids[i]).second)
                                      entries.push_back({chunk.ids[i], chunk.times[i]});
                          });
    for (const Entry& entry : entries) {
        std::shared_ptr<BillModel> bill = m_bills.get(Key(entry.id));
        // The bill's own time decides: an entry left by a move names the bill where it no longer is.
        if (bill && bill->createdAtMs >= fromMs && bill->createdAtMs <= toMs) found.push_back(std::move(bill));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a->createdAtMs != b->createdAtMs ? a->createdAtMs > b->createdAtMs : a->id > b->id;
    });
    return found;
}

std::optional<std::int64_t> BillBox::latestBefore(std::int64_t beforeMs) {
    mendIndexIfBehind();
    // Stretches of days from the day of `beforeMs` back, each twice the one before: a shop that
    // sold lately reads the keys of a month, one closed for years those of every stretch back.
    std::uint32_t lastDay = dayOf(beforeMs);
    for (std::uint32_t days = 32;; days *= 2) {
        const std::uint32_t firstDay = lastDay >= days ? lastDay - days + 1 : 0;
        const std::uint32_t last =
            ChunkedIdLists::firstChunkOf(0, lastDay) + (ChunkedIdLists::kChunksPerGroup - 1);
        std::vector<std::uint32_t> chunks;
        m_byDay.impl()->visitKeysFrom(Key(ChunkedIdLists::firstChunkOf(0, firstDay)),
                                      [&](const stowbox::KeyView& key) {
                                          if (key.text || key.intKey > last)
                                              return false;  // integer keys come first
                                          chunks.push_back(key.intKey);
                                          return true;
                                      });
        std::optional<std::int64_t> latest;
        std::optional<std::uint32_t> dayOfLatest;
        for (auto at = chunks.rbegin(); at != chunks.rend(); ++at) {
            const std::uint32_t day = *at / ChunkedIdLists::kChunksPerGroup;
            // Every chunk of the day of the latest was read: an earlier day holds only earlier bills.
            if (dayOfLatest && day < *dayOfLatest) break;
            const std::optional<Value> value = m_byDay.get(Key(*at));
            const IdChunk chunk = IdChunk::of(value ? &*value : nullptr);
            for (const std::int64_t ms : chunk.times) {
                if (ms >= beforeMs || (latest && ms <= *latest)) continue;
                latest = ms;
                dayOfLatest = day;
            }
        }
        if (latest || firstDay == 0) return latest;
        lastDay = firstDay - 1;
    }
}

std::vector<std::shared_ptr<BillModel>> BillBox::numbered(const QString& billNo) {
    std::vector<std::shared_ptr<BillModel>> found;
    const QString wanted = normalizeBillCode(billNo);
    if (wanted.isEmpty()) return found;
    for (const std::string& id : checkedSummaries().idsNumbered(wanted)) {
        std::shared_ptr<BillModel> bill = m_bills.get(Key(id));
        if (bill && billAnswersTo(bill->billNo, bill->provisionalNo, wanted)) found.push_back(std::move(bill));
    }
    return found;
}

std::vector<std::shared_ptr<BillModel>> BillBox::numberedSince(const QString& billNo, std::int64_t fromMs) {
    if (lookupsReady()) return numbered(billNo);
    const QString wanted = normalizeBillCode(billNo);
    std::vector<std::shared_ptr<BillModel>> found;
    if (wanted.isEmpty()) return found;
    for (std::shared_ptr<BillModel>& bill : between(fromMs, std::numeric_limits<std::int64_t>::max()))
        if (billAnswersTo(bill->billNo, bill->provisionalNo, wanted)) found.push_back(std::move(bill));
    return found;
}

std::vector<std::shared_ptr<BillModel>> BillBox::ofMobile(const QString& mobile, std::size_t limit) {
    std::vector<IdAt> ids = checkedSummaries().idsOfMobile(mobile);
    std::sort(ids.begin(), ids.end(), [](const IdAt& a, const IdAt& b) { return a.ms > b.ms; });
    std::vector<std::shared_ptr<BillModel>> found;
    for (const IdAt& entry : ids) {
        if (found.size() >= limit) break;
        std::shared_ptr<BillModel> bill = m_bills.get(Key(entry.id));
        if (bill && PhoneNumber::same(bill->customerMobile, mobile)) found.push_back(std::move(bill));
    }
    return found;
}

CustomerBillDues BillBox::duesOf(const QString& mobile) {
    return checkedSummaries().duesOf(mobile);
}

QList<TopSellerRow> BillBox::soldItems() {
    return checkedSummaries().soldItems();
}

ListPriceSales BillBox::listPriceSales() {
    return checkedSummaries().listPriceSales();
}

bool BillBox::reconcile() {
    return reconcile(BillIdPrint::of(m_bills));
}

bool BillBox::reconcile(const BillIdPrint& print) {
    IndexEdit edit(m_byDay);
    if (edit.print() == print) return false;

    std::unordered_set<std::string> indexed;
    for (const Key& key : m_byDay.keys()) {
        if (!key.isInt()) break;
        IdChunk& chunk = edit.days().chunk(key.asInt());
        const bool dropped = chunk.keepOnly([&](const std::string& id, std::int64_t) { return m_bills.containsKey(Key(id)); });
        if (dropped) edit.days().changed(key.asInt());
        indexed.insert(chunk.ids.begin(), chunk.ids.end());
    }
    std::vector<Key> unreadable;
    std::size_t added = 0;
    for (const Key& key : m_bills.keys()) {
        const std::string id = billIdOf(key);
        if (indexed.contains(id)) continue;
        const std::shared_ptr<BillModel> bill = m_bills.get(key);
        if (!bill) {
            unreadable.push_back(key);
            continue;
        }
        edit.days().add(dayOf(bill->createdAtMs), id, bill->createdAtMs);
        ++added;
    }
    if (!unreadable.empty()) {
        m_bills.deleteAll(unreadable);
        qDebug().noquote() << QStringLiteral("Removed %1 unreadable bills record(s)").arg(unreadable.size());
    }
    edit.print() = BillIdPrint::of(m_bills);
    edit.write();
    m_byDay.flush();
    // Made for a shop with no bills yet is no news.
    if (added > 0) qDebug().noquote() << QStringLiteral("The index of bills by day was mended: %1 bill(s) added").arg(added);
    return true;
}

}  // namespace morvane

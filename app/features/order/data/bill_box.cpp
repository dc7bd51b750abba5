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

// A day's entries lie in chunks under the keys day × kChunksPerDay + n, n counting up from 0 as
// the day fills, each chunk holding kChunkEntries entries and the day's last one all beyond. So
// a bill adds itself to one short chunk instead of writing its whole day's list again.
constexpr std::uint32_t kChunksPerDay = 1024;
constexpr std::size_t kChunkEntries = 32;
constexpr std::uint32_t kLastDay = std::numeric_limits<std::uint32_t>::max() / kChunksPerDay - 1;

std::uint32_t dayOf(std::int64_t ms) {
    if (ms < 0) return 0;
    return std::uint32_t(std::min<std::int64_t>(ms / kDayMs, kLastDay));
}

std::uint32_t firstChunkOf(std::uint32_t day) {
    return day * kChunksPerDay;
}

std::string idOf(const Key& key) {
    return key.isText() ? key.asText() : key.toString();
}

// FNV-1a: the same on every device and build, unlike std::hash. Kept to 53 bits, as many as a
// stored integer list holds exactly.
std::uint64_t idHash(const std::string& id) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : id) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash & ((std::uint64_t(1) << 53) - 1);
}

// Which ids a set holds, told by their count and the XOR of their hashes: one id more or less
// changes both, and the order of writes does not matter.
struct IdPrint {
    std::int64_t count = 0;
    std::uint64_t hashes = 0;

    void add(const std::string& id) {
        ++count;
        hashes ^= idHash(id);
    }
    void remove(const std::string& id) {
        --count;
        hashes ^= idHash(id);
    }

    // Over the box's own index: a start takes this print of every bill, so no key is copied.
    static IdPrint of(const LazyBox<BillModel>& bills) {
        IdPrint print;
        for (const stowbox::Frame* frame : bills.impl()->keystore().frames()) {
            if (frame->key.isText())
                print.add(frame->key.asText());
            else
                print.add(frame->key.toString());
        }
        return print;
    }
    static IdPrint stored(const LazyBox<Value>& index) {
        const std::optional<Value> value = index.get(kIdsKey);
        const stowbox::IntList* pair = value ? value->tryAs<stowbox::IntList>() : nullptr;
        if (!pair || pair->size() != 2) return {.count = -1};  // agrees with no box
        return {.count = (*pair)[0], .hashes = std::uint64_t((*pair)[1])};
    }
    Value toValue() const { return stowbox::IntList{count, std::int64_t(hashes)}; }

    friend bool operator==(const IdPrint&, const IdPrint&) = default;
};

// One chunk of a day's bills: ids with their times, side by side. An id may stand twice in a day
// for a moment while its bill moves to another time.
struct DayEntries {
    stowbox::TextList ids;
    stowbox::IntList times;

    static DayEntries of(const std::optional<Value>& value) {
        DayEntries day;
        const stowbox::ValueList* pair = value ? value->tryAs<stowbox::ValueList>() : nullptr;
        if (!pair || pair->size() != 2) return day;
        const auto* ids = (*pair)[0].tryAs<stowbox::TextList>();
        const auto* times = (*pair)[1].tryAs<stowbox::IntList>();
        if (!ids || !times || ids->size() != times->size()) return day;  // mended by the next reconcile
        day.ids = *ids;
        day.times = *times;
        return day;
    }
    Value toValue() const { return stowbox::ValueList{Value(ids), Value(times)}; }

    void add(const std::string& id, std::int64_t ms) {
        ids.push_back(id);
        times.push_back(ms);
    }
    // Keeps the entries `keep(id, ms)` accepts; whether any went.
    template <class Keep>
    bool keepOnly(Keep keep) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (!keep(ids[i], times[i])) continue;
            if (kept != i) {
                ids[kept] = std::move(ids[i]);
                times[kept] = times[i];
            }
            ++kept;
        }
        const bool dropped = kept != ids.size();
        ids.resize(kept);
        times.resize(kept);
        return dropped;
    }
};

// The chunks and the id print one change of the index touches, read once and written together,
// the print last in the same append: a print on disk never counts an entry that is not.
class IndexEdit final {
public:
    explicit IndexEdit(LazyBox<Value> index)
        : m_index(std::move(index)), m_stored(IdPrint::stored(m_index)), m_print(m_stored) {}

    DayEntries& chunk(std::uint32_t key) {
        auto found = m_chunks.find(key);
        if (found == m_chunks.end()) found = m_chunks.emplace(key, DayEntries::of(m_index.get(Key(key)))).first;
        return found->second;
    }
    void changed(std::uint32_t key) { m_changed.insert(key); }
    IdPrint& print() { return m_print; }

    void add(std::uint32_t day, const std::string& id, std::int64_t ms) {
        const std::uint32_t key = openChunk(day);
        chunk(key).add(id, ms);
        changed(key);
    }
    // Keeps in the day's chunks the entries `keep(id, ms)` accepts.
    template <class Keep>
    void keepOnly(std::uint32_t day, Keep keep) {
        const std::uint32_t first = firstChunkOf(day);
        const std::uint32_t last = lastChunk(day).value_or(first);
        for (std::uint32_t key = first; key <= last; ++key) {
            if (!m_chunks.contains(key) && !m_index.containsKey(Key(key))) continue;
            if (chunk(key).keepOnly(keep)) changed(key);
        }
    }

    // Writes nothing when nothing changed.
    void write() {
        if (m_changed.empty() && m_print == m_stored) return;
        stowbox::BoxBase<Value, stowbox::LazyBoxImpl>::Entries entries;
        entries.reserve(m_changed.size() + 1);
        for (const std::uint32_t key : m_changed) entries.emplace_back(Key(key), m_chunks.at(key).toValue());
        entries.emplace_back(kIdsKey, m_print.toValue());
        m_index.putAll(std::move(entries));
        m_changed.clear();
        m_stored = m_print;
    }

private:
    // The day's chunk that takes its next entry: its last, or a new one after it once that is full.
    std::uint32_t openChunk(std::uint32_t day) {
        const std::uint32_t first = firstChunkOf(day);
        std::uint32_t key = lastChunk(day).value_or(first);
        if (chunk(key).ids.size() >= kChunkEntries && key + 1 < first + kChunksPerDay) ++key;
        m_last[day] = key;
        return key;
    }
    // The day's last chunk in the box or in this edit; none when the day has none. Chunks are
    // added only after the last and never removed, so the box's are found by halving.
    std::optional<std::uint32_t> lastChunk(std::uint32_t day) {
        if (const auto found = m_last.find(day); found != m_last.end()) return found->second;
        const std::uint32_t first = firstChunkOf(day);
        std::int64_t held = -1;  // the last n known to stand
        std::int64_t absent = kChunksPerDay;  // the first n known not to
        while (absent - held > 1) {
            const std::int64_t n = (held + absent) / 2;
            (m_index.containsKey(Key(first + std::uint32_t(n))) ? held : absent) = n;
        }
        if (held < 0) return std::nullopt;
        m_last[day] = first + std::uint32_t(held);
        return m_last[day];
    }

    LazyBox<Value> m_index;
    IdPrint m_stored;  // as the index holds it
    IdPrint m_print;
    std::map<std::uint32_t, DayEntries> m_chunks;
    std::set<std::uint32_t> m_changed;
    std::map<std::uint32_t, std::uint32_t> m_last;  // day → its last chunk, once looked up
};

struct Entry {
    std::string id;
    std::int64_t ms;
};

// After the bills were written: an index left behind is mended at the next look-up or start, so
// the write, which stands, is not reported as failed.
template <class Write>
void writeIndexAfterBills(Write write) {
    try {
        write();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("The index of bills by day was not written, it will be mended: %1")
                                    .arg(QString::fromUtf8(error.what()));
    }
}

}  // namespace

BillBox::BillBox(LazyBox<BillModel> bills, LazyBox<Value> byDay) : m_bills(std::move(bills)), m_byDay(std::move(byDay)) {}

BillBox BillBox::open(stowbox::StowboxImpl& engine, const std::shared_ptr<stowbox::StowboxCipher>& cipher) {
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
    BillBox box(std::move(bills), std::move(*byDay));
    box.reconcile();
    return box;
}

BillBox BillBox::of(const stowbox::StowboxImpl& engine) {
    return BillBox(engine.lazyBox<BillModel>(kBillsName), engine.lazyBox<Value>(kIndexName));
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
    IndexEdit edit(m_byDay);
    std::vector<Entry> stale;  // the places of moved bills, left once they are written
    std::unordered_set<std::string> counted;
    std::set<std::pair<std::string, std::int64_t>> added;
    for (const auto& [key, bill] : entries) {
        if (!bill) continue;
        const std::string id = idOf(key);
        const std::int64_t ms = bill->createdAtMs;
        if (!added.emplace(id, ms).second) continue;
        if (m_bills.containsKey(key)) {
            const std::shared_ptr<BillModel> old = m_bills.get(key);
            // Where the bill stood, its entry stands.
            if (old && old->createdAtMs == ms) continue;
            if (old) stale.push_back({id, old->createdAtMs});
        } else if (counted.insert(id).second) {
            edit.print().add(id);
        }
        edit.add(dayOf(ms), id, ms);
    }
    if (!stale.empty()) {
        edit.write();
        m_byDay.flush();
    }
    m_bills.putAll(std::move(entries));
    writeIndexAfterBills([&] {
        for (const Entry& entry : stale)
            edit.keepOnly(dayOf(entry.ms), [&](const std::string& id, std::int64_t ms) {
                return !(id == entry.id && ms == entry.ms);
            });
        edit.write();
    });
}

void BillBox::deleteAll(const std::vector<Key>& keys) {
    IndexEdit edit(m_byDay);
    std::vector<Key> present;
    std::vector<Entry> gone;
    for (const Key& key : keys) {
        if (!m_bills.containsKey(key) ||
            std::find(present.begin(), present.end(), key) != present.end())
            continue;
        present.push_back(key);
        const std::string id = idOf(key);
        edit.print().remove(id);
        if (const std::shared_ptr<BillModel> old = m_bills.get(key)) gone.push_back({id, old->createdAtMs});
    }
    if (present.empty()) return;
    m_bills.deleteAll(present);
    writeIndexAfterBills([&] {
        for (const Entry& entry : gone)
            edit.keepOnly(dayOf(entry.ms), [&](const std::string& id, std::int64_t) { return id != entry.id; });
        edit.write();
    });
}

std::size_t BillBox::clear() {
    const std::size_t removed = m_bills.clear();
    writeIndexAfterBills([&] {
        m_byDay.clear();
        m_byDay.put(kIdsKey, IdPrint{}.toValue());
    });
    return removed;
}

void BillBox::flush() {
    m_bills.flush();
}

std::vector<std::shared_ptr<BillModel>> BillBox::between(std::int64_t fromMs, std::int64_t toMs) {
    std::vector<std::shared_ptr<BillModel>> found;
    if (fromMs > toMs) return found;
    // A write whose index entry failed shows in the count, without a look at every key.
    if (IdPrint::stored(m_byDay).count != std::int64_t(m_bills.length())) reconcile();

    const std::uint32_t first = firstChunkOf(dayOf(fromMs));
    const std::uint32_t last = firstChunkOf(dayOf(toMs)) + (kChunksPerDay - 1);
    std::vector<Entry> entries;
    std::unordered_set<std::string> seen;
    for (const stowbox::Frame* frame : m_byDay.impl()->keystore().frames()) {
        const Key& key = frame->key;
        if (!key.isInt()) break;  // integer keys come first
        if (key.asInt() < first) continue;
        if (key.asInt() > last) break;
        const DayEntries chunk = DayEntries::of(m_byDay.get(key));
        for (std::size_t i = 0; i < chunk.ids.size(); ++i)
            if (chunk.times[i] >= fromMs && chunk.times[i] <= toMs && seen.insert(chunk.ids[i]).second)
                entries.push_back({chunk.ids[i], chunk.times[i]});
    }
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

bool BillBox::reconcile() {
    IndexEdit edit(m_byDay);
    if (edit.print() == IdPrint::of(m_bills)) return false;

    std::unordered_set<std::string> indexed;
    for (const Key& key : m_byDay.keys()) {
        if (!key.isInt()) break;
        DayEntries& chunk = edit.chunk(key.asInt());
        const bool dropped = chunk.keepOnly([&](const std::string& id, std::int64_t) { return m_bills.containsKey(Key(id)); });
        if (dropped) edit.changed(key.asInt());
        indexed.insert(chunk.ids.begin(), chunk.ids.end());
    }
    std::vector<Key> unreadable;
    std::size_t added = 0;
    for (const Key& key : m_bills.keys()) {
        const std::string id = idOf(key);
        if (indexed.contains(id)) continue;
        const std::shared_ptr<BillModel> bill = m_bills.get(key);
        if (!bill) {
            unreadable.push_back(key);
            continue;
        }
        edit.add(dayOf(bill->createdAtMs), id, bill->createdAtMs);
        ++added;
    }
    if (!unreadable.empty()) {
        m_bills.deleteAll(unreadable);
        qDebug().noquote() << QStringLiteral("Removed %1 unreadable bills record(s)").arg(unreadable.size());
    }
    edit.print() = IdPrint::of(m_bills);
    edit.write();
    m_byDay.flush();
    qDebug().noquote() << QStringLiteral("The index of bills by day was mended: %1 bill(s) added").arg(added);
    return true;
}

}  // namespace morvane

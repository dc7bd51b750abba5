#include "features/inventory/data/movement_box.h"

#include <QDebug>

#include <algorithm>
#include <exception>
#include <iterator>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_set>

#include "core/data/makings_by_box.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/utf8_text.h"
#include "features/inventory/data/movement_index_lists.h"
#include "features/inventory/data/movement_index_sums.h"
#include "features/inventory/data/movement_walk_lists.h"
#include "features/order/data/bill_id_print.h"
#include "features/order/data/chunked_id_lists.h"
#include "features/order/data/kept_box_edit.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/stowbox_impl.h"

namespace morvane {

using stowbox::Key;
using stowbox::LazyBox;
using stowbox::Value;

namespace {

using namespace movement_lists;

const Key kIdsKey("ids");
// Agrees with no box: an index marked to be made.
constexpr BillIdPrint kMarkedPrint{.count = -1};
// What the index holds besides its lists; one without this layout (from before the products'
// stock sums) is made again as one that disagrees with the movements.
const Key kLayoutKey("layout");
constexpr std::int64_t kLayout = 2;

std::uint32_t lastKeyOf(std::uint32_t base, std::uint32_t lastGroup) {
    return ChunkedIdLists::firstChunkOf(base, lastGroup) + (kGroupKeys - 1);
}

BillIdPrint storedPrint(const LazyBox<Value>& index) {
    return BillIdPrint::storedIn(index, kIdsKey);
}

// Whether the index stands for the movements `print` names, in this version's layout.
bool agrees(const LazyBox<Value>& index, const BillIdPrint& print) {
    const std::optional<Value> layout = index.get(kLayoutKey);
    const std::int64_t* version = layout ? layout->tryAs<std::int64_t>() : nullptr;
    return version && *version == kLayout && storedPrint(index) == print;
}

// The chunks, day counts and id print one change of the index touches, read once and written
// together, the print last in the same append: a print on disk never counts an entry that is not.
class IndexEdit final {
public:
    // `known`, when given, tells the lists' last chunks as the box's earlier changes left them.
    explicit IndexEdit(const LazyBox<Value>& index, LastChunks* known = nullptr)
        : m_edit(index), m_lists(m_edit, 0, known, movement_lists::chunkSizesOf), m_stored(storedPrint(index)), m_print(m_stored) {}

    BillIdPrint& print() { return m_print; }

    // Takes a movement's entries from how `old` had it (none: absent or unreadable) to how `now`
    // has it (none: deleted); the print is the caller's.
    void change(const std::string& id, const StockMovementModel* old, const StockMovementModel* now) {
        if (old) m_sums.remove(*old);
        if (!now) {
            if (old) removeFromDay(id, old->createdAt);
            return;
        }
        if (!old) {
            add(*now);
            return;
        }
        m_sums.add(*now);
        if (old->createdAt != now->createdAt || detailLinesOf(*old) != detailLinesOf(*now)) {
            removeFromDay(id, old->createdAt);
            addToDay(id, *now);
        }
        if (old->referenceNo != now->referenceNo) addReference(id, *now);
        if (old->productId != now->productId || monthOf(old->createdAt) != monthOf(now->createdAt))
            addProduct(id, *now);
        if (!isWastage(*old) || monthOf(old->createdAt) != monthOf(now->createdAt)) addWastage(id, *now);
    }

    void add(const StockMovementModel& movement) {
        const std::string id = utf8Of(movement.id);
        addToDay(id, movement);
        addReference(id, movement);
        addProduct(id, movement);
        addWastage(id, movement);
        m_sums.add(movement);
    }
    // A deleted movement's day entry and its share of its product's sum.
    void remove(const std::string& id, const StockMovementModel& old) {
        removeFromDay(id, old.createdAt);
        m_sums.remove(old);
    }
    // Written with the print by the edit that makes the index whole.
    void markLayout() { m_edit.put(kLayoutKey, Value(kLayout)); }
    void addToDay(const std::string& id, const StockMovementModel& movement) {
        list(id, movement, dayListing(movement));
        countDay(dayOf(movement.createdAt), 1);
    }
    void addReference(const std::string& id, const StockMovementModel& movement) {
        if (std::optional<Listing> listing = referenceListing(movement)) list(id, movement, *listing);
    }
    void addProduct(const std::string& id, const StockMovementModel& movement) {
        if (std::optional<Listing> listing = productListing(movement)) list(id, movement, *listing);
    }
    void addWastage(const std::string& id, const StockMovementModel& movement) {
        if (std::optional<Listing> listing = wastageListing(movement)) list(id, movement, *listing);
    }
    // Takes the id out of its day's chunks.
    void removeFromDay(const std::string& id, std::int64_t ms) {
        const std::uint32_t day = MovementBox::dayOf(ms);
        std::size_t removed = 0;
        m_lists.keepOnly(day, [&](const std::string& kept, std::int64_t) {
            if (kept != id) return true;
            ++removed;
            return false;
        });
        countDay(day, -std::int64_t(removed));
    }

    // Writes nothing when nothing changed.
    void write() {
        stage();
        if (m_edit.pending() || m_print != m_stored) {
            m_edit.write(std::pair{kIdsKey, m_print.toValue()});
            m_stored = m_print;
        }
        m_lists.written();
    }

private:
    void list(const std::string& id, const StockMovementModel& movement, const Listing& listing) {
        m_lists.add(listing.list, id, movement.createdAt, listing.tag);
    }
    void stage() {
        m_lists.stage();
        for (const auto& [product, by] : m_sums.changes()) {
            std::optional<Key> key = movement_sums::keyOf(product);
            if (!key || by == 0) continue;
            const Value* stored = m_edit.find(*key);
            m_edit.put(std::move(*key), movement_sums::valueOf(movement_sums::unitsIn(stored) + by));
        }
        m_sums.clear();
        for (const auto& [day, count] : m_counts)
            m_edit.put(Key(countKeyOf(day)), Value(std::int64_t(count)));
        m_counts.clear();
    }
    void countDay(std::uint32_t day, std::int64_t by) {
        auto found = m_counts.find(day);
        if (found == m_counts.end()) {
            const Value* stored = m_edit.find(Key(countKeyOf(day)));
            const std::int64_t* count = stored ? stored->tryAs<std::int64_t>() : nullptr;
            found = m_counts.emplace(day, count ? *count : 0).first;
        }
        found->second = std::max<std::int64_t>(0, found->second + by);
    }

    KeptBoxEdit m_edit;
    ChunkedIdLists m_lists;
    std::map<std::uint32_t, std::int64_t> m_counts;  // days whose count changed
    movement_sums::SumChanges m_sums;                // not yet staged
    BillIdPrint m_stored;                            // as the index holds it
    BillIdPrint m_print;
};

// After the movements were written: an index left behind is mended at the next look-up or start,
// so the write, which stands, is not reported as failed.
template <class Write>
void writeIndexAfterMovements(Write write) {
    try {
        write();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral(
                                    "The index of stock movements was not written, it will be mended: %1")
                                    .arg(QString::fromUtf8(error.what()));
    }
}

using Makings = MakingsByBox<MovementBox::Making>;

}  // namespace

QString MovementBox::Making::text() const {
    return t("Stock records are being prepared (%1%). Try again in a moment.").arg(percent());
}

MovementBox::MovementBox(LazyBox<StockMovementModel> movements, LazyBox<Value> index)
    : m_movements(std::move(movements)),
      m_index(std::move(index)),
      m_lastChunks(std::make_shared<LastChunks>()) {}

MovementBox MovementBox::open(stowbox::StowboxImpl& engine, IndexAtOpen whenDisagreeing) {
    LazyBox<StockMovementModel> movements = engine.openLazyBox<StockMovementModel>(kMovementsName);
    std::optional<LazyBox<Value>> index;
    try {
        index.emplace(engine.openLazyBox<Value>(kIndexName));
    } catch (const stowbox::StowboxLockError&) {
        throw;
    } catch (const stowbox::StowboxError& error) {
        // It holds nothing the movements do not: one that cannot be opened is made again from them.
        qWarning().noquote() << QStringLiteral(
                                    "The index of stock movements could not be opened and is made again: %1")
                                    .arg(QString::fromStdString(error.message()));
        if (engine.isBoxOpen(kIndexName)) engine.getBoxWithoutCheckInternal(kIndexName)->close();
        engine.deleteBoxFromDisk(kIndexName);
        index.emplace(engine.openLazyBox<Value>(kIndexName));
    }
    MovementBox box(std::move(movements), std::move(*index));
    if (whenDisagreeing == IndexAtOpen::madeAfterWindow && !box.isEmpty() &&
        !agrees(box.m_index, BillIdPrint::ofKeys(*box.m_movements.impl())))
        box.markToBeMade();
    else
        box.reconcile();
    return box;
}

void MovementBox::markToBeMade() {
    // On disk first, so a stop before the making ends leaves it to the next start.
    m_index.put(kIdsKey, kMarkedPrint.toValue());
    m_index.flush();
    Makings::start(m_index.impl());
}

std::shared_ptr<MovementBox::Making> MovementBox::making() const { return Makings::of(m_index.impl().get()); }

void MovementBox::emptyIndexForMaking() {
    m_index.clear();
    m_index.put(kIdsKey, kMarkedPrint.toValue());
    m_index.flush();
}

void MovementBox::settleMaking(const std::vector<stowbox::KeyPlace>& unreadable) {
    const std::shared_ptr<Making> under = making();
    if (!under) return;
    dropMaking();
    IndexEdit edit(m_index);
    // Each noted movement from how the walk met it to how it stands.
    for (const auto& [id, before] : under->noted) {
        const Key key(id);
        const std::shared_ptr<StockMovementModel> now = m_movements.containsKey(key) ? m_movements.get(key) : nullptr;
        edit.change(id, before.get(), now.get());
    }
    dropUnreadable(unreadable);
    edit.print() = BillIdPrint::ofKeys(*m_movements.impl());
    edit.markLayout();
    edit.write();
    m_index.flush();
}

void MovementBox::dropUnreadable(const std::vector<stowbox::KeyPlace>& places) {
    // A movement written or deleted since the walk has its newest frame elsewhere, or none.
    const std::vector<Key> keys = m_movements.impl()->keysAt(places);
    if (keys.empty()) return;
    m_movements.deleteAll(keys);
    qDebug().noquote() << QStringLiteral("Removed %1 unreadable stock movement record(s)").arg(keys.size());
}

void MovementBox::dropMaking() { Makings::drop(m_index.impl().get()); }

void MovementBox::settleIndex() {
    if (!making()) return;
    // The worker's making, if one runs, sees it given up and drops what it made.
    dropMaking();
    reconcile();
}

void MovementBox::refuseWhileMaking() const {
    if (const std::shared_ptr<Making> under = making()) throw MovementIndexPending(under->text().toStdString());
}

void MovementBox::note(Making& making, const std::vector<Key>& keys) const {
    for (const Key& key : keys) {
        const std::string id = billIdOf(key);
        if (making.noted.contains(id)) continue;
        // A copy: the one read may be changed in place by the writer that read it.
        const std::shared_ptr<StockMovementModel> before = m_movements.containsKey(key) ? m_movements.get(key) : nullptr;
        making.noted.emplace(id, before ? std::make_shared<const StockMovementModel>(*before) : nullptr);
    }
}

std::uint32_t MovementBox::dayOf(std::int64_t ms) { return movement_lists::dayOf(ms); }

MovementBox::Models MovementBox::values() const {
    Models movements;
    for (const Key& key : m_movements.keys())
        if (std::shared_ptr<StockMovementModel> movement = m_movements.get(key))
            movements.push_back(std::move(movement));
    return movements;
}

void MovementBox::put(const Key& key, std::shared_ptr<StockMovementModel> movement) {
    Entries entries;
    entries.emplace_back(key, std::move(movement));
    putAll(std::move(entries));
}

void MovementBox::putAll(Entries entries) {
    if (const std::shared_ptr<Making> under = making()) {
        std::vector<Key> keys;
        keys.reserve(entries.size());
        for (const auto& entry : entries) keys.push_back(entry.first);
        note(*under, keys);
        m_movements.putAll(std::move(entries));
        return;
    }
    mendIndexIfBehind();
    IndexEdit edit(m_index, m_lastChunks.get());
    // The last write of each key decides what the index takes of it.
    std::map<std::string, const StockMovementModel*> written;
    for (const auto& [key, movement] : entries)
        if (movement) written[billIdOf(key)] = movement.get();
    for (const auto& [id, movement] : written) {
        const Key key(id);
        const bool present = m_movements.containsKey(key);
        if (!present) edit.print().add(id);
        edit.change(id, present ? m_movements.get(key).get() : nullptr, movement);
    }
    if (entries.empty()) return;
    m_movements.putAll(std::move(entries));
    writeIndexAfterMovements([&] { edit.write(); });
}

void MovementBox::deleteAll(const std::vector<Key>& keys) {
    if (const std::shared_ptr<Making> under = making()) {
        note(*under, keys);
        m_movements.deleteAll(keys);
        return;
    }
    mendIndexIfBehind();
    IndexEdit edit(m_index, m_lastChunks.get());
    std::vector<Key> present;
    std::vector<std::pair<std::string, std::shared_ptr<StockMovementModel>>> gone;
    for (const Key& key : keys) {
        if (!m_movements.containsKey(key) || std::find(present.begin(), present.end(), key) != present.end())
            continue;
        present.push_back(key);
        const std::string id = billIdOf(key);
        edit.print().remove(id);
        if (const std::shared_ptr<StockMovementModel> old = m_movements.get(key))
            gone.emplace_back(id, old);
    }
    if (present.empty()) return;
    m_movements.deleteAll(present);
    writeIndexAfterMovements([&] {
        for (const auto& [id, old] : gone) edit.remove(id, *old);
        edit.write();
    });
}

std::size_t MovementBox::clear() {
    dropMaking();
    const std::size_t removed = m_movements.clear();
    writeIndexAfterMovements([&] {
        m_index.clear();
        m_index.putAll({{kLayoutKey, Value(kLayout)}, {kIdsKey, stowbox::IntList{0, 0}}});
    });
    return removed;
}

void MovementBox::mendIndexIfBehind() {
    // A write whose index entry failed shows in the count, without a look at every key.
    if (storedPrint(m_index).count != std::int64_t(m_movements.length())) reconcile();
}

template <class Belongs>
MovementBox::Models MovementBox::readEach(const std::vector<std::string>& ids, Belongs belongs) const {
    std::unordered_set<std::string_view> seen;
    Models found;
    for (const std::string& id : ids) {
        if (!seen.insert(id).second) continue;
        std::shared_ptr<StockMovementModel> movement = m_movements.get(Key(id));
        if (movement && belongs(*movement)) found.push_back(std::move(movement));
    }
    return found;
}

template <class Belongs>
MovementBox::Models MovementBox::readListed(std::uint32_t firstKey, std::uint32_t lastKey, Belongs belongs,
                                            std::int64_t listedFrom, std::int64_t listedTo) {
    mendIndexIfBehind();
    std::vector<std::string> ids;
    ChunkedIdLists::visit(m_index, firstKey, lastKey, [&](const IdChunk& chunk) {
        for (std::size_t i = 0; i < chunk.ids.size(); ++i)
            if (i >= chunk.times.size() || (chunk.times[i] >= listedFrom && chunk.times[i] <= listedTo))
                ids.push_back(chunk.ids[i]);
    });
    return readEach(ids, belongs);
}

template <class Listed, class Belongs>
std::optional<MovementBox::Models> MovementBox::readWhileMaking(Listed listed, Belongs belongs) {
    const std::shared_ptr<Making> under = making();
    if (!under || !under->lists.valid()) return std::nullopt;
    std::shared_ptr<const MovementWalkLists> lists;
    try {
        lists = under->lists.get();  // the wait, if the worker's walk has not ended
    } catch (const std::future_error&) {
        // The worker went before its walk ended.
    }
    if (!lists || making() != under) return std::nullopt;
    // A movement unchanged since the walk is read where the walk met it; any other was noted, and
    // is read as it stands.
    Models found;
    m_movements.impl()->visitNewestAt(listed(*lists), [&](const Key& key, Value&& value) {
        if (under->noted.contains(billIdOf(key))) return;
        std::shared_ptr<StockMovementModel> movement = value.asRecord<StockMovementModel>();
        if (movement && belongs(*movement)) found.push_back(std::move(movement));
    });
    std::vector<std::string> ids;
    for (const auto& [id, before] : under->noted) ids.push_back(id);
    std::ranges::move(readEach(ids, belongs), std::back_inserter(found));
    return found;
}

MovementBox::Models MovementBox::ofProduct(const QString& productId) {
    if (productId.isEmpty()) return {};
    const auto belongs = [&](const StockMovementModel& movement) { return movement.productId == productId; };
    if (std::optional<Models> during =
            readWhileMaking([&](const MovementWalkLists& lists) { return lists.ofProduct(productId); }, belongs))
        return std::move(*during);
    settleIndex();
    const std::uint32_t firstGroup = productBucket(utf8Of(productId)) * kMonths;
    return readListed(ChunkedIdLists::firstChunkOf(kProductBase, firstGroup),
                      lastKeyOf(kProductBase, firstGroup + kMonths - 1), belongs);
}

std::optional<MovementBox::Models> MovementBox::ofProductFrom(const QString& productId, std::int64_t fromMs) {
    if (making()) return std::nullopt;
    if (productId.isEmpty()) return Models{};
    const std::uint32_t firstGroup = productBucket(utf8Of(productId)) * kMonths;
    return readListed(ChunkedIdLists::firstChunkOf(kProductBase, firstGroup + monthOf(fromMs)),
                      lastKeyOf(kProductBase, firstGroup + kMonths - 1),
                      [&](const StockMovementModel& movement) { return movement.productId == productId; });
}

std::optional<double> MovementBox::stockChangeSumOf(const QString& productId) {
    if (making()) return std::nullopt;
    const std::optional<Key> key = movement_sums::keyOf(utf8Of(productId));
    if (!key) return std::nullopt;
    mendIndexIfBehind();
    const std::optional<Value> stored = m_index.get(*key);
    return StockDeltaSum(movement_sums::unitsIn(stored ? &*stored : nullptr)).value();
}

MovementBox::Models MovementBox::ofNewReference(const QString& referenceNo) {
    const std::shared_ptr<Making> under = making();
    if (referenceNo.isEmpty() || !under || !under->lists.valid()) return ofReference(referenceNo);
    std::vector<std::string> ids;
    for (const auto& [id, before] : under->noted) ids.push_back(id);
    return readEach(ids,
                    [&](const StockMovementModel& movement) { return movement.referenceNo == referenceNo; });
}

MovementBox::Models MovementBox::ofReference(const QString& referenceNo) {
    if (referenceNo.isEmpty()) return {};
    const auto belongs = [&](const StockMovementModel& movement) { return movement.referenceNo == referenceNo; };
    if (std::optional<Models> during = readWhileMaking(
            [&](const MovementWalkLists& lists) { return lists.ofReference(referenceNo); }, belongs))
        return std::move(*during);
    settleIndex();
    const std::uint32_t group = referenceGroup(utf8Of(referenceNo));
    return readListed(ChunkedIdLists::firstChunkOf(kReferenceBase, group), lastKeyOf(kReferenceBase, group),
                      belongs);
}

MovementBox::Models MovementBox::wastage() {
    const auto belongs = [](const StockMovementModel& movement) { return isWastage(movement); };
    if (std::optional<Models> during =
            readWhileMaking([](const MovementWalkLists& lists) { return lists.wastage(); }, belongs))
        return std::move(*during);
    settleIndex();
    return readListed(ChunkedIdLists::firstChunkOf(kWastageBase, 0), lastKeyOf(kWastageBase, kMonths - 1), belongs);
}

MovementBox::Models MovementBox::between(std::int64_t fromMs, std::int64_t toMs) {
    if (fromMs > toMs) return {};
    // A read by time answers whole: a report's figures must miss no movement, nor a push's list of
    // those never stamped. The movement's own time decides: an entry left by a move names it where
    // it no longer is.
    const auto belongs = [&](const StockMovementModel& movement) {
        return movement.createdAt >= fromMs && movement.createdAt <= toMs;
    };
    Models found;
    if (std::optional<Models> during = readWhileMaking(
            [&](const MovementWalkLists& lists) { return lists.madeBetween(fromMs, toMs); }, belongs)) {
        found = std::move(*during);
    } else {
        settleIndex();
        found =
            readListed(ChunkedIdLists::firstChunkOf(0, dayOf(fromMs)), lastKeyOf(0, dayOf(toMs)), belongs, fromMs, toMs);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a->createdAt != b->createdAt ? a->createdAt > b->createdAt : a->id > b->id;
    });
    return found;
}

std::optional<std::pair<std::uint32_t, std::size_t>> MovementBox::dayCountOf(const Key& key,
                                                                             const Value* value) {
    if (!key.isInt() || key.asInt() < kCountBase || key.asInt() > kCountBase + kLastDay) return std::nullopt;
    const std::int64_t* count = value ? value->tryAs<std::int64_t>() : nullptr;
    return std::pair{key.asInt() - kCountBase, std::size_t(count ? std::max<std::int64_t>(0, *count) : 0)};
}

MovementBox::DayCounts MovementBox::dayCounts() {
    refuseWhileMaking();
    mendIndexIfBehind();
    std::vector<Key> keys;
    m_index.impl()->visitKeysFrom(Key(kCountBase), [&](const stowbox::KeyView& key) {
        if (key.text || key.intKey > kCountBase + kLastDay) return false;
        keys.emplace_back(key.intKey);
        return true;
    });
    DayCounts counts;
    counts.reserve(keys.size());
    for (const Key& key : keys) {
        const std::optional<Value> value = m_index.get(key);
        if (const auto count = dayCountOf(key, value ? &*value : nullptr); count && count->second > 0)
            counts.push_back(*count);
    }
    return counts;
}

std::vector<MovementBox::DayEntry> MovementBox::dayEntries(std::uint32_t day) {
    std::vector<DayEntry> entries;
    std::unordered_set<std::string> seen;
    ChunkedIdLists::visit(
        m_index, ChunkedIdLists::firstChunkOf(0, day), lastKeyOf(0, day), [&](const IdChunk& chunk) {
            for (std::size_t i = 0; i < chunk.ids.size(); ++i) {
                if (!seen.insert(chunk.ids[i]).second) continue;
                const std::string* tag = i < chunk.tags.size() ? &chunk.tags[i] : nullptr;
                const int lines =
                    tag && tag->size() == 1 && (*tag)[0] >= '0' && (*tag)[0] <= '3' ? (*tag)[0] - '0' : 0;
                entries.push_back({.id = chunk.ids[i], .ms = chunk.times[i], .detailLines = lines});
            }
        });
    return entries;
}

bool MovementBox::reconcile() {
    const BillIdPrint print = BillIdPrint::ofKeys(*m_movements.impl());
    if (agrees(m_index, print)) return false;

    // Made again whole: a disagreement is rare (a crash between the two writes, or the first start
    // of a device whose movements came before the index), and the counts and lists then stand on
    // what the movements hold, with nothing left of entries the movements no longer have.
    m_index.clear();
    std::vector<stowbox::KeyPlace> unreadable;
    std::size_t added = 0;
    // Written in parts, each edit let go after it: a ledger of years is never held whole. Until the
    // last part writes the print, the index disagrees with the box, so a stop midway makes it again.
    std::optional<IndexEdit> edit;
    // In the order the movements lie in the file, as the making after the window takes them: a
    // list's entries then stand in the same order whichever made it.
    m_movements.impl()->places().visitFrames(
        [&](const stowbox::KeyPlace& place, Key&&, Value&& value) {
            const std::shared_ptr<StockMovementModel> movement = value.asRecord<StockMovementModel>();
            if (!movement) {
                unreadable.push_back(place);
                return true;
            }
            if (!edit) edit.emplace(m_index);
            edit->add(*movement);
            if (++added % 20'000 == 0) {
                edit->write();
                edit.reset();
            }
            return true;
        },
        [&](const stowbox::KeyPlace& place) { unreadable.push_back(place); });
    dropUnreadable(unreadable);
    if (!edit) edit.emplace(m_index);
    edit->print() = BillIdPrint::ofKeys(*m_movements.impl());
    edit->markLayout();
    edit->write();
    m_index.flush();
    if (added > 0)
        qDebug().noquote() << QStringLiteral("The index of stock movements was made again: %1 movement(s)").arg(added);
    return true;
}

}  // namespace morvane

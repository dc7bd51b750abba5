#include "features/inventory/data/movement_timeline.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <utility>

#include "stowbox/box/compaction_hold.h"
#include "stowbox/box/lazy_box_places.h"

namespace morvane {

namespace {

// A ledger: the days as they stood when it was taken, each day's movements read from the file the
// first time one of its rows is asked for. A day's entries stand in the order written, so those the
// ledger counts are its first ones; a movement stored after the ledger was taken is not in it.
// Read on the screen thread; a search reads the movements through a snapshot of its own.
class LedgerRows final : public StockLedger::Rows {
public:
    LedgerRows(MovementBox movements, std::shared_ptr<const MovementTimeline::Days> days)
        : m_movements(std::move(movements)),
          m_days(std::move(days)),
          m_size(m_days->empty() ? 0 : m_days->back().firstRow + m_days->back().count) {}

    std::size_t size() const override { return m_size; }
    StockMovement movement(std::size_t row) const override { return model(row).toEntity(); }
    StockLedger::RowTexts texts(std::size_t row) const override { return model(row).rowTexts(); }
    int detailLines(std::size_t row) const override {
        const auto [day, at] = place(row);
        const std::vector<std::uint8_t>& lines = loaded(*day).lines;
        return at < lines.size() ? lines[at] : 0;
    }
    bool sameAs(const Rows& other) const override {
        const auto* rows = dynamic_cast<const LedgerRows*>(&other);
        return rows && rows->m_days == m_days;
    }
    StockLedger::Search search() const override;

private:
    // A day's entries newest first, as many as the ledger counts of it.
    struct Loaded {
        std::vector<std::string> ids;     // of the days read last only
        std::vector<std::uint8_t> lines;  // of every day laid out: a byte a row
    };
    // Days lie newest first; the day holding the row is the last whose first row is not after it.
    std::pair<const MovementTimeline::Day*, std::size_t> place(std::size_t row) const {
        const auto day = std::ranges::upper_bound(*m_days, row, {}, &MovementTimeline::Day::firstRow) - 1;
        return {&*day, row - day->firstRow};
    }
    const Loaded& loaded(const MovementTimeline::Day& day) const;
    const StockMovementModel& model(std::size_t row) const;

    mutable MovementBox m_movements;  // read as rows are shown
    std::shared_ptr<const MovementTimeline::Days> m_days;
    std::size_t m_size;
    mutable std::map<std::uint32_t, Loaded> m_loaded;
    mutable std::size_t m_withIds = 0;
    // The movements of the rows read last; a row's texts stand until the rows are next read.
    mutable std::map<std::size_t, std::shared_ptr<const StockMovementModel>> m_read;
};

// Laying a ledger out reads each day's entries once and keeps a byte a row; the ids are kept for
// the few days read last, as a list shows a screenful at a time.
constexpr std::size_t kDaysWithIds = 32;
constexpr std::size_t kMovementsRead = 2048;

const LedgerRows::Loaded& LedgerRows::loaded(const MovementTimeline::Day& day) const {
    auto found = m_loaded.find(day.day);
    if (found != m_loaded.end() && (!found->second.ids.empty() || found->second.lines.empty()))
        return found->second;
    std::vector<MovementBox::DayEntry> entries = m_movements.dayEntries(day.day);
    if (entries.size() > day.count) entries.resize(day.count);
    // Oldest first, then read from the end: of one millisecond, the one written last comes first.
    std::ranges::stable_sort(entries, {}, &MovementBox::DayEntry::ms);
    if (m_withIds >= kDaysWithIds) {
        for (auto& [number, kept] : m_loaded) std::vector<std::string>().swap(kept.ids);
        m_withIds = 0;
    }
    Loaded& kept = m_loaded[day.day];
    kept.ids.clear();
    kept.lines.clear();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        kept.ids.push_back(std::move(entry->id));
        kept.lines.push_back(std::uint8_t(entry->detailLines));
    }
    ++m_withIds;
    return kept;
}

const StockMovementModel& LedgerRows::model(std::size_t row) const {
    if (const auto read = m_read.find(row); read != m_read.end()) return *read->second;
    static const StockMovementModel kGone;
    const auto [day, at] = place(row);
    const std::vector<std::string>& ids = loaded(*day).ids;
    // A movement deleted since the ledger was taken reads as an empty row.
    std::shared_ptr<const StockMovementModel> movement =
        at < ids.size() ? m_movements.get(stowbox::Key(ids[at])) : nullptr;
    if (!movement) return kGone;
    if (m_read.size() >= kMovementsRead) m_read.clear();
    return *m_read.emplace(row, std::move(movement)).first->second;
}

// The movements of a search, newest first, held whole: the rows a filter picked.
class FoundRows final : public StockLedger::Rows {
public:
    explicit FoundRows(std::vector<std::shared_ptr<const StockMovementModel>> found)
        : m_found(std::move(found)) {}

    std::size_t size() const override { return m_found.size(); }
    StockMovement movement(std::size_t row) const override { return m_found[row]->toEntity(); }
    StockLedger::RowTexts texts(std::size_t row) const override { return m_found[row]->rowTexts(); }
    bool sameAs(const Rows& other) const override {
        const auto* rows = dynamic_cast<const FoundRows*>(&other);
        return rows && std::ranges::equal(rows->m_found, m_found,
                                          [](const auto& a, const auto& b) { return *a == *b; });
    }

private:
    std::vector<std::shared_ptr<const StockMovementModel>> m_found;
};

// A hold belongs to the thread that writes the boxes, which runs the compactions it held off when
// it goes: one let go on the worker is handed back to be ended there.
std::shared_ptr<stowbox::CompactionHold> holdOnThisThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return std::shared_ptr<stowbox::CompactionHold>(
        new stowbox::CompactionHold, [app](stowbox::CompactionHold* hold) {
            if (!app || QThread::currentThread() == app->thread())
                delete hold;
            else
                QMetaObject::invokeMethod(
                    app, [hold] { delete hold; }, Qt::QueuedConnection);
        });
}

StockLedger::Search LedgerRows::search() const {
    // Taken here, on the box's thread; read on the worker, compaction held off until it is done.
    std::shared_ptr<stowbox::CompactionHold> hold = holdOnThisThread();
    auto places = std::make_shared<stowbox::LazyBoxPlaces>(m_movements.movements().impl()->places());
    const std::size_t rows = m_size;
    return [hold, places, rows](const std::optional<StockMovementType>& type, const QString& query) {
        const StockLedger::Match match(type, query);
        std::vector<std::shared_ptr<const StockMovementModel>> found;
        places->visit([&](stowbox::Value&& value) {
            std::shared_ptr<StockMovementModel> movement = value.asRecord<StockMovementModel>();
            if (movement && match(movement->rowTexts())) found.push_back(std::move(movement));
        });
        std::ranges::sort(found, [](const auto& a, const auto& b) {
            return a->createdAt != b->createdAt ? a->createdAt > b->createdAt : a->id > b->id;
        });
        // What the ledger counts: a movement stored after it was taken, and so after the newest it
        // lists, is not found either.
        if (found.size() > rows) found.resize(rows);
        return StockLedger(std::make_shared<FoundRows>(std::move(found)));
    };
}

}  // namespace

MovementTimeline::MovementTimeline(MovementBox movements)
    : m_movements(std::move(movements)), m_held(std::make_shared<Held>()) {
    m_movements.index().impl()->notifier().listen(
        [held = std::weak_ptr<Held>(m_held)](const stowbox::BoxEvent& event) {
            const std::shared_ptr<Held> holder = held.lock();
            if (!holder || !holder->counts) return;
            const std::optional<std::pair<std::uint32_t, std::size_t>> count =
                MovementBox::dayCountOf(event.key, event.value ? &*event.value : nullptr);
            if (!count) return;
            if (event.value) {
                (*holder->counts)[count->first] = count->second;
            } else {
                // Counts are deleted only when the index is cleared or made again: read anew at the next
                // ledger.
                holder->counts.reset();
            }
            holder->days.reset();
        },
        // A sale rewrites a few dozen of the index's chunks and one count: only the count is heard,
        // so no chunk is copied into an event.
        [](const stowbox::Key& key) { return MovementBox::dayCountOf(key, nullptr).has_value(); });
}

StockLedger MovementTimeline::snapshot() {
    Held& held = *m_held;
    // A closed box answers with its error, as a read of it would, however much is held here.
    static_cast<void>(m_movements.length());
    if (!held.counts) {
        std::map<std::uint32_t, std::size_t> counts;
        for (const auto& [day, count] : m_movements.dayCounts()) counts.emplace(day, count);
        held.counts = std::move(counts);
        held.days.reset();
    }
    if (!held.days) {
        auto days = std::make_shared<Days>();
        days->reserve(held.counts->size());
        std::size_t rows = 0;
        for (auto day = held.counts->rbegin(); day != held.counts->rend(); ++day) {
            if (day->second == 0) continue;
            days->push_back({.day = day->first, .count = day->second, .firstRow = rows});
            rows += day->second;
        }
        held.days = std::move(days);
    }
    return StockLedger(std::make_shared<LedgerRows>(m_movements, held.days));
}

QList<StockMovement> MovementTimeline::between(std::int64_t fromMs, std::int64_t toMs) {
    QList<StockMovement> movements;
    for (const std::shared_ptr<StockMovementModel>& movement : m_movements.between(fromMs, toMs))
        movements.append(movement->toEntity());
    return movements;
}

}  // namespace morvane

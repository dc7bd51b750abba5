#include "features/inventory/data/movement_timeline.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <utility>

#include "stowbox/box/compaction_hold.h"
#include "stowbox/box/lazy_box_snapshot.h"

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
    StockLedger::RowTexts texts(std::size_t row) const override {
        const StockMovementModel& stored = model(row);
        return {.typeName = stored.type,
                .productName = stored.productName,
                .supplier = stored.supplier,
                .referenceNo = stored.referenceNo,
                .note = stored.note};
    }
    bool sameAs(const Rows& other) const override {
        const auto* rows = dynamic_cast<const LedgerRows*>(&other);
        return rows && rows->m_days == m_days;
    }
    StockLedger::Search search() const override;

private:
    const StockMovementModel& model(std::size_t row) const;
    // The day's ids newest first, as many as the ledger counts of it.
    const std::vector<std::string>& dayIds(const MovementTimeline::Day& day) const;

    mutable MovementBox m_movements;  // read as rows are shown
    std::shared_ptr<const MovementTimeline::Days> m_days;
    std::size_t m_size;
    mutable std::map<std::uint32_t, std::vector<std::string>> m_dayIds;
    // Read once: the texts a row hands out live as long as the rows.
    mutable std::map<std::size_t, std::shared_ptr<const StockMovementModel>> m_read;
};

const std::vector<std::string>& LedgerRows::dayIds(const MovementTimeline::Day& day) const {
    auto found = m_dayIds.find(day.day);
    if (found != m_dayIds.end()) return found->second;
    std::vector<std::pair<std::string, std::int64_t>> entries = m_movements.dayEntries(day.day);
    if (entries.size() > day.count) entries.resize(day.count);
    // Oldest first, then read from the end: of one millisecond, the one written last comes first.
    std::ranges::stable_sort(entries, [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<std::string> ids;
    ids.reserve(entries.size());
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        ids.push_back(std::move(entry->first));
    return m_dayIds.emplace(day.day, std::move(ids)).first->second;
}

const StockMovementModel& LedgerRows::model(std::size_t row) const {
    if (const auto read = m_read.find(row); read != m_read.end()) return *read->second;
    static const StockMovementModel kGone;
    // Days lie newest first; the day holding the row is the last whose first row is not after it.
    const auto day = std::ranges::upper_bound(*m_days, row, {}, &MovementTimeline::Day::firstRow) - 1;
    const std::vector<std::string>& ids = dayIds(*day);
    const std::size_t at = row - day->firstRow;
    // A movement deleted since the ledger was taken reads as an empty row.
    std::shared_ptr<const StockMovementModel> movement =
        at < ids.size() ? m_movements.get(stowbox::Key(ids[at])) : nullptr;
    if (!movement) return kGone;
    return *m_read.emplace(row, std::move(movement)).first->second;
}

// The movements of a search, newest first, held whole: the rows a filter picked.
class FoundRows final : public StockLedger::Rows {
public:
    explicit FoundRows(std::vector<std::shared_ptr<const StockMovementModel>> found)
        : m_found(std::move(found)) {}

    std::size_t size() const override { return m_found.size(); }
    StockMovement movement(std::size_t row) const override { return m_found[row]->toEntity(); }
    StockLedger::RowTexts texts(std::size_t row) const override {
        const StockMovementModel& stored = *m_found[row];
        return {.typeName = stored.type,
                .productName = stored.productName,
                .supplier = stored.supplier,
                .referenceNo = stored.referenceNo,
                .note = stored.note};
    }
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
    auto snapshot = std::make_shared<stowbox::LazyBoxSnapshot>(m_movements.movements().impl()->snapshot());
    const std::size_t rows = m_size;
    return [hold, snapshot, rows](const std::optional<StockMovementType>& type, const QString& query) {
        const StockLedger::Match match(type, query);
        std::vector<std::shared_ptr<const StockMovementModel>> found;
        for (std::size_t i = 0; i < snapshot->size(); ++i) {
            const std::optional<stowbox::Value> value = snapshot->read(i);
            std::shared_ptr<StockMovementModel> movement =
                value ? value->asRecord<StockMovementModel>() : nullptr;
            if (!movement) continue;
            if (match(StockLedger::RowTexts{.typeName = movement->type,
                                            .productName = movement->productName,
                                            .supplier = movement->supplier,
                                            .referenceNo = movement->referenceNo,
                                            .note = movement->note}))
                found.push_back(std::move(movement));
        }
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
            if (count && event.value) {
                (*holder->counts)[count->first] = count->second;
                holder->days.reset();
            } else if (count || event.key == stowbox::Key("ids")) {
                // A count deleted, or the index cleared or made again: read anew at the next ledger.
                if (!event.value) {
                    holder->counts.reset();
                    holder->days.reset();
                }
            }
        });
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

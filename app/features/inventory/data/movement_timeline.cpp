#include "features/inventory/data/movement_timeline.h"

#include <algorithm>
#include <utility>

namespace morvane {

namespace {

bool earlier(const std::shared_ptr<const StockMovementModel>& a, const std::shared_ptr<const StockMovementModel>& b) {
    return a->createdAt < b->createdAt;
}

// A snapshot: the first `count` of the list, read from the newest. Later movements join the list
// behind them without moving those, and a list a snapshot holds is otherwise never changed in
// place, only replaced; so the rows read only their own part of the list, never the list itself,
// and a filter may read them on another thread while the box takes new movements.
class TimelineRows final : public StockLedger::Rows {
public:
    TimelineRows(std::shared_ptr<const std::vector<std::shared_ptr<const StockMovementModel>>> byTime,
                 std::size_t count)
        : m_byTime(std::move(byTime)), m_first(m_byTime->data()), m_count(count) {}

    std::size_t size() const override { return m_count; }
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
        const auto* rows = dynamic_cast<const TimelineRows*>(&other);
        return rows && rows->m_byTime == m_byTime && rows->m_count == m_count;
    }

private:
    const StockMovementModel& model(std::size_t row) const { return *m_first[m_count - 1 - row]; }

    std::shared_ptr<const std::vector<std::shared_ptr<const StockMovementModel>>> m_byTime;  // keeps m_first
    const std::shared_ptr<const StockMovementModel>* m_first;  // oldest of the rows
    std::size_t m_count;
};

}  // namespace

MovementTimeline::MovementTimeline(stowbox::Box<StockMovementModel> movements)
    : m_movements(std::move(movements)), m_held(std::make_shared<Held>()) {
    m_movements.impl()->notifier().listen([held = std::weak_ptr<Held>(m_held),
                                           box = std::weak_ptr<stowbox::BoxImpl>(m_movements.impl())](
                                              const stowbox::BoxEvent& event) {
        const std::shared_ptr<Held> holder = held.lock();
        const std::shared_ptr<stowbox::BoxImpl> movements = box.lock();
        if (!holder || !holder->byTime || !movements) return;
        std::shared_ptr<StockMovementModel> movement =
            event.value ? event.value->asRecord<StockMovementModel>() : nullptr;
        if (movement)
            take(*holder, movements->length(), std::move(movement));
        else
            holder->byTime.reset();
    });
}

void MovementTimeline::take(Held& held, std::size_t boxLength, std::shared_ptr<const StockMovementModel> movement) {
    const bool added = boxLength > held.boxLength;
    held.boxLength = boxLength;
    Models& list = *held.byTime;
    const bool snapshotHeld = held.byTime.use_count() > 1;
    if (added && (list.empty() || !earlier(movement, list.back()))) {
        // A snapshot reads the list's storage where it stood: when it is full, a larger copy
        // takes the new movement, as a growing vector would, and the snapshot keeps the old one.
        if (snapshotHeld && list.size() == list.capacity()) {
            auto grown = std::make_shared<Models>();
            grown->reserve(2 * list.size() + 1);
            grown->assign(list.begin(), list.end());
            held.byTime = std::move(grown);
        }
        held.byTime->push_back(std::move(movement));
        return;
    }
    // Out of the common order: a snapshot may hold the list, so a copy takes the change.
    auto changed = snapshotHeld ? std::make_shared<Models>(list) : held.byTime;
    if (!added) std::erase_if(*changed, [&](const auto& kept) { return kept->id == movement->id; });
    changed->insert(std::ranges::upper_bound(*changed, movement, earlier), std::move(movement));
    held.byTime = std::move(changed);
}

const std::shared_ptr<MovementTimeline::Models>& MovementTimeline::byTime() {
    Held& held = *m_held;
    // A closed box answers with its error, as a read of it would, however much is held here.
    const std::size_t stored = m_movements.length();
    if (!held.byTime) {
        auto byTime = std::make_shared<Models>();
        for (std::shared_ptr<StockMovementModel>& movement : m_movements.values())
            if (movement) byTime->push_back(std::move(movement));
        std::ranges::stable_sort(*byTime, earlier);
        held.byTime = std::move(byTime);
        held.boxLength = stored;
    }
    return held.byTime;
}

StockLedger MovementTimeline::snapshot() {
    const std::shared_ptr<Models>& list = byTime();
    return StockLedger(std::make_shared<TimelineRows>(list, list->size()));
}

QList<StockMovement> MovementTimeline::between(std::int64_t fromMs, std::int64_t toMs) {
    const Models& list = *byTime();
    const auto at = [](const std::shared_ptr<const StockMovementModel>& movement) { return movement->createdAt; };
    const auto first = std::ranges::lower_bound(list, fromMs, {}, at);
    const auto end = std::ranges::upper_bound(list, toMs, {}, at);
    QList<StockMovement> movements;
    if (first >= end) return movements;
    movements.reserve(end - first);
    for (auto movement = end; movement != first;) movements.append((*--movement)->toEntity());
    return movements;
}

}  // namespace morvane

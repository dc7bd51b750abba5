/*
 * Answers a time range from a map ordered by creation time and bill id. The first look-up fills it
 * from the whole box; the box listener then places each written bill and drops the index on an
 * event that carries none. Both reach the index through m_held.
 */
#include "features/order/data/bills_by_time.h"

#include <limits>

namespace morvane {

void BillsByTime::Index::put(std::shared_ptr<BillModel> bill) {
    const auto earlier = timeOf.constFind(bill->id);
    // A bill whose time moved from 100 to 200 would otherwise be listed at both.
    if (earlier != timeOf.cend()) byTime.erase({*earlier, bill->id});
    timeOf.insert(bill->id, bill->createdAtMs);
    const std::pair<std::int64_t, QString> place{bill->createdAtMs, bill->id};
    byTime.insert_or_assign(place, std::move(bill));
}

BillsByTime::BillsByTime(stowbox::Box<BillModel> bills) : m_bills(std::move(bills)), m_held(std::make_shared<Held>()) {
    m_bills.impl()->notifier().listen([held = std::weak_ptr<Held>(m_held)](const stowbox::BoxEvent& event) {
        const std::shared_ptr<Held> holder = held.lock();
        if (!holder || !holder->index) return;
        std::shared_ptr<BillModel> bill = event.value ? event.value->asRecord<BillModel>() : nullptr;
        if (bill)
            holder->index->put(std::move(bill));
        else
            holder->index.reset();
    });
}

std::vector<std::shared_ptr<BillModel>> BillsByTime::between(std::int64_t fromMs, std::int64_t toMs) {
    if (!m_held->index) {
        Index built;
        for (std::shared_ptr<BillModel>& bill : m_bills.values())
            if (bill) built.put(std::move(bill));
        m_held->index = std::move(built);
    }
    std::vector<std::shared_ptr<BillModel>> found;
    // A reversed range could put first behind last, and the backward walk would never meet it.
    if (fromMs > toMs) return found;
    const auto& byTime = m_held->index->byTime;
    const auto first = byTime.lower_bound({fromMs, QString()});
    // At the largest time toMs + 1 would overflow; elsewhere it takes in every id at toMs.
    const auto last = toMs == std::numeric_limits<std::int64_t>::max() ? byTime.end()
                                                                         : byTime.lower_bound({toMs + 1, QString()});
    for (auto it = last; it != first;) found.push_back((--it)->second);
    return found;
}

}  // namespace morvane

/*
 * Follows bills as they come, change and go, and moves a running row of quantity, takings and line
 * count for each product they sold at list price. Changes gather in memory first: update turns a
 * bill's two states into lines and adds or takes them off rows that are read from the box when
 * first touched. Nothing reaches the box until write puts the rows that still count a line and
 * deletes the others. An edit over no box ends with takeEntries instead.
 */
#include "features/order/data/list_price_sales_index.h"

#include <utility>
#include <vector>

#include "core/utils/utf8_text.h"

namespace morvane {

using stowbox::Key;
using stowbox::Value;

// A stored row is [quantity, takings, lines]; anything else counts as nothing sold.
ListPriceSalesEdit::Row ListPriceSalesEdit::rowOf(const Value& value) {
    const stowbox::ValueList* parts = value.tryAs<stowbox::ValueList>();
    if (!parts || parts->size() != 3) return {};
    const auto* quantity = (*parts)[0].tryAs<double>();
    const auto* revenue = (*parts)[1].tryAs<double>();
    const auto* lines = (*parts)[2].tryAs<std::int64_t>();
    if (!quantity || !revenue || !lines) return {};
    return {.sale = {.quantity = *quantity, .revenue = *revenue}, .lines = *lines};
}

ListPriceSalesEdit::Row& ListPriceSalesEdit::row(const QString& productId) {
    std::string key = utf8Of(productId);
    // One search serves twice: it finds the row when the id is already here, and otherwise gives
    // the place the new node goes before.
    const auto found = m_changed.lower_bound(key);
    if (found != m_changed.end() && found->first == key) return found->second;
    // Read in place: the row is only parsed, never copied.
    const Value* stored = m_box ? m_box->impl()->get(Key(key)) : nullptr;
    return m_changed.emplace_hint(found, std::move(key), stored ? rowOf(*stored) : Row())->second;
}

void ListPriceSalesEdit::update(const Bill* before, const Bill* after) {
    const QList<ListPriceSaleLine> taken = before ? listPriceSaleLinesOf(*before) : QList<ListPriceSaleLine>();
    const QList<ListPriceSaleLine> added = after ? listPriceSaleLinesOf(*after) : QList<ListPriceSaleLine>();
    if (taken == added) return;
    const auto apply = [this](const ListPriceSaleLine& line, int sign) {
        Row& counted = row(line.productId);
        counted.sale.quantity += sign * line.sale.quantity;
        counted.sale.revenue += sign * line.sale.revenue;
        counted.lines += sign;
    };
    // With a stored tea row of 4, 42 and 3 lines, taking back a bill with tea lines of 2 and 1 at
    // 10 leaves 1, 12 and 1 line.
    for (const ListPriceSaleLine& line : taken) apply(line, -1);
    for (const ListPriceSaleLine& line : added) apply(line, 1);
}

void ListPriceSalesEdit::write() {
    if (m_changed.empty()) return;
    std::vector<Key> emptied;
    // The emptied ids are gathered before takeEntries, which skips such rows and clears the map
    // they are read from.
    for (const auto& [key, counted] : m_changed)
        if (counted.lines <= 0) emptied.emplace_back(key);
    stowbox::Box<Value>::Entries entries = takeEntries();
    // Already the engine's own entries: handed to it without another list of them.
    if (!entries.empty()) m_box->impl()->putAll(std::move(entries));
    if (!emptied.empty()) m_box->deleteAll(emptied);
}

stowbox::Box<Value>::Entries ListPriceSalesEdit::takeEntries() {
    stowbox::Box<Value>::Entries entries;
    entries.reserve(m_changed.size());
    for (const auto& [key, counted] : m_changed)
        if (counted.lines > 0)
            entries.emplace_back(Key(key), Value(stowbox::ValueList{Value(counted.sale.quantity),
                                                                    Value(counted.sale.revenue), Value(counted.lines)}));
    // The order matters: the map's nodes live in the pool, so they must be destroyed before its
    // memory is given back.
    m_changed.clear();
    m_nodes.release();
    return entries;
}

ListPriceSales ListPriceSalesEdit::sales(const stowbox::Box<Value>& box) {
    ListPriceSales out;
    for (const auto& [key, value] : box.toMap()) {
        if (!key.isText()) continue;
        const Row counted = rowOf(value);
        if (counted.lines > 0) out.insert(QString::fromStdString(key.asText()), counted.sale);
    }
    return out;
}

}  // namespace morvane

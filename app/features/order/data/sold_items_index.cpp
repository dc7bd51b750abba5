#include "features/order/data/sold_items_index.h"

#include <algorithm>

#include "core/utils/utf8_text.h"
#include "features/order/data/bill_id_print.h"
#include "features/order/domain/top_sellers.h"

namespace morvane {

using stowbox::Key;
using stowbox::Value;

namespace {

std::uint32_t bucketOf(const std::string& key) {
    return std::uint32_t(stableIdHash(key) % SoldItemsEdit::kBuckets);
}

}  // namespace

std::optional<SoldItemsEdit::ItemRow> SoldItemsEdit::ItemRow::of(const Value& value) {
    const stowbox::ValueList* parts = value.tryAs<stowbox::ValueList>();
    if (!parts || parts->size() != 7) return std::nullopt;
    const auto* key = (*parts)[0].tryAs<std::string>();
    const auto* productId = (*parts)[1].tryAs<std::string>();
    const auto* name = (*parts)[2].tryAs<std::string>();
    const auto* quantity = (*parts)[3].tryAs<double>();
    const auto* revenue = (*parts)[4].tryAs<double>();
    const auto* image = (*parts)[5].tryAs<std::string>();
    const auto* lines = (*parts)[6].tryAs<std::int64_t>();
    if (!key || !productId || !name || !quantity || !revenue || !image || !lines) return std::nullopt;
    return ItemRow{*key, *productId, *name, *quantity, *revenue, *image, *lines};
}

Value SoldItemsEdit::ItemRow::toValue() const {
    return stowbox::ValueList{Value(key),      Value(productId), Value(name), Value(quantity),
                              Value(revenue), Value(imagePath), Value(lines)};
}

SoldItemsEdit::Bucket& SoldItemsEdit::bucket(std::uint32_t key) {
    auto found = m_changed.find(key);
    if (found != m_changed.end()) return found->second;
    Bucket rows;
    // Read in place: the box's own value is only parsed, never copied whole.
    const Value* stored = m_box ? m_box->impl()->get(Key(key)) : nullptr;
    if (const stowbox::ValueList* list = stored ? stored->tryAs<stowbox::ValueList>() : nullptr)
        for (const Value& value : *list)
            if (std::optional<ItemRow> row = ItemRow::of(value)) rows.push_back(std::move(*row));
    return m_changed.emplace(key, std::move(rows)).first->second;
}

void SoldItemsEdit::update(const Bill* before, const Bill* after) {
    const QList<SoldLine> taken = before ? soldLinesOf(*before) : QList<SoldLine>();
    const QList<SoldLine> added = after ? soldLinesOf(*after) : QList<SoldLine>();
    if (taken == added) return;
    const auto apply = [this](const SoldLine& line, int sign) {
        const std::string key = utf8Of(line.key);
        Bucket& rows = bucket(bucketOf(key));
        auto row = std::find_if(rows.begin(), rows.end(), [&](const ItemRow& r) { return r.key == key; });
        if (row == rows.end()) {
            if (sign < 0) return;  // nothing of it was counted
            rows.push_back({.key = key});
            row = rows.end() - 1;
        }
        row->quantity += sign * line.quantity;
        row->revenue += sign * line.revenue;
        row->lines += sign;
        if (sign > 0) {
            if (!line.productId.isEmpty()) row->productId = utf8Of(line.productId);
            row->name = utf8Of(line.name);
            if (line.imagePath && !line.imagePath->trimmed().isEmpty()) row->imagePath = utf8Of(*line.imagePath);
        }
        if (row->lines <= 0) rows.erase(row);
    };
    for (const SoldLine& line : taken) apply(line, -1);
    for (const SoldLine& line : added) apply(line, 1);
}

void SoldItemsEdit::write() {
    if (m_changed.empty()) return;
    std::vector<Key> emptied;
    for (const auto& [key, rows] : m_changed)
        if (rows.empty()) emptied.emplace_back(key);
    stowbox::Box<Value>::Entries entries = takeEntries();
    if (!entries.empty()) m_box->putAll(std::move(entries));
    if (!emptied.empty()) m_box->deleteAll(emptied);
}

stowbox::Box<Value>::Entries SoldItemsEdit::takeEntries() {
    stowbox::Box<Value>::Entries entries;
    for (const auto& [key, rows] : m_changed) {
        if (rows.empty()) continue;
        stowbox::ValueList list;
        list.reserve(rows.size());
        for (const ItemRow& row : rows) list.push_back(row.toValue());
        entries.emplace_back(Key(key), Value(std::move(list)));
    }
    m_changed.clear();
    return entries;
}

QList<TopSellerRow> SoldItemsEdit::rows(const stowbox::Box<Value>& box) {
    QList<TopSellerRow> rows;
    for (const Value& value : box.values()) {
        const stowbox::ValueList* list = value.tryAs<stowbox::ValueList>();
        if (!list) continue;
        for (const Value& item : *list) {
            const std::optional<ItemRow> row = ItemRow::of(item);
            if (!row) continue;
            rows.append({.productId = QString::fromStdString(row->productId),
                         .name = QString::fromStdString(row->name),
                         .quantity = row->quantity,
                         .revenue = row->revenue,
                         .imagePath = row->imagePath.empty() ? std::nullopt
                                                             : std::optional(QString::fromStdString(row->imagePath))});
        }
    }
    return rows;
}

}  // namespace morvane

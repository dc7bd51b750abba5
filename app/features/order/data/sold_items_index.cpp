/*
 * Keeps sales totals per item in step with bills as they are added, changed or removed. update
 * turns the old and new state of a bill into sold lines, takes the old ones off and adds the new
 * ones in bucket copies held by the edit. The box stays as it was until write; takeEntries instead
 * hands the buckets to the caller. Several updates can be gathered before either call. rows reads
 * a box directly and does not see changes still waiting in an edit.
 */
#include "features/order/data/sold_items_index.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "core/utils/utf8_text.h"
#include "features/order/data/bill_id_print.h"
#include "features/order/domain/top_sellers.h"

namespace morvane {

using stowbox::Key;
using stowbox::Value;

namespace {

using stowbox::ValueList;

// Where each field lies in a stored row.
enum Field : std::size_t { kKey, kProductId, kName, kQuantity, kRevenue, kImagePath, kLines, kFieldCount };

// Gives a number from 0 to 1048575 that decides where an item's row is stored. With another hash
// or bucket count, update would miss the rows already stored and start second ones, while rows
// would still list both.
std::uint32_t bucketOf(const std::string& key) {
    return std::uint32_t(stableIdHash(key) % SoldItemsEdit::kBuckets);
}

// The fields of `value` when it is a row of the stored shape, else nullptr.
const ValueList* fieldsOf(const Value& value) {
    const ValueList* fields = value.tryAs<ValueList>();
    // The size is tested before any field is indexed. A row that passes has the exact types the
    // later as calls ask for.
    if (!fields || fields->size() != kFieldCount) return nullptr;
    const ValueList& f = *fields;
    const bool shaped = f[kKey].is<std::string>() && f[kProductId].is<std::string>() &&
                        f[kName].is<std::string>() && f[kQuantity].is<double>() && f[kRevenue].is<double>() &&
                        f[kImagePath].is<std::string>() && f[kLines].is<std::int64_t>();
    return shaped ? fields : nullptr;
}

// Needs a row that passed fieldsOf or was made in update. The reference points into that row and
// ends with it.
const std::string& textAt(const ValueList& fields, Field field) {
    return fields[field].as<std::string>();
}

// Whether `bytes` are the UTF-8 of `text`: a text of plain ASCII is compared unit by unit, without
// a conversion of its own.
bool holdsUtf8Of(const std::string& bytes, QStringView text) {
    const char16_t* units = text.utf16();
    const std::size_t size = std::size_t(text.size());
    char16_t seen = 0;
    // Or-ing the units leaves a value of 0x80 or more as soon as one unit is outside ASCII. For
    // "Tea" it is 0x54 | 0x65 | 0x61 = 0x75, so the plain comparison applies.
    for (std::size_t i = 0; i < size; ++i) seen |= units[i];
    if (seen >= 0x80) return bytes == utf8Of(text);
    if (bytes.size() != size) return false;
    for (std::size_t i = 0; i < size; ++i)
        if (units[i] != static_cast<unsigned char>(bytes[i])) return false;
    return true;
}

// A stored row mostly holds the texts its next line brings already: those are left as they are.
void setText(Value& field, QStringView text) {
    std::string& stored = field.as<std::string>();
    if (!holdsUtf8Of(stored, text)) stored = utf8Of(text);
}

}  // namespace

SoldItemsEdit::Bucket& SoldItemsEdit::bucket(std::uint32_t key) {
    // The position found is either the bucket itself or the hint for the insert below, which saves
    // a second search. Map nodes do not move, so the returned reference holds until takeEntries
    // clears the map.
    const auto found = m_changed.lower_bound(key);
    if (found != m_changed.end() && found->first == key) return found->second;
    Bucket rows;
    // Read in place: the rows of the stored shape are copied once, and written on as they are.
    const Value* stored = m_box ? m_box->impl()->get(Key(key)) : nullptr;
    if (const ValueList* list = stored ? stored->tryAs<ValueList>() : nullptr) {
        rows.reserve(list->size() + 1);  // room for the line's own row
        for (const Value& row : *list)
            if (fieldsOf(row)) rows.push_back(row);
    }
    return m_changed.emplace_hint(found, key, std::move(rows))->second;
}

void SoldItemsEdit::update(const Bill* before, const Bill* after) {
    const QList<SoldLine> taken = before ? soldLinesOf(*before) : QList<SoldLine>();
    const QList<SoldLine> added = after ? soldLinesOf(*after) : QList<SoldLine>();
    // An edit that leaves the sold lines alone touches no bucket, so write has nothing to do for
    // it.
    if (taken == added) return;
    const auto apply = [this](const SoldLine& line, int sign) {
        const std::string key = utf8Of(line.key);
        // The bucket counts as changed from here on, even if the line turns out to alter nothing.
        Bucket& rows = bucket(bucketOf(key));
        auto row = std::ranges::find_if(
            rows, [&](const Value& r) { return textAt(r.as<ValueList>(), kKey) == key; });
        if (row == rows.end()) {
            if (sign < 0) return;  // nothing of it was counted
            rows.push_back(
                ValueList{Value(key), Value(""), Value(""), Value(0.0), Value(0.0), Value(""), Value(0)});
            row = rows.end() - 1;
        }
        ValueList& fields = row->as<ValueList>();
        fields[kQuantity].as<double>() += sign * line.quantity;
        fields[kRevenue].as<double>() += sign * line.revenue;
        std::int64_t& lines = fields[kLines].as<std::int64_t>();
        lines += sign;
        // Name, product id and picture follow lines being added; taking a line off leaves them as
        // they are. An empty id or blank picture does not overwrite a known one.
        if (sign > 0) {
            if (!line.productId.isEmpty()) setText(fields[kProductId], line.productId);
            setText(fields[kName], line.name);
            if (line.imagePath && !line.imagePath->trimmed().isEmpty())
                setText(fields[kImagePath], *line.imagePath);
        }
        // The line count decides when a row goes, since sums of doubles need not return to exactly
        // 0. The erase comes last because it ends the references taken above.
        if (lines <= 0) rows.erase(row);
    };
    // Old lines go first: when they were the item's only ones, the row is erased and made anew, so
    // a picture from the old line does not linger.
    for (const SoldLine& line : taken) apply(line, -1);
    for (const SoldLine& line : added) apply(line, 1);
}

// Needs an edit made over a box once something has changed. The emptied keys are collected first,
// because takeEntries skips those buckets and then clears the map.
void SoldItemsEdit::write() {
    if (m_changed.empty()) return;
    std::vector<Key> emptied;
    for (const auto& [key, rows] : m_changed)
        if (rows.empty()) emptied.emplace_back(key);
    stowbox::Box<Value>::Entries entries = takeEntries();
    // Already the engine's own entries: handed to it without another list of them.
    if (!entries.empty()) m_box->impl()->putAll(std::move(entries));
    if (!emptied.empty()) m_box->deleteAll(emptied);
}

stowbox::Box<Value>::Entries SoldItemsEdit::takeEntries() {
    stowbox::Box<Value>::Entries entries;
    entries.reserve(m_changed.size());
    for (auto& [key, rows] : m_changed)
        if (!rows.empty())
            entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                 std::forward_as_tuple(std::move(rows)));
    // The nodes lie in the pool's memory, so they have to be destroyed before the pool gives it
    // back.
    m_changed.clear();
    m_nodes.release();
    return entries;
}

QList<TopSellerRow> SoldItemsEdit::rows(const stowbox::Box<Value>& box) {
    QList<TopSellerRow> rows;
    for (const Value& value : box.values()) {
        const stowbox::ValueList* list = value.tryAs<stowbox::ValueList>();
        if (!list) continue;
        for (const Value& item : *list) {
            const ValueList* fields = fieldsOf(item);
            if (!fields) continue;
            const std::string& imagePath = textAt(*fields, kImagePath);
            rows.append({.productId = QString::fromStdString(textAt(*fields, kProductId)),
                         .name = QString::fromStdString(textAt(*fields, kName)),
                         .quantity = (*fields)[kQuantity].as<double>(),
                         .revenue = (*fields)[kRevenue].as<double>(),
                         .imagePath = imagePath.empty() ? std::nullopt
                                                        : std::optional(QString::fromStdString(imagePath))});
        }
    }
    return rows;
}

}  // namespace morvane

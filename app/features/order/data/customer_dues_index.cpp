/*
 * Turns a change of one bill into changes of the per-customer sums, and reads those sums back. An
 * update takes the bill's old state off the record of its old key and adds the new state to the
 * record of its new key. Each step reads a whole bucket through the edit, alters one record and
 * puts the bucket back, so a second step on the same bucket sees the first. Nothing reaches the
 * box until the edit's owner writes it, while the reading side looks in the box itself.
 */
#include "features/order/data/customer_dues_index.h"

#include <algorithm>
#include <vector>

#include "features/order/data/bill_id_print.h"
#include "features/order/data/bill_lookup_index.h"

namespace morvane {

using stowbox::Key;
using stowbox::Value;

namespace {

// One match key's record: its total billed, its count of bills and its owing bills, oldest first.
struct DuesRecord {
    std::string key{};
    double totalBilled = 0;
    std::int64_t bills = 0;
    // `ids`, `dues` and `times` run side by side: index i in each is the same bill, so every
    // insert and erase must touch all three.
    stowbox::TextList ids{};
    stowbox::RealList dues{};
    stowbox::IntList times{};

    // Expects the six parts in the order `toValue` writes them; a change to one needs the same
    // change to the other. Lists of unequal length are refused because the loops index all three
    // by the length of `ids`.
    static std::optional<DuesRecord> of(const Value& value) {
        const stowbox::ValueList* parts = value.tryAs<stowbox::ValueList>();
        if (!parts || parts->size() != 6) return std::nullopt;
        const auto* key = (*parts)[0].tryAs<std::string>();
        const auto* total = (*parts)[1].tryAs<double>();
        const auto* bills = (*parts)[2].tryAs<std::int64_t>();
        const auto* ids = (*parts)[3].tryAs<stowbox::TextList>();
        const auto* dues = (*parts)[4].tryAs<stowbox::RealList>();
        const auto* times = (*parts)[5].tryAs<stowbox::IntList>();
        if (!key || !total || !bills || !ids || !dues || !times) return std::nullopt;
        if (ids->size() != dues->size() || ids->size() != times->size()) return std::nullopt;
        return DuesRecord{*key, *total, *bills, *ids, *dues, *times};
    }
    Value toValue() const {
        return stowbox::ValueList{Value(key), Value(totalBilled), Value(bills), Value(ids), Value(dues), Value(times)};
    }

    void removeOwed(const std::string& id) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] != id) continue;
            ids.erase(ids.begin() + std::ptrdiff_t(i));
            dues.erase(dues.begin() + std::ptrdiff_t(i));
            times.erase(times.begin() + std::ptrdiff_t(i));
            return;
        }
    }
    // Keeps the order by time, then by id for equal times: with a at 10, b at 20 and d at 20,
    // adding c at 20 puts it at index 2, between b and d. An id already there is not looked for,
    // so `take` calls `removeOwed` first.
    void addOwed(const std::string& id, double due, std::int64_t ms) {
        std::size_t at = 0;
        while (at < ids.size() && (times[at] < ms || (times[at] == ms && ids[at] < id))) ++at;
        ids.insert(ids.begin() + std::ptrdiff_t(at), id);
        dues.insert(dues.begin() + std::ptrdiff_t(at), due);
        times.insert(times.begin() + std::ptrdiff_t(at), ms);
    }
};

// A bucket's records; an unreadable one reads as none, which the summaries' check mends.
std::vector<DuesRecord> recordsOf(const Value* value) {
    std::vector<DuesRecord> records;
    const stowbox::ValueList* list = value ? value->tryAs<stowbox::ValueList>() : nullptr;
    if (!list) return records;
    for (const Value& item : *list)
        if (std::optional<DuesRecord> record = DuesRecord::of(item)) records.push_back(std::move(*record));
    return records;
}

// Different keys can share a bucket, which is why each record carries its own key: a hash of 5000
// falls in bucket 5000 − 4096 = 904.
Key bucketOf(const std::string& key) {
    return Key(CustomerDuesEdit::kBase + std::uint32_t(stableIdHash(key) % CustomerDuesEdit::kBuckets));
}

// The key a bill counts under; empty when it counts nowhere.
std::string countedKey(const Bill* bill) {
    if (!bill || bill->isVoided) return {};
    return mobileKeyOf(bill->customerMobile);
}

}  // namespace

void CustomerDuesEdit::update(const std::string& id, const Bill* before, const Bill* after) {
    const std::string keyBefore = countedKey(before);
    const std::string keyAfter = countedKey(after);
    if (keyBefore.empty() && keyAfter.empty()) return;
    // Equal keys are not empty here, and only a bill that is there gives a key, so both pointers
    // can be read.
    if (keyBefore == keyAfter && before->total == after->total && before->dueAmount == after->dueAmount &&
        before->createdAt == after->createdAt)
        return;
    // The old state goes first even when the key stays: taking it off after adding the new one
    // would remove the id from the owing list again.
    if (!keyBefore.empty()) take(keyBefore, id, *before, -1);
    if (!keyAfter.empty()) take(keyAfter, id, *after, 1);
}

void CustomerDuesEdit::take(const std::string& key, const std::string& id, const Bill& bill, double sign) {
    const Key bucket = bucketOf(key);
    std::vector<DuesRecord> records = recordsOf(m_edit.find(bucket));
    auto record = std::find_if(records.begin(), records.end(), [&](const DuesRecord& r) { return r.key == key; });
    if (record == records.end()) {
        if (sign < 0) return;  // nothing of it was counted
        records.push_back({.key = key});
        record = records.end() - 1;
    }
    // For a bill whose total goes from 100 to 80 the two calls add −100, then 80, and the count
    // goes down and up by one.
    record->totalBilled += sign * bill.total;
    record->bills += sign < 0 ? -1 : 1;
    record->removeOwed(id);
    if (sign > 0 && bill.dueAmount != 0) record->addOwed(id, bill.dueAmount, bill.createdAt.toMSecsSinceEpoch());
    // A record goes with its last bill, and any rounding left in its total goes with it.
    if (record->bills <= 0) records.erase(record);

    stowbox::ValueList list;
    for (const DuesRecord& kept : records) list.push_back(kept.toValue());
    m_edit.put(bucket, Value(std::move(list)));
}

CustomerBillDues CustomerDuesEdit::duesOf(const stowbox::LazyBox<Value>& box, const QString& mobile) {
    CustomerBillDues dues;
    const std::string key = mobileKeyOf(mobile);
    if (key.empty()) return dues;
    const std::optional<Value> value = box.get(bucketOf(key));
    for (const DuesRecord& record : recordsOf(value ? &*value : nullptr)) {
        if (record.key != key) continue;
        dues.totalBilled = record.totalBilled;
        for (std::size_t i = 0; i < record.ids.size(); ++i)
            dues.owed.append({QString::fromStdString(record.ids[i]), record.dues[i], record.times[i]});
    }
    return dues;
}

}  // namespace morvane

/*
 * Keeps the look-ups in step with one bill at a time and answers searches from them. `update`
 * compares the bill before and after, puts changed number buckets into the edit at once and
 * gathers mobile changes in `m_mobiles`, which reach the edit only through `stage`, so that call
 * must follow the updates. The two static searches read the box itself, not the edit, and find
 * their entries by the same hashes. Different numbers or mobiles can share a bucket, so each entry
 * is also matched on its full key.
 */
#include "features/order/data/bill_lookup_index.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/utils/phone_number.h"
#include "core/utils/utf8_text.h"
#include "features/order/data/bill_id_print.h"
#include "features/order/domain/bill_code.h"

namespace morvane {

using stowbox::Key;
using stowbox::Value;

namespace {

// Numbers are filed and compared in this form; `idsNumbered` expects its argument normalised
// already and does not repeat the step.
std::string numberKeyOf(const QString& billNo) {
    return utf8Of(normalizeBillCode(billNo));
}

// A hash of 20000 gives 20000 % 16384 = 3616, hence the key 2^30 + 3616. With another bucket
// count, numbers already stored would be sought in the wrong buckets.
std::uint32_t numberBucket(const std::string& number) {
    return BillLookupEdit::kNumberBase + std::uint32_t(stableIdHash(number) % BillLookupEdit::kNumberBuckets);
}

std::uint32_t mobileGroup(const std::string& key) {
    return std::uint32_t(stableIdHash(key) % BillLookupEdit::kMobileBuckets);
}

// A stored number bucket's two lists where they lie; none for a value of another shape.
struct BucketLists {
    // Both point into the value given to `of` and are valid only as long as it is.
    const stowbox::TextList* numbers;
    const stowbox::TextList* ids;

    static std::optional<BucketLists> of(const Value* value) {
        const stowbox::ValueList* parts = value ? value->tryAs<stowbox::ValueList>() : nullptr;
        if (!parts || parts->size() != 2) return std::nullopt;
        const auto* numbers = (*parts)[0].tryAs<stowbox::TextList>();
        const auto* ids = (*parts)[1].tryAs<stowbox::TextList>();
        // Equal lengths let callers use one position for both lists.
        if (!numbers || !ids || numbers->size() != ids->size()) return std::nullopt;
        return BucketLists{numbers, ids};
    }
};

// A number bucket: numbers and ids side by side.
struct NumberBucket {
    stowbox::TextList numbers;
    stowbox::TextList ids;

    // Copies the lists, so changes stay out of the stored value until it is put back. A missing or
    // misshapen value gives an empty bucket.
    static NumberBucket of(const Value* value) {
        NumberBucket bucket;
        if (const std::optional<BucketLists> lists = BucketLists::of(value)) {
            bucket.numbers = *lists->numbers;
            bucket.ids = *lists->ids;
        }
        return bucket;
    }
    // Hands both lists over to the value, which a list made from braces would copy.
    Value toValue() && {
        stowbox::ValueList parts;
        parts.reserve(2);
        parts.emplace_back(std::move(numbers));
        parts.emplace_back(std::move(ids));
        return parts;
    }
};

}  // namespace

std::string mobileKeyOf(const QString& mobile) {
    return utf8Of(PhoneNumber::key(mobile));
}

void BillLookupEdit::update(const std::string& id, const Bill* before, const Bill* after) {
    // A bill answers to its number and, once the shop's series renamed it, to the one it was
    // printed with.
    const auto numbersOf = [](const Bill* bill) {
        std::vector<std::string> numbers;
        if (!bill) return numbers;
        for (const QString* number : {&bill->billNo, &bill->provisionalNo}) {
            std::string key = numberKeyOf(*number);
            // A bill whose two numbers normalise alike is listed once, and an empty number not at
            // all.
            if (!key.empty() && std::ranges::find(numbers, key) == numbers.end()) numbers.push_back(std::move(key));
        }
        return numbers;
    };
    const std::vector<std::string> numbersBefore = numbersOf(before);
    const std::vector<std::string> numbersAfter = numbersOf(after);
    if (numbersBefore != numbersAfter || !before || !after) {
        // Removal comes first because a number can be in both lists: when P-7 is renamed INV-12,
        // P-7 stays as the provisional number and must be there again at the end.
        for (const std::string& number : numbersBefore) removeNumber(number, id);
        for (const std::string& number : numbersAfter) addNumber(number, id);
    }

    const std::string mobileBefore = before ? mobileKeyOf(before->customerMobile) : std::string();
    const std::string mobileAfter = after ? mobileKeyOf(after->customerMobile) : std::string();
    const std::int64_t msBefore = before ? before->createdAt.toMSecsSinceEpoch() : 0;
    const std::int64_t msAfter = after ? after->createdAt.toMSecsSinceEpoch() : 0;
    // The entry holds the time as well as the mobile, so a change of either rewrites it, while
    // other edits leave the list alone.
    if (before && after && mobileBefore == mobileAfter && msBefore == msAfter) return;
    if (!mobileBefore.empty())
        m_mobiles.keepOnly(mobileGroup(mobileBefore), [&](const std::string& other, std::int64_t) { return other != id; });
    if (!mobileAfter.empty()) m_mobiles.add(mobileGroup(mobileAfter), id, msAfter, mobileAfter);
}

void BillLookupEdit::addNumber(const std::string& number, const std::string& id) {
    const Key key(numberBucket(number));
    NumberBucket bucket = NumberBucket::of(m_edit.find(key));
    // Taking in the same pair again changes nothing; the same number under another id is a
    // separate entry.
    for (std::size_t i = 0; i < bucket.ids.size(); ++i)
        if (bucket.ids[i] == id && bucket.numbers[i] == number) return;
    bucket.numbers.push_back(number);
    bucket.ids.push_back(id);
    m_edit.put(key, std::move(bucket).toValue());
}

void BillLookupEdit::removeNumber(const std::string& number, const std::string& id) {
    const Key key(numberBucket(number));
    if (!m_edit.contains(key)) return;
    NumberBucket bucket = NumberBucket::of(m_edit.find(key));
    NumberBucket kept;
    for (std::size_t i = 0; i < bucket.ids.size(); ++i) {
        if (bucket.ids[i] == id && bucket.numbers[i] == number) continue;
        kept.numbers.push_back(std::move(bucket.numbers[i]));
        kept.ids.push_back(std::move(bucket.ids[i]));
    }
    // Moving the strings out leaves the length of `bucket.ids` as it was, so a difference means a
    // pair was dropped. A bucket that loses its last pair stays as two empty lists.
    if (kept.ids.size() != bucket.ids.size()) m_edit.put(key, std::move(kept).toValue());
}

std::vector<std::string> BillLookupEdit::idsNumbered(const stowbox::LazyBox<Value>& box, const QString& normalizedNo) {
    const std::string number = utf8Of(normalizedNo);
    std::vector<std::string> ids;
    if (number.empty()) return ids;
    // `lists` points into `value`, which therefore has to live until the loop ends.
    const std::optional<Value> value = box.get(Key(numberBucket(number)));
    // Read where it lies: a bucket holds other bills' numbers beside the one asked for.
    const std::optional<BucketLists> lists = BucketLists::of(value ? &*value : nullptr);
    if (!lists) return ids;
    for (std::size_t i = 0; i < lists->ids->size(); ++i)
        if ((*lists->numbers)[i] == number) ids.push_back((*lists->ids)[i]);
    return ids;
}

std::vector<IdAt> BillLookupEdit::idsOfMobile(const stowbox::LazyBox<Value>& box, const QString& mobile) {
    const std::string key = mobileKeyOf(mobile);
    std::vector<IdAt> found;
    if (key.empty()) return found;
    const std::uint32_t first = ChunkedIdLists::firstChunkOf(kMobileBase, mobileGroup(key));
    // Visits the whole span of the group's chunks, as the mobile's entries may lie in any of them.
    ChunkedIdLists::visit(box, first, first + (ChunkedIdLists::kChunksPerGroup - 1), [&](const IdChunk& chunk) {
        // Entries without a tag are passed over. `times` is read at the same position, so it must
        // be as long as `ids`.
        for (std::size_t i = 0; i < chunk.ids.size(); ++i)
            if (i < chunk.tags.size() && chunk.tags[i] == key) found.push_back({chunk.ids[i], chunk.times[i]});
    });
    return found;
}

}  // namespace morvane

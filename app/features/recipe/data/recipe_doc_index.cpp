/*
 * Derives small entries from the recipe documents and keeps them in a box, so that lookups by day,
 * bill, recipe or ingredient need not walk the documents. Entries come about in two ways: change()
 * moves those of single documents from their old fields to their new ones, while
 * RecipeDocIndexDraft gathers all documents in memory and hands finished entries to rebuild() or
 * to a caller in slices. Both build their keys with the same helpers, so that either finds what
 * the other wrote. The check entry tells whether the index matches the documents. A caller runs
 * change() before writing documents, and settleConsumed() afterwards when rewritesConsumption()
 * says so.
 */
#include "features/recipe/data/recipe_doc_index.h"

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "features/order/data/chunked_id_lists.h"
#include "features/order/data/kept_box_edit.h"

namespace morvane {

using stowbox::Key;
using stowbox::Value;

namespace {

constexpr std::int64_t kDayMs = 86'400'000;
// The quotient less one keeps (kLastDay + 1) * kChunksPerGroup within 32 bits, so a full group of
// chunk numbers fits even for the last day.
constexpr std::uint32_t kLastDay =
    std::numeric_limits<std::uint32_t>::max() / ChunkedIdLists::kChunksPerGroup - 1;
constexpr const char* kCheckKey = "check";
constexpr const char* kHeldKey = "held";
constexpr const char* kConsumedKey = "consumed";
constexpr std::string_view kBillPrefix = "bill:";
constexpr std::string_view kRecipePrefix = "recipe:";

// The days before 1970 and after the last one the keys can hold share the first and the last.
std::uint32_t dayOf(std::int64_t ms) {
    // Caught before the division, as the cast to unsigned would turn a day of -1 into the largest
    // day there is. From there 86'399'999 is still day 0 and 86'400'000 is day 1.
    if (ms < 0) return 0;
    return std::uint32_t(std::min<std::int64_t>(ms / kDayMs, kLastDay));
}

bool consumption(const std::optional<RecipeDocIndexFields>& fields) {
    return fields && fields->kind == "consumption";
}
// The recipe a consumption or a batch names; empty for every other document.
std::string recipeOf(const std::optional<RecipeDocIndexFields>& fields) {
    // A consumption or batch with an empty recipeId gives the same empty text, which callers take
    // as "counts towards no recipe".
    if (!fields || (fields->kind != "consumption" && fields->kind != "batch")) return {};
    return fields->recipeId;
}

// A bill or recipe id from another device may be longer than a key holds: such ids share a key by
// their hash, and readers check every document they are led to.
std::string textKeyText(std::string_view prefix, const std::string& id) {
    // Lengths are in bytes. Whoever writes or looks up a bill or recipe entry has to come through
    // here, or a long id would be sought under a key it was not stored under.
    if (prefix.size() + id.size() <= Key::kMaxTextKeyBytes) return std::string(prefix) + id;
    return std::string(prefix) + "#" + std::to_string(stableIdHash(id));
}
Key textKey(std::string_view prefix, const std::string& id) { return Key(textKeyText(prefix, id)); }

// A missing check is that of an index that has taken in nothing; one that does not read agrees
// with no box.
BillIdPrint storedPrint(const stowbox::LazyBox<Value>& box) {
    const std::optional<Value> value = box.get(kCheckKey);
    if (!value) return {};
    const stowbox::IntList* pair = value->tryAs<stowbox::IntList>();
    if (!pair || pair->size() != 2) return {.count = -1};
    return {.count = (*pair)[0], .hashes = std::uint64_t((*pair)[1])};
}

Value checkValue(const BillIdPrint& print) {
    // The hashes go in as a signed integer of the same 64 bits, and storedPrint casts them back,
    // so values above the signed range survive the round trip.
    return stowbox::IntList{print.count, std::int64_t(print.hashes)};
}

std::int64_t countIn(const Value* value) {
    const std::int64_t* count = value ? value->tryAs<std::int64_t>() : nullptr;
    return count ? *count : 0;
}

// What a document consumed, counted in (`sign` 1) or taken back out (-1); a reversal counts
// against its sale.
void takeConsumed(QList<RecipeDocIndex::ConsumedTotal>& totals, const ConsumptionPeek& doc, double sign) {
    if (!doc.consumption) return;
    // A reversal flips the direction: counted in (1) it subtracts, and taken back out (-1) it adds
    // again what it had subtracted.
    const double way = doc.reversal ? -sign : sign;
    // The last argument follows `sign` and not `way`: a reversal being counted in still names the
    // unit, although its quantities are subtracted.
    for (const ConsumptionItem& item : doc.items) RecipeDocIndex::countConsumed(totals, item, way, sign > 0);
}

// Of a consumption change: its document as stored taken out, as written counted in.
void takeConsumedChange(QList<RecipeDocIndex::ConsumedTotal>& totals, const RecipeDocIndex::DocChange& change) {
    // The stored version leaves before the written one enters, so a rewrite from 5 to 3 moves the
    // total by -5 + 3 = -2. For a new document only the second step applies, for a deleted one
    // only the first.
    if (change.oldConsumed && change.existed) takeConsumed(totals, *change.oldConsumed, -1);
    if (change.nowConsumed) takeConsumed(totals, *change.nowConsumed, 1);
}

// The kept consumption totals: whether they are in doubt, and each ingredient's in the order
// ingredients were first consumed.
struct ConsumedRecord {
    bool inDoubt = false;
    QList<RecipeDocIndex::ConsumedTotal> totals;

    // Reads the layout toValue() writes: a list of the doubt flag and the rows, each row being id,
    // quantity, cost and unit. One cell of another type rejects the whole record, since totals
    // missing a row would pass for complete ones.
    static std::optional<ConsumedRecord> of(const Value* value) {
        const stowbox::ValueList* parts = value ? value->tryAs<stowbox::ValueList>() : nullptr;
        if (!parts || parts->size() != 2) return std::nullopt;
        const bool* doubt = (*parts)[0].tryAs<bool>();
        const stowbox::ValueList* rows = (*parts)[1].tryAs<stowbox::ValueList>();
        if (!doubt || !rows) return std::nullopt;
        ConsumedRecord record{.inDoubt = *doubt, .totals = {}};
        for (const Value& row : *rows) {
            const stowbox::ValueList* cells = row.tryAs<stowbox::ValueList>();
            if (!cells || cells->size() != 4) return std::nullopt;
            const auto* id = (*cells)[0].tryAs<std::string>();
            const auto* qty = (*cells)[1].tryAs<double>();
            const auto* cost = (*cells)[2].tryAs<double>();
            const auto* unit = (*cells)[3].tryAs<std::string>();
            if (!id || !qty || !cost || !unit) return std::nullopt;
            record.totals.append({QString::fromStdString(*id), *qty, *cost, QString::fromStdString(*unit)});
        }
        return record;
    }
    Value toValue() const {
        stowbox::ValueList rows;
        for (const RecipeDocIndex::ConsumedTotal& total : totals)
            rows.push_back(stowbox::ValueList{Value(total.ingredientId.toStdString()), Value(total.qty),
                                              Value(total.cost), Value(total.unit.toStdString())});
        return stowbox::ValueList{Value(inDoubt), Value(std::move(rows))};
    }

    void take(const ConsumptionPeek& doc, double sign) { takeConsumed(totals, doc, sign); }
};

// Deletions and new documents are left out, because they alter the set of keys and so show in the
// check. A stored consumption rewritten as another kind does count. The answer depends on the
// caller having filled `oldConsumed`.
bool rewritesStoredConsumption(const RecipeDocIndex::DocChange& change) {
    return change.existed && change.now && change.oldConsumed && change.oldConsumed->consumption;
}

// Stages in `edit` and `days` what one document's change does to the held, bill, recipe and day
// entries, and follows its key in `print`. Nothing is written here; change() does that once for
// all its documents.
void moveEntries(KeptBoxEdit& edit, ChunkedIdLists& days, BillIdPrint& print, const RecipeDocIndex::DocChange& change) {
    // The names bind by position, not by name. `old` and `now` share a type, as do `oldConsumed`
    // and `nowConsumed`, so swapping such members in DocChange would still compile and reverse the
    // meaning here.
    const auto& [key, existed, old, now, oldConsumed, nowConsumed] = change;
    // The print covers keys, not contents: a document written again under its key leaves it as it
    // was.
    if (!existed && now) print.add(key);
    if (existed && !now) print.remove(key);

    const bool wasHeld = old && isHeldRecipeKind(old->kind);
    const bool isHeld = now && isHeldRecipeKind(now->kind);
    if (wasHeld != isHeld) {
        const Value* value = edit.find(kHeldKey);
        const stowbox::TextList* list = value ? value->tryAs<stowbox::TextList>() : nullptr;
        stowbox::TextList keys = list ? *list : stowbox::TextList{};
        // Erasing first keeps the key from standing twice when the list already holds it, and
        // serves as the whole removal when the document is no longer held.
        std::erase(keys, key);
        if (isHeld) keys.push_back(key);
        edit.put(kHeldKey, Value(std::move(keys)));
    }

    // A new time alone does not touch the bill's list, whose readers in billEntries() take only
    // ids and tags from it. A change of bill or of client transaction takes the old entry out and
    // adds a new one.
    const bool sameBillEntry = consumption(old) && consumption(now) && old->sourceId == now->sourceId &&
                               old->clientTransactionId == now->clientTransactionId;
    if (consumption(old) && !sameBillEntry) {
        const Key bill = textKey(kBillPrefix, old->sourceId);
        IdChunk chunk = IdChunk::of(edit.find(bill));
        if (chunk.keepOnly([&key](const std::string& id, std::int64_t) { return id != key; }))
            edit.put(bill, chunk.toValue());
    }
    if (consumption(now) && !sameBillEntry) {
        const Key bill = textKey(kBillPrefix, now->sourceId);
        IdChunk chunk = IdChunk::of(edit.find(bill));
        chunk.add(key, now->updatedAtMs, now->clientTransactionId);
        edit.put(bill, chunk.toValue());
    }

    const std::string oldRecipe = recipeOf(old);
    const std::string newRecipe = recipeOf(now);
    // A rewrite naming the same recipe changes no count. Going from R1 to R2 takes one from R1 and
    // gives one to R2; a deletion only takes one away.
    if (oldRecipe != newRecipe) {
        const auto count = [&edit](const std::string& recipe, std::int64_t by) {
            const Key entry = textKey(kRecipePrefix, recipe);
            // Held at zero, since a missing or unreadable entry counts as 0. Were it to fall to
            // -1, the next document naming the recipe would bring it to 0 and referenced() would
            // deny it.
            edit.put(entry, Value(std::max<std::int64_t>(0, countIn(edit.find(entry)) + by)));
        };
        if (!oldRecipe.empty()) count(oldRecipe, -1);
        if (!newRecipe.empty()) count(newRecipe, +1);
    }

    // Lists are only added to: a deletion adds nothing, and an unchanged time is already listed.
    // Without readable old fields the document is listed anew, as its earlier time is unknown.
    if (now && (!old || old->updatedAtMs != now->updatedAtMs))
        days.add(dayOf(now->updatedAtMs), key, now->updatedAtMs);
}

}  // namespace

bool RecipeDocIndex::agreesWith(const BillIdPrint& docs) const { return storedPrint(m_box) == docs; }

void RecipeDocIndex::rebuild(RecipeDocIndexDraft& draft, const BillIdPrint& docs) {
    // Emptying comes first and takes the check along, so a stop before putAll() leaves an index
    // that does not claim the documents it has lost.
    m_box.clear();
    // The largest count drains the draft in one call, so it has nothing left to hand over
    // afterwards.
    stowbox::LazyBox<Value>::Entries entries = draft.takeEntries(std::numeric_limits<std::size_t>::max());
    entries.emplace_back(Key(kCheckKey), checkValue(docs));
    m_box.putAll(std::move(entries));
}

void RecipeDocIndex::markToBeMade() {
    // A count of -1 is one no set of keys can have, so agreesWith() fails for any real count. The
    // other entries stay in the box; only the check is replaced.
    m_box.put(Key(kCheckKey), checkValue({.count = -1}));
    m_box.flush();
}

// The order matters: change() carries the check on from whatever is stored, which after
// markToBeMade() starts at -1, so the check of `docs` has to be put after it. The totals can be
// settled at once because these documents are already in the box.
void RecipeDocIndex::settleMade(const std::vector<DocChange>& changes, const BillIdPrint& docs) {
    if (!changes.empty()) change(changes);
    if (rewritesConsumption(changes)) settleConsumed();
    m_box.put(Key(kCheckKey), checkValue(docs));
    m_box.flush();
}

std::vector<std::string> RecipeDocIndex::heldKeys() const {
    const std::optional<Value> value = m_box.get(kHeldKey);
    const stowbox::TextList* keys = value ? value->tryAs<stowbox::TextList>() : nullptr;
    return keys ? *keys : std::vector<std::string>{};
}

std::vector<RecipeDocIndex::BillEntry> RecipeDocIndex::billEntries(const std::string& billId) const {
    const std::optional<Value> value = m_box.get(textKey(kBillPrefix, billId));
    const IdChunk chunk = IdChunk::of(value ? &*value : nullptr);
    std::vector<BillEntry> entries;
    entries.reserve(chunk.ids.size());
    // A chunk may hold fewer tags than ids; the entries beyond its tags get an empty client
    // transaction.
    for (std::size_t i = 0; i < chunk.ids.size(); ++i)
        entries.push_back({chunk.ids[i], i < chunk.tags.size() ? chunk.tags[i] : std::string()});
    return entries;
}

// For an id too long for a key, a true may stem from another recipe with the same hash; a missing
// entry reads as zero.
bool RecipeDocIndex::referenced(const std::string& recipeId) const {
    const std::optional<Value> value = m_box.get(textKey(kRecipePrefix, recipeId));
    return countIn(value ? &*value : nullptr) > 0;
}

std::vector<std::string> RecipeDocIndex::changedSince(std::int64_t sinceMs, std::int64_t untilMs) const {
    // Gathers the latest time of each key, as a document changed several times is listed under
    // several days. The visit starts at the first chunk of the day of `sinceMs`, so earlier
    // entries of that same day still have to be skipped one by one.
    std::unordered_map<std::string, std::int64_t> latest;
    ChunkedIdLists::visit(m_box, ChunkedIdLists::firstChunkOf(0, dayOf(sinceMs)),
                          std::numeric_limits<std::uint32_t>::max(), [&](const IdChunk& chunk) {
                              for (std::size_t i = 0; i < chunk.ids.size(); ++i) {
                                  if (chunk.times[i] < sinceMs) continue;
                                  std::int64_t& time = latest[chunk.ids[i]];
                                  time = std::max(time, chunk.times[i]);
                              }
                          });
    std::vector<std::pair<std::int64_t, std::string>> ordered;
    ordered.reserve(latest.size());
    for (auto& [key, time] : latest)
        if (time <= untilMs) ordered.emplace_back(time, key);
    // Pairs compare by time and then by key, so documents of the same time come in a fixed order
    // despite the unordered map.
    std::sort(ordered.begin(), ordered.end());
    std::vector<std::string> keys;
    keys.reserve(ordered.size());
    for (auto& [time, key] : ordered) keys.push_back(std::move(key));
    return keys;
}

std::optional<QList<RecipeDocIndex::ConsumedTotal>> RecipeDocIndex::consumed() const {
    const std::optional<Value> value = m_box.get(kConsumedKey);
    std::optional<ConsumedRecord> record = ConsumedRecord::of(value ? &*value : nullptr);
    if (!record || record->inDoubt) return std::nullopt;
    return std::move(record->totals);
}

void RecipeDocIndex::keepConsumed(const QList<ConsumedTotal>& totals) {
    m_box.put(Key(kConsumedKey), ConsumedRecord{.inDoubt = false, .totals = totals}.toValue());
}

void RecipeDocIndex::countConsumed(QList<ConsumedTotal>& totals, const ConsumptionItem& item, double way,
                                   bool countedIn) {
    auto total = std::find_if(totals.begin(), totals.end(),
                              [&](const ConsumedTotal& t) { return t.ingredientId == item.ingredientId; });
    if (total == totals.end()) {
        totals.append({.ingredientId = item.ingredientId, .qty = 0, .cost = 0, .unit = item.unit});
        // Looked up again because append() may move the list's storage and leave the earlier
        // iterator dangling. The new row starts at zero, and the additions below fill it like an
        // existing one.
        total = totals.end() - 1;
    }
    total->qty += item.qty * way;
    total->cost += item.cost * way;
    if (countedIn) total->unit = item.unit;
}

void RecipeDocIndex::settleConsumed() {
    const std::optional<Value> value = m_box.get(kConsumedKey);
    std::optional<ConsumedRecord> record = ConsumedRecord::of(value ? &*value : nullptr);
    // Does nothing for totals that are absent, unreadable or already settled, so calling it more
    // than once costs no further write.
    if (!record || !record->inDoubt) return;
    record->inDoubt = false;
    m_box.put(Key(kConsumedKey), record->toValue());
}

bool RecipeDocIndex::rewritesConsumption(const std::vector<DocChange>& changes) {
    return std::ranges::any_of(changes, [](const DocChange& change) { return rewritesStoredConsumption(change); });
}

// Collects the entries of all changes in one edit and writes them together with the new check.
// `stored` is kept beside the running `print` to tell at the end whether the set of keys has
// changed.
void RecipeDocIndex::change(const std::vector<DocChange>& changes) {
    KeptBoxEdit edit(m_box);
    ChunkedIdLists days(edit, 0);
    const BillIdPrint stored = storedPrint(m_box);
    BillIdPrint print = stored;
    for (const DocChange& each : changes) moveEntries(edit, days, print, each);
    // Kept totals follow every change in the same append. A new or deleted document that a stop
    // keeps from the box shows in the check, which makes everything again; a stored one written
    // again does not, so the totals stand in doubt until the caller says the write landed.
    if (std::optional<ConsumedRecord> record = ConsumedRecord::of(edit.find(kConsumedKey))) {
        bool changed = false;
        for (const DocChange& each : changes) {
            // The record is written again only if a consumption is involved, so a batch of other
            // documents leaves it untouched.
            changed = changed || (each.oldConsumed && each.oldConsumed->consumption && each.existed) ||
                      (each.nowConsumed && each.nowConsumed->consumption);
            takeConsumedChange(record->totals, each);
            // The doubt is only ever raised here. One left by an earlier rewrite stays through
            // later changes until settleConsumed() clears it or keepConsumed() replaces the
            // record.
            if (rewritesStoredConsumption(each)) record->inDoubt = true;
        }
        if (changed) edit.put(kConsumedKey, record->toValue());
    }
    // The day entries gathered by moveEntries() must be in the edit before it is asked whether
    // anything is pending.
    days.stage();
    // Both tests are needed: deleting a document whose fields could not be read may stage no entry
    // at all, yet its key has left the print and the check must follow.
    if (!edit.pending() && print == stored) return;
    edit.write(std::pair{Key(kCheckKey), checkValue(print)});
}

RecipeDocIndexDraft::RecipeDocIndexDraft() = default;

// An empty result does not mean failure: it also stands for documents indexed but not of a held
// kind. A value that cannot be read gets no number and no entries, though the `docs` given to
// rebuild() still counts its key.
std::optional<nlohmann::ordered_json> RecipeDocIndexDraft::take(const std::string& key, const Value& value) {
    const std::string* text = value.tryAs<std::string>();
    if (!text) return std::nullopt;
    // Most are consumption and audit entries, of which only the few indexed fields and the
    // consumed items are read from the text; held kinds and irregular texts are decoded whole.
    std::optional<PeekedRecipeDoc> peeked = peekOrDecodeRecipeDoc(*text, value);
    if (!peeked) return std::nullopt;
    const std::optional<RecipeDocIndexFields> fields = std::move(peeked->fields);
    std::optional<nlohmann::ordered_json>& doc = peeked->doc;
    if (fields->kind == "consumption") {
        // The quick reading is tried only when the document is not decoded yet; if it gives
        // nothing, the whole document is decoded so that its items are not missing from the
        // totals.
        std::optional<ConsumptionPeek> consumed = doc ? std::nullopt : peekConsumption(*text);
        if (!consumed) {
            if (!doc) doc = decodeRecipeDoc(value);
            if (doc) consumed = consumptionOf(*doc);
        }
        if (consumed) takeConsumed(m_consumed, *consumed, 1);
    }
    // The number is the document's place in both m_keys and m_times, so each key added needs
    // exactly one time pushed, with no return in between.
    const std::uint32_t number = m_keys.add(key);
    m_times.push_back(fields->updatedAtMs);
    if (isHeldRecipeKind(fields->kind)) m_held.push_back(number);
    if (fields->kind == "consumption") {
        const auto [found, added] =
            m_billNumbers.try_emplace(textKeyText(kBillPrefix, fields->sourceId), std::uint32_t(m_billKeys.size()));
        // Pointers to the map's keys stay valid when it grows, as a rehash moves no elements. The
        // key has to be listed before billEntry() below, which looks it up by number.
        if (added) m_billKeys.push_back(&found->first);
        m_bills.push_back(billEntry(found->second, number, fields->sourceId, fields->clientTransactionId));
    }
    if (const std::string recipe = recipeOf(fields); !recipe.empty()) ++m_recipes[textKeyText(kRecipePrefix, recipe)];
    // The kind is asked again because a consumption may have been decoded above just to read its
    // items; that one is not handed back.
    if (doc && isHeldRecipeKind(fields->kind)) return doc;
    return std::nullopt;
}

std::uint32_t RecipeDocIndexDraft::tagPart(std::string_view part) {
    // Finds a known part without building a string for it. A new part gets the current size of
    // m_tagParts as its number, which is where its pointer then lands.
    if (const auto known = m_tagPartNumbers.find(part); known != m_tagPartNumbers.end()) return known->second;
    const auto added = m_tagPartNumbers.emplace(std::string(part), std::uint32_t(m_tagParts.size())).first;
    m_tagParts.push_back(&added->first);
    return added->second;
}

// For the bill "B7" the tag "SALE:B7:x:5:4" is kept as the numbers of "SALE:" and ":x:5:4", and
// tagOf() puts "B7" back between them. A key holding the id whole is told by its length, prefix
// plus id.
RecipeDocIndexDraft::BillEntry RecipeDocIndexDraft::billEntry(std::uint32_t bill, std::uint32_t doc,
                                                              const std::string& billId, const std::string& tag) {
    // Cut at the bill only where the bill's key names it whole, so that the tag comes back from the
    // key; a bill named twice is cut at its first, and the tail holds the second.
    const std::string& billKey = *m_billKeys[bill];
    const std::size_t at = billId.empty() ? std::string::npos : tag.find(billId);
    if (at == std::string::npos || billKey.size() != kBillPrefix.size() + billId.size())
        return {.bill = bill, .doc = doc, .tagHead = kWholeTag, .tagTail = m_wholeTags.add(tag)};
    const std::string_view text(tag);
    return {.bill = bill,
            .doc = doc,
            .tagHead = tagPart(text.substr(0, at)),
            .tagTail = tagPart(text.substr(at + billId.size()))};
}

// The reverse of billEntry(): the bill's id is read from its key behind the prefix, which works
// because entries under a hashed key were kept whole.
std::string RecipeDocIndexDraft::tagOf(const BillEntry& entry) const {
    if (entry.tagHead == kWholeTag) return m_wholeTags.at(entry.tagTail);
    const std::string_view bill = std::string_view(*m_billKeys[entry.bill]).substr(kBillPrefix.size());
    std::string tag = *m_tagParts[entry.tagHead];
    tag.append(bill).append(*m_tagParts[entry.tagTail]);
    return tag;
}

void RecipeDocIndexDraft::stage() {
    // Runs once, as the counters of what was handed over point into these orders. Documents taken
    // in after it would be missing from both, so every take() has to come first.
    if (m_staged) return;
    m_staged = true;
    m_byDay.resize(m_times.size());
    std::iota(m_byDay.begin(), m_byDay.end(), std::uint32_t(0));
    std::ranges::stable_sort(m_byDay, {}, [this](std::uint32_t doc) { return dayOf(m_times[doc]); });
    std::vector<std::uint32_t> byKey(m_billKeys.size());
    std::iota(byKey.begin(), byKey.end(), std::uint32_t(0));
    std::ranges::sort(byKey, {}, [this](std::uint32_t bill) -> const std::string& { return *m_billKeys[bill]; });
    // Turns the sorted order round so that bills compare by number rather than text. With bills 0,
    // 1, 2 keyed C, A, B, `byKey` is 1, 2, 0 and `rank` is 2, 0, 1.
    std::vector<std::uint32_t> rank(byKey.size());
    for (std::size_t i = 0; i < byKey.size(); ++i) rank[byKey[i]] = std::uint32_t(i);
    m_byBill.resize(m_bills.size());
    std::iota(m_byBill.begin(), m_byBill.end(), std::uint32_t(0));
    std::ranges::stable_sort(m_byBill, {}, [&](std::uint32_t entry) { return rank[m_bills[entry].bill]; });
}

std::pair<Key, Value> RecipeDocIndexDraft::takeDayChunk() {
    const auto dayAt = [this](std::size_t i) { return dayOf(m_times[m_byDay[i]]); };
    const std::uint32_t day = dayAt(m_daysHanded);
    // Equal when the previous day is used up, and also at the start, where both are zero. Only
    // then is the end of the next day searched for; later chunks of the same day reuse the bounds.
    if (m_daysHanded == m_dayEnd) {
        m_dayBegin = m_daysHanded;
        m_dayEnd = std::size_t(std::ranges::upper_bound(m_byDay.begin() + std::ptrdiff_t(m_dayBegin), m_byDay.end(),
                                                        day, {}, [this](std::uint32_t doc) { return dayOf(m_times[doc]); }) -
                               m_byDay.begin());
    }
    const std::size_t from = m_daysHanded - m_dayBegin;
    const std::size_t end = ChunkedIdLists::chunkEndFromEmpty(from, m_dayEnd - m_dayBegin);
    IdChunk made;
    for (std::size_t i = m_dayBegin + from; i < m_dayBegin + end; ++i) {
        const std::uint32_t doc = m_byDay[i];
        made.add(m_keys.at(doc), m_times[doc], {});
    }
    m_daysHanded = m_dayBegin + end;
    // The chunk's number follows from where it starts within the day: a slice starting at 2 *
    // kChunkEntries gets the key two after the day's first.
    const Key key(ChunkedIdLists::firstChunkOf(0, day) + std::uint32_t(from / ChunkedIdLists::kChunkEntries));
    return {key, std::move(made).toValue()};
}

std::pair<Key, Value> RecipeDocIndexDraft::takeBill() {
    const std::uint32_t bill = m_bills[m_byBill[m_billsHanded]].bill;
    IdChunk made;
    // The entries of one bill lie side by side after stage(), so the run ends at the first entry
    // of another bill. A bill's list is handed over as one entry, however long. The caller makes
    // sure one is left.
    for (; m_billsHanded < m_byBill.size() && m_bills[m_byBill[m_billsHanded]].bill == bill; ++m_billsHanded) {
        const BillEntry& entry = m_bills[m_byBill[m_billsHanded]];
        made.add(m_keys.at(entry.doc), m_times[entry.doc], tagOf(entry));
    }
    return {Key(*m_billKeys[bill]), std::move(made).toValue()};
}

// Each kind keeps its own mark of progress, so a call goes on where the last one ran out of room.
// The order is days, held keys, bills, recipes and then the totals.
std::vector<std::pair<Key, Value>> RecipeDocIndexDraft::takeEntries(std::size_t count) {
    stage();
    std::vector<std::pair<Key, Value>> entries;
    const auto room = [&entries, count] { return entries.size() < count; };
    while (room() && m_daysHanded < m_byDay.size()) entries.push_back(takeDayChunk());
    // The held list, like the totals further down, is handed over even when empty, so a flag and
    // not its size tells that it is done.
    if (room() && !m_heldHanded) {
        stowbox::TextList held;
        held.reserve(m_held.size());
        for (const std::uint32_t doc : m_held) held.emplace_back(m_keys.at(doc));
        entries.emplace_back(Key(kHeldKey), Value(std::move(held)));
        m_heldHanded = true;
    }
    while (room() && m_billsHanded < m_byBill.size()) entries.push_back(takeBill());
    while (room() && !m_recipes.empty()) {
        // Taking the node out lets its key be moved rather than copied, and shrinks the map as it
        // is handed over; the map's order gives the keys sorted.
        auto recipe = m_recipes.extract(m_recipes.begin());
        entries.emplace_back(Key(std::move(recipe.key())), Value(recipe.mapped()));
    }
    if (room() && !m_consumedHanded) {
        entries.emplace_back(Key(kConsumedKey),
                             ConsumedRecord{.inDoubt = false, .totals = std::exchange(m_consumed, {})}.toValue());
        m_consumedHanded = true;
    }
    return entries;
}

}  // namespace morvane

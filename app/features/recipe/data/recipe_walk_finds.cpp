#include "features/recipe/data/recipe_walk_finds.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <string_view>

#include "features/recipe/data/recipe_doc_peek.h"

namespace morvane {

namespace {

std::uint64_t hashOf(std::string_view bill) {
    return std::hash<std::string_view>{}(bill);
}

// Where a member's name and its opening quote stand, found by its rarest letter: the walk searches
// millions of documents, and a search by the first letter of "updatedAtMs" or "sourceId" would stop
// at every "unit" and "stockUnit" of their items, by the quote before it at every field.
class MemberSearch final {
public:
    // `anchor` is the place in `member` of a letter the documents seldom hold.
    constexpr MemberSearch(std::string_view member, std::size_t anchor) : m_name(member), m_anchor(anchor) {}
    // Just past the member's opening quote.
    std::optional<std::size_t> in(std::string_view text, std::size_t from = 0) const {
        const char letter = m_name[m_anchor];
        // The name begins after its quote, so never at the text's start.
        for (std::size_t at = text.find(letter, std::max<std::size_t>(from, 1) + m_anchor);
             at != std::string_view::npos; at = text.find(letter, at + 1)) {
            const std::size_t begin = at - m_anchor;
            if (text[begin - 1] == '"' && text.substr(begin).starts_with(m_name))
                return begin + m_name.size();
        }
        return std::nullopt;
    }

private:
    std::string_view m_name;  // from its first letter to the value's opening quote
    std::size_t m_anchor;
};

constexpr MemberSearch kKind(R"(kind":")", 0);
constexpr MemberSearch kSource(R"(sourceId":")", 6);
constexpr MemberSearch kUpdated(R"(updatedAtMs":)", 7);

// The one place the member stands in the text; none when it stands nowhere, and `many` set when
// it stands more than once, as a nested member would.
std::optional<std::size_t> onlyPlaceOf(std::string_view text, const MemberSearch& member, bool& many) {
    const std::optional<std::size_t> at = member.in(text);
    if (!at) return std::nullopt;
    many = member.in(text, *at).has_value();
    return at;
}

// The plain text that follows `at` up to its closing quote; none when it holds an escape.
std::optional<std::string_view> plainTextAt(std::string_view text, std::size_t at) {
    const std::size_t end = text.find('"', at);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view value = text.substr(at, end - at);
    if (value.find('\\') != std::string_view::npos) return std::nullopt;
    return value;
}

// The whole number that stands at `at`, up to the next comma or brace; none for anything else.
std::optional<std::int64_t> wholeAt(std::string_view text, std::size_t at) {
    std::int64_t number = 0;
    const auto [end, fault] = std::from_chars(text.data() + at, text.data() + text.size(), number);
    if (fault != std::errc() || end == text.data() + text.size() || (*end != ',' && *end != '}'))
        return std::nullopt;
    return number;
}

// What the walk needs of the commonest documents, found without reading the text through: this
// store writes every document as compact JSON, so a consumption or audit entry names its kind
// once as `"kind":"…"`, its time once as `"updatedAtMs":…` and a consumption its bill once as
// `"sourceId":"…"`. Anything else, or any of them named more than once, is left to the whole peek.
struct QuickLook {
    std::int64_t updatedAtMs = 0;
    std::optional<std::string_view> consumptionOf;  // the bill
};
std::optional<QuickLook> quickLook(std::string_view text) {
    bool many = false;
    const std::optional<std::size_t> kind = onlyPlaceOf(text, kKind, many);
    if (!kind || many) return std::nullopt;
    const std::optional<std::size_t> updated = onlyPlaceOf(text, kUpdated, many);
    if (!updated || many) return std::nullopt;
    const std::optional<std::int64_t> time = wholeAt(text, *updated);
    if (!time) return std::nullopt;
    const std::string_view named = text.substr(*kind);
    if (named.starts_with(R"(audit")")) return QuickLook{.updatedAtMs = *time, .consumptionOf = std::nullopt};
    if (!named.starts_with(R"(consumption")")) return std::nullopt;
    const std::optional<std::size_t> source = onlyPlaceOf(text, kSource, many);
    if (!source || many) return std::nullopt;
    const std::optional<std::string_view> bill = plainTextAt(text, *source);
    if (!bill) return std::nullopt;
    return QuickLook{.updatedAtMs = *time, .consumptionOf = bill};
}

}  // namespace

void RecipeWalkFinds::take(const stowbox::KeyPlace& place, const stowbox::Key& key,
                           const stowbox::Value& value) {
    if (!key.isText()) return;
    const std::string* text = value.tryAs<std::string>();
    if (!text) return;
    Lists& lists = m_lists.front();
    if (const std::optional<QuickLook> look = quickLook(*text)) {
        lists.times.push_back({look->updatedAtMs, place});
        if (look->consumptionOf) lists.bills.push_back({hashOf(*look->consumptionOf), place});
        return;
    }
    std::optional<PeekedRecipeDoc> peeked = peekOrDecodeRecipeDoc(*text, value);
    if (!peeked) return;
    const RecipeDocIndexFields& fields = peeked->fields;
    lists.times.push_back({fields.updatedAtMs, place});
    if (peeked->doc && isHeldRecipeKind(fields.kind))
        m_held[key.asText()] = std::move(*peeked->doc);
    else if (fields.kind == "consumption")
        lists.bills.push_back({hashOf(fields.sourceId), place});
}

void RecipeWalkFinds::join(RecipeWalkFinds&& other) {
    m_held.merge(other.m_held);
    std::ranges::move(other.m_lists, std::back_inserter(m_lists));
    other.m_lists.clear();
    other.m_lists.emplace_back();
}

// A few reads a sale, each a scan of a list a walk made: sorting the lists would keep the sale
// waiting longer than all its scans take.
std::vector<stowbox::KeyPlace> RecipeWalkFinds::placesOfBill(const std::string& billId) const {
    const std::uint64_t hash = hashOf(billId);
    std::vector<stowbox::KeyPlace> places;
    for (const Lists& lists : m_lists)
        lists.bills.forEach([&](const BillPlace& met) {
            if (met.billHash == hash) places.push_back(met.place);
        });
    return places;
}

std::vector<stowbox::KeyPlace> RecipeWalkFinds::placesChangedSince(std::int64_t sinceMs) const {
    std::vector<stowbox::KeyPlace> places;
    for (const Lists& lists : m_lists)
        lists.times.forEach([&](const TimedPlace& met) {
            if (met.updatedAtMs >= sinceMs) places.push_back(met.place);
        });
    return places;
}

}  // namespace morvane

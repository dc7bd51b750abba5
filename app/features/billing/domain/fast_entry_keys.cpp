// Key sets of the fast-entry counter.
#include "features/billing/domain/fast_entry_keys.h"

#include <algorithm>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/utils/json_text.h"

namespace morvane {

using nlohmann::ordered_json;

namespace {

// One JSON text under this key holds the sets of all types: an object by type name, whose entries
// map action names to key ids.
constexpr const char* kKey = "fast_entry_keys_v1";

// `name` is part of the stored format: load() looks bindings up by it, so a renamed action falls
// back to its default key.
struct ActionInfo {
    const char* name;
    const char* label;
    LogicalKey key;
};

// Row i must describe the enum value at position i, because the lookups go by position alone. Rows
// in another order would compile and give actions each other's names, labels and keys.
constexpr std::array<ActionInfo, kFastEntryActionCount> kActions{{
    {"search", "Search item", keys::functionKey(1)},
    {"table", "Select table", keys::functionKey(2)},
    {"customer", "Customer", keys::functionKey(3)},
    {"discount", "Discount", keys::functionKey(4)},
    {"hold", "Hold order", keys::functionKey(5)},
    {"kot", "KOT / Send to kitchen", keys::functionKey(6)},
    {"payment", "Payment", keys::functionKey(7)},
    {"print", "Print bill", keys::functionKey(8)},
    {"back", "Go back / close", keys::kEscape},
    {"remove", "Remove selected item", keys::kDelete},
    {"qtyUp", "Increase quantity", keys::kPlus},
    {"qtyDown", "Decrease quantity", keys::kMinus},
    {"add", "Add selected item", keys::kEnter},
}};

// The enum sets no explicit values, so `search` is 0 and `add` is 12, the last position of the
// arrays.
std::size_t indexOf(FastEntryAction action) {
    return static_cast<std::size_t>(action);
}

std::array<std::uint64_t, kFastEntryActionCount> defaultSet() {
    std::array<std::uint64_t, kFastEntryActionCount> set{};
    for (std::size_t i = 0; i < set.size(); ++i) set[i] = kActions[i].key.id;
    return set;
}

}  // namespace

QString fastEntryActionName(FastEntryAction action) {
    return QString::fromLatin1(kActions[indexOf(action)].name);
}

QString fastEntryActionLabel(FastEntryAction action) {
    return QString::fromLatin1(kActions[indexOf(action)].label);
}

LogicalKey fastEntryDefaultKey(FastEntryAction action) {
    return kActions[indexOf(action)].key;
}

// Nothing is read from storage here; the first keyFor, matches, assign or reset does that through
// ensureLoaded().
FastEntryKeys::FastEntryKeys(stowbox::Box<stowbox::Value> settings, BusinessTypeSource currentType)
    : m_settings(std::move(settings)), m_currentType(std::move(currentType)) {}

LogicalKey FastEntryKeys::keyFor(FastEntryAction action) {
    ensureLoaded();
    return {currentSet()[indexOf(action)]};
}

bool FastEntryKeys::matches(LogicalKey key, FastEntryAction action) {
    const LogicalKey bound = keyFor(action);
    if (key == bound) return true;
    // Each twin is tied to the default binding: once qtyUp is moved to another key, neither keypad
    // + nor "=" raises the quantity any more.
    switch (action) {
        case FastEntryAction::add:
            return key == keys::kNumpadEnter && bound == keys::kEnter;
        case FastEntryAction::qtyUp:
            return (key == keys::kNumpadAdd || key == keys::kEqual) && bound == keys::kPlus;
        case FastEntryAction::qtyDown:
            return key == keys::kNumpadSubtract && bound == keys::kMinus;
        default:
            return false;
    }
}

void FastEntryKeys::assign(FastEntryAction action, LogicalKey key) {
    ensureLoaded();
    // Works on a copy, since currentSet() may refer to the defaults shared by all types without a
    // set of their own.
    KeySet set = currentSet();
    const std::uint64_t previous = set[indexOf(action)];
    // Giving the F1 key to payment while search holds it hands search the F7 that payment had.
    // Without this swap both actions would answer to F1.
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (i != indexOf(action) && set[i] == key.id) set[i] = previous;
    }
    set[indexOf(action)] = key.id;
    storeCurrentSet(set);
    save();
    m_changes.setValue(m_changes.value() + 1);
}

void FastEntryKeys::reset() {
    ensureLoaded();
    // Stores the defaults as a set of the type's own, even if it had none before, so they are also
    // written out by save().
    storeCurrentSet(defaultSet());
    save();
    m_changes.setValue(m_changes.value() + 1);
}

void FastEntryKeys::ensureLoaded() {
    if (m_loaded) return;
    // Set before loading so that a failure is not retried at every key press; a second load()
    // would also append types that were already read.
    m_loaded = true;
    try {
        load();
    } catch (...) {
        // What was read before the failure stays; every other type has the defaults.
    }
}

void FastEntryKeys::load() {
    const std::optional<stowbox::Value> stored = m_settings.get(kKey);
    // `text` points into `stored`, which therefore has to stay alive until the text is parsed.
    const std::string* text = stored ? stored->tryAs<std::string>() : nullptr;
    if (!text || text->empty()) return;
    const std::optional<ordered_json> json = readJsonText(QString::fromStdString(*text));
    if (!json || !json->is_object()) return;
    for (const auto& [type, entry] : json->items()) {
        if (!entry.is_object()) continue;
        // Starting from the defaults lets an action that is missing or has an unusable id keep its
        // default key while the rest of the entry still applies. Names that match no action are
        // ignored and are gone after the next save().
        KeySet set = defaultSet();
        for (std::size_t i = 0; i < set.size(); ++i) {
            const auto found = entry.find(kActions[i].name);
            // Ids are never negative, and a real such as 43.0 is no key id.
            if (found != entry.end() && found->is_number_unsigned()) set[i] = found->get<std::uint64_t>();
        }
        m_sets.emplace_back(QString::fromStdString(type), set);
    }
}

// Writes the sets of all types each time, because they share one stored value and writing the
// current type alone would drop the others.
void FastEntryKeys::save() {
    ordered_json json = ordered_json::object();
    for (const auto& [type, set] : m_sets) {
        ordered_json entry = ordered_json::object();
        for (std::size_t i = 0; i < set.size(); ++i) entry[kActions[i].name] = set[i];
        json[type.toStdString()] = entry;
    }
    m_settings.put(kKey, stowbox::Value(writeJsonText(json).toStdString()));
}

// The pointer leads into m_sets and holds only until a set is added to it.
FastEntryKeys::KeySet* FastEntryKeys::findSet(const QString& type) {
    const auto found = std::find_if(m_sets.begin(), m_sets.end(), [&](const auto& entry) { return entry.first == type; });
    return found == m_sets.end() ? nullptr : &found->second;
}

const FastEntryKeys::KeySet& FastEntryKeys::currentSet() {
    // Static, so that the returned reference stays valid after the call for a type without a set.
    static const KeySet kDefaults = defaultSet();
    const KeySet* set = findSet(m_currentType());
    return set ? *set : kDefaults;
}

void FastEntryKeys::storeCurrentSet(const KeySet& set) {
    // The type is asked for once, so the search and the insertion cannot work on different types.
    const QString type = m_currentType();
    if (KeySet* found = findSet(type)) {
        *found = set;
    } else {
        m_sets.emplace_back(type, set);
    }
}

}  // namespace morvane

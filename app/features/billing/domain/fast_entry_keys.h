// The remappable keys of the fast-entry counter: one key set per business type, kept in the box
// "settings" under "fast_entry_keys_v1".
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/billing/logical_key.h"
#include "core/utils/value_notifier.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// In this order: stored key sets and the swap of keys walk the actions by position.
enum class FastEntryAction { search, table, customer, discount, hold, kot, payment, print, back, remove, qtyUp, qtyDown, add };

inline constexpr int kFastEntryActionCount = 13;

// "search", "qtyUp": the names stored in the key sets.
QString fastEntryActionName(FastEntryAction action);
// "Search item": shown as it stands on the counter, not translated.
QString fastEntryActionLabel(FastEntryAction action);
// The same for every business type: F1 to F8, Escape, Delete, "+", "-" and Enter.
LogicalKey fastEntryDefaultKey(FastEntryAction action);

// The key sets are read from storage once, on first use, and then live in memory as the only
// source of truth: a later change of the stored value by anyone else applies at the next start.
// A stored value that is missing, malformed or wrongly shaped gives the defaults, silently.
// One instance serves the process, on the UI thread.
class FastEntryKeys final {
public:
    // The stored name of the shop's current business type ("grocery"), read at every call so a
    // switch of type switches the key set at once.
    using BusinessTypeSource = std::function<QString()>;

    FastEntryKeys(stowbox::Box<stowbox::Value> settings, BusinessTypeSource currentType);
    FastEntryKeys(const FastEntryKeys&) = delete;
    FastEntryKeys& operator=(const FastEntryKeys&) = delete;

    LogicalKey keyFor(FastEntryAction action);
    // The bound key, and the keypad twins of the default keys while the action keeps that
    // default: keypad Enter for Enter, keypad + and "=" for "+", keypad − for "-".
    bool matches(LogicalKey key, FastEntryAction action);

    // Binds `key` to the action for the current type; an action that had that key takes the
    // action's previous key, so a key stays bound to at most one action. The change is in memory
    // before the write, and stays there if the write fails: the box error then reaches the caller
    // and the listenable does not move.
    void assign(FastEntryAction action, LogicalKey key);
    // The current type's keys back to the defaults; other types keep theirs.
    void reset();

    // Grows by one after every completed assign and reset.
    ValueNotifier<int>& listenable() { return m_changes; }

private:
    using KeySet = std::array<std::uint64_t, kFastEntryActionCount>;  // key id by action position

    void ensureLoaded();
    void load();
    void save();
    KeySet* findSet(const QString& type);  // none when that type has no set of its own
    const KeySet& currentSet();
    void storeCurrentSet(const KeySet& set);

    stowbox::Box<stowbox::Value> m_settings;
    BusinessTypeSource m_currentType;
    bool m_loaded = false;
    std::vector<std::pair<QString, KeySet>> m_sets;  // by type name, in the order first stored
    ValueNotifier<int> m_changes{0};
};

}  // namespace morvane

// The remappable keys of the desktop counter and of the checkout, kept in the box "settings"
// under "pos_shortcut_keys_v1", with the labels that buttons print beside their words.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

#include "core/billing/logical_key.h"
#include "core/utils/value_notifier.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// In this order: the first eight are the counter's, the last six the checkout's, and the stored
// document walks them by position.
enum class PosShortcutAction {
    search, qty, hold, clear, checkout, charge, print, clearSearch,
    cash, phonePay, card, payLater, saveBill, back,
};

inline constexpr int kPosShortcutActionCount = 14;

// "clearSearch": the name in the stored document.
QString posShortcutActionName(PosShortcutAction action);
// "Hold / resume": shown as it stands on the shortcut settings screen.
QString posShortcutActionTitle(PosShortcutAction action);
LogicalKey posShortcutDefaultKey(PosShortcutAction action);
bool isCheckoutShortcut(PosShortcutAction action);

// The bindings are read once, on first use, and then live in memory: a stored value that is
// missing or malformed gives the defaults, action by action, without a word. One instance
// serves the process, on the UI thread.
class PosShortcutKeys final {
public:
    explicit PosShortcutKeys(stowbox::Box<stowbox::Value> settings);
    PosShortcutKeys(const PosShortcutKeys&) = delete;
    PosShortcutKeys& operator=(const PosShortcutKeys&) = delete;

    LogicalKey keyFor(PosShortcutAction action);
    bool matches(LogicalKey pressed, PosShortcutAction action) { return pressed.id != 0 && pressed == keyFor(action); }
    QString labelFor(PosShortcutAction action) { return labelOf(keyFor(action)); }

    // "Esc", "Enter" (either Enter), "Space"; otherwise Qt's name of the key, a single character
    // in upper case, and "Key" for a key Qt cannot name.
    static QString labelOf(LogicalKey key);
    // Shift, Control, Alt and Meta, either side: never bound.
    static bool isModifier(LogicalKey key);

    // Binds `key` to the action; a neighbour of the same group that held the key takes the
    // action's old one, so within a group a key stays on one action. The map is in place before
    // the write; when the write fails the box error reaches the caller, the binding stays for
    // this run and the listenable does not move.
    void assign(PosShortcutAction action, LogicalKey key);
    void reset();

    // Grows by one after every completed assign and reset.
    ValueNotifier<int>& listenable() { return m_changes; }

private:
    using KeyMap = std::array<std::uint64_t, kPosShortcutActionCount>;

    void ensureLoaded();
    void save();

    stowbox::Box<stowbox::Value> m_settings;
    bool m_loaded = false;
    KeyMap m_keys{};
    ValueNotifier<int> m_changes{0};
};

}  // namespace morvane

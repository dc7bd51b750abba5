/*
 * Keeps one key id per shortcut action, loaded on first use: the defaults of kActions first, then
 * whatever valid ids the JSON text in the settings box holds. Reading a key, assigning one and
 * resetting all load before they touch the map, and the latter two then save the whole map and
 * raise the change counter. The actions form two groups, counter and checkout; assign resolves a
 * clash only within a group, so one key may serve an action in each.
 */
#include "core/billing/pos_shortcut_keys.h"

#include <QKeySequence>

#include <nlohmann/json.hpp>

#include "core/utils/json_text.h"

namespace morvane {

using nlohmann::ordered_json;

namespace {

constexpr const char* kKey = "pos_shortcut_keys_v1";
// The number of rows in kActions before "cash", where the checkout group begins; a counter action
// added or removed must change it too.
constexpr int kCounterActions = 8;

struct ActionInfo {
    // Also the member name in the saved JSON, so renaming it makes the saved key go unread and the
    // default return.
    const char* name;
    const char* title;
    LogicalKey key;
};

// Rows stand in the order of the PosShortcutAction values, which index this table directly. A row
// too few still compiles and leaves null texts at the end. F2 may be both search and cash because
// they are in different groups.
constexpr std::array<ActionInfo, kPosShortcutActionCount> kActions{{
    {"search", "Search", keys::functionKey(2)},
    {"qty", "Quantity", keys::functionKey(3)},
    {"hold", "Hold / resume", keys::functionKey(4)},
    {"clear", "Clear bill", keys::functionKey(6)},
    {"checkout", "Checkout", keys::functionKey(8)},
    {"charge", "Charge", keys::functionKey(12)},
    {"print", "Print", keys::functionKey(9)},
    {"clearSearch", "Clear search", keys::kEscape},
    {"cash", "Cash", keys::functionKey(2)},
    {"phonePay", "Phone pay", keys::functionKey(4)},
    {"card", "Card", keys::functionKey(6)},
    {"payLater", "Pay later", keys::functionKey(8)},
    {"saveBill", "Save bill", keys::functionKey(12)},
    {"back", "Back", keys::kEscape},
}};

std::size_t indexOf(PosShortcutAction action) {
    return static_cast<std::size_t>(action);
}

// True when both indexes lie on the same side of kCounterActions: 0 and 7 are together, 7 and 8
// are not.
bool sameGroup(std::size_t a, std::size_t b) {
    return (a < kCounterActions) == (b < kCounterActions);
}

}  // namespace

QString posShortcutActionName(PosShortcutAction action) {
    return QString::fromLatin1(kActions[indexOf(action)].name);
}

QString posShortcutActionTitle(PosShortcutAction action) {
    return QString::fromLatin1(kActions[indexOf(action)].title);
}

LogicalKey posShortcutDefaultKey(PosShortcutAction action) {
    return kActions[indexOf(action)].key;
}

bool isCheckoutShortcut(PosShortcutAction action) {
    return indexOf(action) >= kCounterActions;
}

// Nothing is read from the box here; that waits for the first call that needs the keys.
PosShortcutKeys::PosShortcutKeys(stowbox::Box<stowbox::Value> settings) : m_settings(std::move(settings)) {}

LogicalKey PosShortcutKeys::keyFor(PosShortcutAction action) {
    ensureLoaded();
    return {m_keys[indexOf(action)]};
}

QString PosShortcutKeys::labelOf(LogicalKey key) {
    if (key == keys::kEscape) return QStringLiteral("Esc");
    if (key == keys::kEnter || key == keys::kNumpadEnter) return QStringLiteral("Enter");
    if (key == LogicalKey{' '}) return QStringLiteral("Space");
    const std::optional<QKeyCombination> qt = key.toQt();
    // Only the key is passed on, without the keypad modifier, so keypad plus has the same label as
    // the main plus. An id without a Qt key leaves the label empty and ends up as "Key".
    QString label = qt ? QKeySequence(QKeyCombination(qt->key())).toString(QKeySequence::NativeText) : QString();
    if (label.size() == 1) label = label.toUpper();
    return label.isEmpty() ? QStringLiteral("Key") : label;
}

bool PosShortcutKeys::isModifier(LogicalKey key) {
    // Of these, fromQt produces 0x200000100, 0x200000102, 0x200000104 and 0x200000106; the others
    // can only come from elsewhere, such as a stored value.
    static constexpr std::uint64_t kModifiers[] = {0x2000001F2, 0x2000001F0, 0x2000001F4, 0x2000001F6,
                                                   0x200000100, 0x200000101, 0x200000102, 0x200000103,
                                                   0x200000104, 0x200000105, 0x200000106, 0x200000107};
    for (const std::uint64_t id : kModifiers)
        if (key.id == id) return true;
    return false;
}

void PosShortcutKeys::assign(PosShortcutAction action, LogicalKey key) {
    ensureLoaded();
    KeyMap keys = m_keys;
    const std::size_t at = indexOf(action);
    const std::uint64_t previous = keys[at];
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The action that held the key takes over the old one, so neither is left without a key.
        // Giving F3 to search, which had F2, moves quantity to F2, while cash keeps its own F2.
        if (i != at && sameGroup(i, at) && keys[i] == key.id) keys[i] = previous;
    }
    keys[at] = key.id;
    // Set before save(), which writes m_keys and not the local copy.
    m_keys = keys;
    save();
    m_changes.setValue(m_changes.value() + 1);
}

void PosShortcutKeys::reset() {
    ensureLoaded();
    for (std::size_t i = 0; i < m_keys.size(); ++i) m_keys[i] = kActions[i].key.id;
    save();
    m_changes.setValue(m_changes.value() + 1);
}

void PosShortcutKeys::ensureLoaded() {
    if (m_loaded) return;
    // Set before the read, so a value that cannot be read is not tried again on each key press.
    m_loaded = true;
    // The defaults come first because each early return below must leave a complete map.
    for (std::size_t i = 0; i < m_keys.size(); ++i) m_keys[i] = kActions[i].key.id;
    try {
        const std::optional<stowbox::Value> stored = m_settings.get(kKey);
        // Points into stored, which therefore has to live until the text is parsed.
        const std::string* text = stored ? stored->tryAs<std::string>() : nullptr;
        if (!text || text->empty()) return;
        const std::optional<ordered_json> json = readJsonText(QString::fromStdString(*text));
        if (!json || !json->is_object()) return;
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            const auto found = json->find(kActions[i].name);
            // Ids are never negative, and a real such as 43.0 is no key id.
            if (found != json->end() && found->is_number_unsigned()) m_keys[i] = found->get<std::uint64_t>();
        }
    } catch (...) {
        // An unreadable value leaves the defaults of whatever was not read.
    }
}

void PosShortcutKeys::save() {
    ordered_json json = ordered_json::object();
    // Actions still on their default are written as well, so once saved, a later change of a
    // default in kActions no longer reaches this device, not even after reset() was used. Members
    // of unknown names are dropped.
    for (std::size_t i = 0; i < m_keys.size(); ++i) json[kActions[i].name] = m_keys[i];
    m_settings.put(kKey, stowbox::Value(writeJsonText(json).toStdString()));
}

}  // namespace morvane

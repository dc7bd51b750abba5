// Keyboard keys as the counter's remappable shortcuts store them: 64-bit logical key ids, and their
// translation to and from Qt's key codes. This is the one place where the two meet.
#pragma once

#include <QKeyCombination>

#include <cstdint>
#include <optional>

namespace morvane {

// The ids are fixed by what is stored in settings:
// - a key that types a character has its code point as its id, letters in lower case ("+" 43);
// - keys without a character lie at 0x100000000 plus a code (Enter 0x10000000D, F1 0x100000801);
// - keypad keys and modifier keys lie at 0x200000000 plus a code (keypad Enter 0x20000020D);
// - a key that Qt alone knows carries Qt's code at kQtKeyPlane, so it can still be assigned.
// A stored id need not name any key Qt knows; it then matches only itself.
struct LogicalKey {
    static constexpr std::uint64_t kQtKeyPlane = 0x2000000000;

    std::uint64_t id = 0;  // 0: no key

    // The key of a key event, from QKeyEvent::key() and its modifiers. Modifiers other than the
    // keypad one do not change the key: Ctrl+F1 is F1. Qt::Key_unknown gives no key.
    static LogicalKey fromQt(int qtKey, Qt::KeyboardModifiers modifiers);
    // The Qt key (with Qt::KeypadModifier for keypad keys) that gives this id; none when Qt has
    // no key for it.
    std::optional<QKeyCombination> toQt() const;

    friend bool operator==(const LogicalKey&, const LogicalKey&) = default;
};

namespace keys {
inline constexpr LogicalKey kEnter{0x10000000D};
inline constexpr LogicalKey kEscape{0x10000001B};
inline constexpr LogicalKey kDelete{0x10000007F};
inline constexpr LogicalKey kArrowDown{0x100000301};
inline constexpr LogicalKey kArrowUp{0x100000304};
inline constexpr LogicalKey kF1{0x100000801};  // F2 to F24 follow one by one
inline constexpr LogicalKey kNumpadEnter{0x20000020D};
inline constexpr LogicalKey kNumpadAdd{0x20000022B};
inline constexpr LogicalKey kNumpadSubtract{0x20000022D};
inline constexpr LogicalKey kPlus{'+'};
inline constexpr LogicalKey kMinus{'-'};
inline constexpr LogicalKey kEqual{'='};

constexpr LogicalKey functionKey(int n) {  // F1..F24
    return {kF1.id + static_cast<std::uint64_t>(n - 1)};
}
}  // namespace keys

}  // namespace morvane

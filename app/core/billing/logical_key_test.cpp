// Key ids as stored in settings, from Qt key events and back.
#include "core/billing/logical_key.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(LogicalKey, QtKeysGiveTheStoredIdsAndBack) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::uint64_t id;
    };
    // Only keys that survive the round trip belong here. Main Enter is listed as Key_Return
    // because toQt gives back the first of two codes sharing an id. A letter changes case on the
    // way: Qt::Key_A is 65, the id is 97, and toQt raises it again. Keypad 7 without its modifier
    // would be the character 55.
    const Case cases[] = {
        {"F1", Qt::Key_F1, {}, 0x100000801},
        {"F8", Qt::Key_F8, {}, 0x100000808},
        {"Enter", Qt::Key_Return, {}, 0x10000000D},
        {"Escape", Qt::Key_Escape, {}, 0x10000001B},
        {"Delete", Qt::Key_Delete, {}, 0x10000007F},
        {"arrow down", Qt::Key_Down, {}, 0x100000301},
        {"arrow up", Qt::Key_Up, {}, 0x100000304},
        {"plus", Qt::Key_Plus, {}, 43},
        {"minus", Qt::Key_Minus, {}, 45},
        {"equals", Qt::Key_Equal, {}, 61},
        {"letter in lower case", Qt::Key_A, {}, 'a'},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 0x20000020D},
        {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, 0x20000022B},
        {"keypad minus", Qt::Key_Minus, Qt::KeypadModifier, 0x20000022D},
        {"keypad 7", Qt::Key_7, Qt::KeypadModifier, 0x200000237},
        {"shift alone", Qt::Key_Shift, {}, 0x200000102},
        {"a key only Qt names", Qt::Key_VolumeUp, {}, LogicalKey::kQtKeyPlane + Qt::Key_VolumeUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LogicalKey key = LogicalKey::fromQt(c.key, c.modifiers);
        EXPECT_EQ(key.id, c.id);
        // The modifiers are part of the comparison, so a keypad key must come back with
        // KeypadModifier and the others with none.
        EXPECT_EQ(key.toQt(), QKeyCombination(c.modifiers, c.key));
    }
}

TEST(LogicalKey, ModifiersHeldDoNotChangeTheKeyAndUnknownIdsHaveNoQtKey) {
    EXPECT_EQ(LogicalKey::fromQt(Qt::Key_F2, Qt::ControlModifier), keys::functionKey(2));
    EXPECT_EQ(LogicalKey::fromQt(Qt::Key_Enter, {}), keys::kEnter);  // Enter outside the keypad
    // Key_unknown lies within the range of Qt's special keys, so without its own check in fromQt
    // it would get an id in kQtKeyPlane.
    EXPECT_EQ(LogicalKey::fromQt(Qt::Key_unknown, {}), LogicalKey{});
    // This id is in the plane of keys without a character but in no table and outside F1 to F24,
    // so toQt falls through to its end.
    EXPECT_EQ(LogicalKey{0x1000FFFFF}.toQt(), std::nullopt);
    EXPECT_EQ(LogicalKey{}.toQt(), std::nullopt);
}

}  // namespace
}  // namespace morvane

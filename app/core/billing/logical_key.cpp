// Logical key ids to and from Qt key codes.
#include "core/billing/logical_key.h"

#include <QChar>

#include <array>

namespace morvane {

namespace {

constexpr std::uint64_t kUnprintablePlane = 0x100000000;
constexpr std::uint64_t kKeypadPlane = 0x200000000;
constexpr int kFunctionKeys = 24;

struct Named {
    std::uint64_t id;
    Qt::Key qt;
};

// Keys without a character. Where Qt has two codes for one key (Return and Enter, Tab and
// Backtab), the first listed is the one given back.
constexpr std::array kNamedKeys{
    Named{kUnprintablePlane + 0x08, Qt::Key_Backspace},  Named{kUnprintablePlane + 0x09, Qt::Key_Tab},
    Named{kUnprintablePlane + 0x09, Qt::Key_Backtab},    Named{kUnprintablePlane + 0x0D, Qt::Key_Return},
    Named{kUnprintablePlane + 0x0D, Qt::Key_Enter},      Named{kUnprintablePlane + 0x1B, Qt::Key_Escape},
    Named{kUnprintablePlane + 0x7F, Qt::Key_Delete},     Named{kUnprintablePlane + 0x104, Qt::Key_CapsLock},
    Named{kUnprintablePlane + 0x10A, Qt::Key_NumLock},   Named{kUnprintablePlane + 0x10C, Qt::Key_ScrollLock},
    Named{kUnprintablePlane + 0x301, Qt::Key_Down},      Named{kUnprintablePlane + 0x302, Qt::Key_Left},
    Named{kUnprintablePlane + 0x303, Qt::Key_Right},     Named{kUnprintablePlane + 0x304, Qt::Key_Up},
    Named{kUnprintablePlane + 0x305, Qt::Key_End},       Named{kUnprintablePlane + 0x306, Qt::Key_Home},
    Named{kUnprintablePlane + 0x307, Qt::Key_PageDown},  Named{kUnprintablePlane + 0x308, Qt::Key_PageUp},
    Named{kUnprintablePlane + 0x407, Qt::Key_Insert},
    // Qt does not tell left from right modifiers; they are taken as the left ones.
    Named{kKeypadPlane + 0x100, Qt::Key_Control},        Named{kKeypadPlane + 0x102, Qt::Key_Shift},
    Named{kKeypadPlane + 0x104, Qt::Key_Alt},            Named{kKeypadPlane + 0x106, Qt::Key_Meta},
};

// Keypad keys that type a character: Qt reports the character's key with the keypad modifier.
constexpr std::array kKeypadKeys{
    Named{kKeypadPlane + 0x20D, Qt::Key_Enter},   Named{kKeypadPlane + 0x22A, Qt::Key_Asterisk},
    Named{kKeypadPlane + 0x22B, Qt::Key_Plus},    Named{kKeypadPlane + 0x22C, Qt::Key_Comma},
    Named{kKeypadPlane + 0x22D, Qt::Key_Minus},   Named{kKeypadPlane + 0x22E, Qt::Key_Period},
    Named{kKeypadPlane + 0x22F, Qt::Key_Slash},   Named{kKeypadPlane + 0x230, Qt::Key_0},
    Named{kKeypadPlane + 0x231, Qt::Key_1},       Named{kKeypadPlane + 0x232, Qt::Key_2},
    Named{kKeypadPlane + 0x233, Qt::Key_3},       Named{kKeypadPlane + 0x234, Qt::Key_4},
    Named{kKeypadPlane + 0x235, Qt::Key_5},       Named{kKeypadPlane + 0x236, Qt::Key_6},
    Named{kKeypadPlane + 0x237, Qt::Key_7},       Named{kKeypadPlane + 0x238, Qt::Key_8},
    Named{kKeypadPlane + 0x239, Qt::Key_9},       Named{kKeypadPlane + 0x23D, Qt::Key_Equal},
};

// Qt's codes of keys that type a character are the character's code point (letters in capitals);
// its other keys lie from the first code to the limit.
constexpr int kQtSpecialKeys = 0x01000000;
constexpr int kQtSpecialKeysLimit = 0x02000000;

template <std::size_t N>
std::optional<std::uint64_t> idOf(const std::array<Named, N>& table, int qtKey) {
    for (const Named& named : table) {
        if (named.qt == qtKey) return named.id;
    }
    return std::nullopt;
}

template <std::size_t N>
std::optional<Qt::Key> qtOf(const std::array<Named, N>& table, std::uint64_t id) {
    for (const Named& named : table) {
        if (named.id == id) return named.qt;
    }
    return std::nullopt;
}

}  // namespace

LogicalKey LogicalKey::fromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (qtKey <= 0 || qtKey == Qt::Key_unknown) return {};
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (const std::optional<std::uint64_t> id = idOf(kKeypadKeys, qtKey)) return {*id};
    }
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys) return keys::functionKey(qtKey - Qt::Key_F1 + 1);
    if (const std::optional<std::uint64_t> id = idOf(kNamedKeys, qtKey)) return {*id};
    if (qtKey < kQtSpecialKeys) return {QChar::toLower(static_cast<char32_t>(qtKey))};
    if (qtKey < kQtSpecialKeysLimit) return {kQtKeyPlane + static_cast<std::uint64_t>(qtKey)};
    return {};
}

std::optional<QKeyCombination> LogicalKey::toQt() const {
    if (id == 0) return std::nullopt;
    if (id < kUnprintablePlane) {
        if (id >= static_cast<std::uint64_t>(kQtSpecialKeys)) return std::nullopt;
        return QKeyCombination(static_cast<Qt::Key>(QChar::toUpper(static_cast<char32_t>(id))));
    }
    if (id >= keys::kF1.id && id < keys::kF1.id + kFunctionKeys) {
        return QKeyCombination(static_cast<Qt::Key>(Qt::Key_F1 + static_cast<int>(id - keys::kF1.id)));
    }
    if (const std::optional<Qt::Key> qt = qtOf(kNamedKeys, id)) return QKeyCombination(*qt);
    if (const std::optional<Qt::Key> qt = qtOf(kKeypadKeys, id)) return QKeyCombination(Qt::KeypadModifier, *qt);
    if (id >= kQtKeyPlane + kQtSpecialKeys && id < kQtKeyPlane + kQtSpecialKeysLimit) {
        return QKeyCombination(static_cast<Qt::Key>(id - kQtKeyPlane));
    }
    return std::nullopt;
}

}  // namespace morvane

// The Material Icons glyphs the label editor shows: the sixteen picture icons a label can carry,
// and the icons of the editor's own tools.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

#include <array>

namespace morvane {

struct LabelGlyph {
    const char* name;  // the tooltip
    char16_t codePoint;
};

inline constexpr std::array<LabelGlyph, 16> kLabelPictureIcons{{
    {"Star", 0xe838},     {"Heart", 0xe87d},   {"Check", 0xe86c},  {"Tag", 0xe54e},
    {"Leaf", 0xea35},     {"Food", 0xe56c},    {"Cup", 0xe541},    {"Cake", 0xe7e9},
    {"Bag", 0xf1cc},      {"Percent", 0xeb58}, {"Verified", 0xef76}, {"Paw", 0xe91d},
    {"Sun", 0xe430},      {"Drop", 0xe798},    {"Bolt", 0xea0b},   {"Badge", 0xe7af},
}};

inline constexpr char16_t kStickyNoteGlyph = 0xf1fc;

// The glyph as an icon of `size` by `size` pixels.
QIcon labelGlyphIcon(char16_t glyph, const QColor& color, int size);

// A picture icon's content: "icon:" and the code point in lower-case hexadecimal.
inline QString labelIconContent(char16_t codePoint) {
    return QStringLiteral("icon:") + QString::number(codePoint, 16);
}

}  // namespace morvane

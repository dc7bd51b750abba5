#include "core/utils/utf8_text.h"

#include <QByteArray>

#include <cstddef>

namespace morvane {

std::string utf8Of(QStringView text) {
    const char16_t* units = text.utf16();
    const std::size_t size = static_cast<std::size_t>(text.size());
    // Units below 0x80 keep the top nine bits clear, so their union does too: one pass without a
    // branch per unit tells whether the text is ASCII.
    char16_t seen = 0;
    for (std::size_t i = 0; i < size; ++i) seen |= units[i];
    if (seen >= 0x80) return text.toUtf8().toStdString();
    // Not resize_and_overwrite: GCC 12's hands its callback the capacity instead of the size.
    std::string bytes(size, '\0');
    // Through a pointer held here: a store through the string's own operator[] may, for all the
    // compiler knows, change where the string's bytes lie, which keeps it from narrowing many
    // units at a time.
    char* const out = bytes.data();
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(units[i]);
    return bytes;
}

}  // namespace morvane

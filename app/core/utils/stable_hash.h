// A hash of text that stays the same across runs, builds and machines, for numbers derived from a
// text that must come out the same every time (std::hash may change with the library).
#pragma once

#include <QString>

#include <cstdint>

namespace morvane {

// 64-bit FNV-1a over the text's UTF-8 bytes.
std::uint64_t stableHash(const QString& text);

}  // namespace morvane

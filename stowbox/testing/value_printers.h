// Readable GoogleTest output for values, keys and frames.
#pragma once

#include <ostream>

#include "stowbox/binary/frame.h"
#include "stowbox/binary/key.h"
#include "stowbox/binary/value.h"

namespace stowbox {

inline void PrintTo(const Value& value, std::ostream* out) {
    *out << value.toString();
}
inline void PrintTo(const Key& key, std::ostream* out) {
    *out << key.toString();
}
inline void PrintTo(const Frame& frame, std::ostream* out) {
    *out << frame.toString();
}

}  // namespace stowbox

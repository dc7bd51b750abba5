// Strict UTF-8 checks shared by keys, the writer and the reader.
#pragma once

#include <string_view>

namespace stowbox {

// True for well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

}  // namespace stowbox

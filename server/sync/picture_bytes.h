// The bytes of a picture the counters sent in Base64, as the server hands them out again.
#pragma once

#include <string>

namespace morvane::server {

// The decoded bytes; empty when the text is not Base64.
std::string decodedBase64(const std::string& text);

}  // namespace morvane::server

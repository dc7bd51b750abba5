// Lines read from a child process's output, waiting for each no longer than the test allows.
#pragma once

#include <string>

namespace morvane::server::testing {

// The next line of `fd` without its line break, from `pending` (bytes read before and not yet a
// whole line) and what more arrives within `waitMs`; false when the output ends or the time
// passes first.
bool readLineWithin(int fd, std::string& pending, std::string& line, int waitMs);

}  // namespace morvane::server::testing

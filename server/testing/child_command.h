// The command line of a child process a test starts: its words, and the argument vector that
// execvp reads, pointing into them.
#pragma once

#include <string>
#include <vector>

namespace morvane::server::testing {

class ChildCommand {
public:
    // `prefix` (a wrapper such as `ip netns exec …`, or nothing), then `program`, then `arguments`.
    ChildCommand(const std::vector<std::string>& prefix, const std::string& program,
                 const std::vector<std::string>& arguments);
    ChildCommand(const ChildCommand&) = delete;
    ChildCommand& operator=(const ChildCommand&) = delete;

    const char* file() const { return m_argv.front(); }
    char* const* argv() const { return m_argv.data(); }

private:
    std::vector<std::string> m_words;
    std::vector<char*> m_argv;
};

}  // namespace morvane::server::testing

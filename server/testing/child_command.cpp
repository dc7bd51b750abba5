/*
 * Lays prefix, program and arguments end to end as the words execvp reads.
 */
#include "server/testing/child_command.h"

namespace morvane::server::testing {

ChildCommand::ChildCommand(const std::vector<std::string>& prefix, const std::string& program,
                           const std::vector<std::string>& arguments)
    : m_words(prefix) {
    m_words.push_back(program);
    m_words.insert(m_words.end(), arguments.begin(), arguments.end());
    // Pointers come last, since a growing vector moves its strings.
    for (std::string& word : m_words) m_argv.push_back(word.data());
    m_argv.push_back(nullptr);
}

}  // namespace morvane::server::testing

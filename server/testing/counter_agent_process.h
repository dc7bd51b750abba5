// A counter of the program (the counter agent, the app's own sync and trust wiring) in a process
// of its own, spoken to in JSON lines: one command written, one answer read.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace morvane::server::testing {

class CounterAgentProcess final {
public:
    // Runs `prefix`, then `program` with `arguments`, and waits until it says it is ready; throws
    // std::runtime_error when it does not within two minutes.
    CounterAgentProcess(const std::vector<std::string>& prefix, const std::string& program,
                        const std::vector<std::string>& arguments);
    ~CounterAgentProcess();
    CounterAgentProcess(const CounterAgentProcess&) = delete;
    CounterAgentProcess& operator=(const CounterAgentProcess&) = delete;

    // The answer to `command`; throws when none comes within two minutes (a sync under both
    // sanitizers on a loaded machine may take a while).
    nlohmann::ordered_json send(const nlohmann::ordered_json& command);

private:
    nlohmann::ordered_json nextAnswer();

    pid_t m_pid = -1;
    int m_input = -1;   // its standard input
    int m_output = -1;  // its standard output
    std::string m_pending;
};

}  // namespace morvane::server::testing

// The morvane-server program in a process of its own, started on a given database, read until it
// tells its address, and killed as a power cut or the kernel would kill it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace morvane::server::testing {

class ServerProcess final {
public:
    // Starts the program with `arguments` and waits for its address; throws std::runtime_error
    // with what it said when it stops or says nothing of the kind within a minute.
    explicit ServerProcess(const std::vector<std::string>& arguments);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return m_port; }
    // The lines it said before its address came, and the line after: its sign-in.
    const std::vector<std::string>& said() const { return m_said; }
    // SIGKILL, then waits for it to be gone.
    void kill();

private:
    pid_t m_pid = -1;
    int m_output = -1;
    int m_port = 0;
    std::vector<std::string> m_said;
};

}  // namespace morvane::server::testing

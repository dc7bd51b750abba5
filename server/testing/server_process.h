// The morvane-server program in a process of its own, started on a given database, read until it
// tells its address, and killed as a power cut or the kernel would kill it.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace morvane::server::testing {

class ServerProcess final {
public:
    // Starts the program with `arguments`, and `environment` ("NAME=value") beside the test's own,
    // and waits for its address; throws std::runtime_error with what it said when it stops or
    // says nothing of the kind within a minute.
    explicit ServerProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return m_port; }
    // The lines it said before its address came, and the line after: its sign-in.
    const std::vector<std::string>& said() const { return m_said; }
    // The username and password of the account its first start made, as it told them; empty
    // when this start told none.
    std::pair<std::string, std::string> passwordSignIn() const;
    pid_t pid() const { return m_pid; }
    // SIGKILL, then waits for it to be gone.
    void kill();

private:
    pid_t m_pid = -1;
    int m_output = -1;
    int m_port = 0;
    std::vector<std::string> m_said;
};

}  // namespace morvane::server::testing

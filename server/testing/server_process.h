// The morvane-server program in a process of its own, started on a given database, read until it
// tells its address and sign-in, and stopped as systemd stops it or killed as a power cut or the
// kernel would kill it.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace morvane::server::testing {

class ServerProcess final {
public:
    // Plain HTTP on loopback unless the test asks for TLS (and names its data folder or
    // certificate among the arguments).
    enum class Transport { plainHttp, tls };

    // Starts the program with `arguments`, and `environment` ("NAME=value") beside the test's own,
    // and waits for its address and sign-in; throws std::runtime_error with what it said when it
    // stops or says nothing of the kind within a minute. `prefix` goes before the program (a
    // command that runs it elsewhere, "ip netns exec A").
    explicit ServerProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
                           Transport transport = Transport::plainHttp, const std::vector<std::string>& prefix = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return m_port; }
    const std::string& url() const { return m_url; }
    // The lines it said up to its sign-in.
    const std::vector<std::string>& said() const { return m_said; }
    // The username and password of the account its first start made, as it told them; empty
    // when this start told none.
    std::pair<std::string, std::string> passwordSignIn() const;
    pid_t pid() const { return m_pid; }
    // The text after `prefix` on the first line that starts with it, read on as far as needed;
    // throws when the program ends or a minute passes first.
    std::string lineStartingWith(const std::string& prefix);
    // SIGKILL, then waits for it to be gone.
    void kill();
    // SIGTERM, as systemd stops a service.
    void terminate();
    // Waits for it to end and returns its exit status (-1 when a signal ended it).
    int waitForExit();

private:
    bool readLine(std::string& line);

    pid_t m_pid = -1;
    int m_output = -1;
    int m_port = 0;
    std::string m_url;
    std::string m_pending;
    std::vector<std::string> m_said;
};

}  // namespace morvane::server::testing

#include "server/testing/server_process.h"

#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace morvane::server::testing {

namespace {

constexpr const char* kUrlLine = "MORVANE_SERVER_URL=http://127.0.0.1:";
constexpr int kStartMs = 60'000;

}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("no pipe for the server's output");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(MORVANE_SERVER_PROGRAM));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        // A test that dies leaves no server behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
        execv(MORVANE_SERVER_PROGRAM, argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    m_output = pipeEnds[0];
    if (m_pid < 0) throw std::runtime_error("cannot start the server");

    // Its address line, then the line of its sign-in after the line of its database.
    std::string pending;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    while (m_port == 0 || m_said.size() < 3) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{m_output, POLLIN, 0};
        char buffer[4096];
        const ssize_t got = left.count() > 0 && poll(&ready, 1, static_cast<int>(left.count())) > 0
                                ? read(m_output, buffer, sizeof buffer)
                                : 0;
        if (got <= 0) {
            std::string told;
            for (const std::string& line : m_said) told += line + "\n";
            kill();
            throw std::runtime_error("the server did not start:\n" + told + pending);
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            if (line.starts_with(kUrlLine)) m_port = std::stoi(line.substr(std::char_traits<char>::length(kUrlLine)));
            m_said.push_back(line);
        }
    }
}

// "Sign in with username U and password P (…": the account the first start made.
std::pair<std::string, std::string> ServerProcess::passwordSignIn() const {
    for (const std::string& line : m_said) {
        const std::size_t user = line.find("username ");
        const std::size_t password = line.find(" and password ");
        if (user == std::string::npos || password == std::string::npos) continue;
        const std::size_t from = password + 14;
        return {line.substr(user + 9, password - user - 9), line.substr(from, line.find(' ', from) - from)};
    }
    return {};
}

ServerProcess::~ServerProcess() {
    kill();
    if (m_output >= 0) close(m_output);
}

void ServerProcess::kill() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

}  // namespace morvane::server::testing

/*
 * Forks the server with its standard output on a pipe and follows that pipe line by line. The
 * constructor reads until it has the address and then the sign-in line, keeping what it passes in
 * m_said; passwordSignIn searches those lines, and lineStartingWith searches them before reading
 * on. m_pid is positive only while there is a child to signal and reap, so kill and waitForExit
 * set it to -1 and the destructor's kill then does nothing.
 */
#include "server/testing/server_process.h"

#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "server/testing/child_command.h"
#include "server/testing/line_reading.h"
#include "tests/support/build_folder_path.h"

namespace morvane::server::testing {

namespace {

constexpr const char* kUrlLine = "MORVANE_SERVER_URL=";
constexpr const char* kSignInLine = "Sign in with";
constexpr int kWaitMs = 60'000;

}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                             Transport transport, const std::vector<std::string>& prefix) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("no pipe for the server's output");
    std::vector<std::string> words;
    if (transport == Transport::plainHttp) words.push_back("--plain-http");
    words.insert(words.end(), arguments.begin(), arguments.end());
    const ChildCommand command(prefix, test::buildFolderPath(MORVANE_SERVER_PROGRAM), words);
    m_pid = fork();
    if (m_pid == 0) {
        // A test that dies leaves no server behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // putenv keeps the pointer, not a copy; the strings last until the exec replaces this
        // process.
        for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
        execvp(command.file(), command.argv());
        _exit(127);
    }
    close(pipeEnds[1]);
    m_output = pipeEnds[0];
    if (m_pid < 0) throw std::runtime_error("cannot start the server");

    // Its address line, then the line of its sign-in, the last it says at a start.
    for (std::string line; readLine(line);) {
        if (line.starts_with(kUrlLine)) {
            // For a URL ending in ":8080" the port is 8080; the last colon is looked for because
            // the scheme has one too.
            m_url = line.substr(std::char_traits<char>::length(kUrlLine));
            m_port = std::stoi(m_url.substr(m_url.rfind(':') + 1));
        }
        m_said.push_back(line);
        if (m_port != 0 && line.starts_with(kSignInLine)) return;
    }
    std::string told;
    for (const std::string& line : m_said) told += line + "\n";
    // A constructor that throws runs no destructor, so the child is killed and reaped here.
    kill();
    throw std::runtime_error("the server did not start:\n" + told + m_pending);
}

// "Sign in with username U and password P (…": the account the first start made.
std::pair<std::string, std::string> ServerProcess::passwordSignIn() const {
    for (const std::string& line : m_said) {
        const std::size_t user = line.find("username ");
        const std::size_t password = line.find(" and password ");
        if (user == std::string::npos || password == std::string::npos) continue;
        // The words searched for are 9 and 14 characters long: "username asha and password k7 ("
        // gives asha and k7, the password ending at the next space.
        const std::size_t from = password + 14;
        return {line.substr(user + 9, password - user - 9), line.substr(from, line.find(' ', from) - from)};
    }
    return {};
}

ServerProcess::~ServerProcess() {
    kill();
    if (m_output >= 0) close(m_output);
}

bool ServerProcess::readLine(std::string& line) { return readLineWithin(m_output, m_pending, line, kWaitMs); }

std::string ServerProcess::lineStartingWith(const std::string& prefix) {
    for (const std::string& line : m_said)
        if (line.starts_with(prefix)) return line.substr(prefix.size());
    for (std::string line; readLine(line);) {
        // Kept even when it does not match, so that a later call for another prefix still finds
        // it.
        m_said.push_back(line);
        if (line.starts_with(prefix)) return line.substr(prefix.size());
    }
    throw std::runtime_error("the server never said \"" + prefix + "\"");
}

void ServerProcess::kill() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

// Only sends the signal and leaves m_pid set, so waitForExit can still collect the exit status.
void ServerProcess::terminate() {
    if (m_pid > 0) ::kill(m_pid, SIGTERM);
}

int ServerProcess::waitForExit() {
    if (m_pid <= 0) return -1;
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace morvane::server::testing

/*
 * Starts a child process with one pipe on its standard input and another on its standard output,
 * then trades JSON lines with it. The constructor uses up the child's first line, the ready
 * notice, so that each send afterwards pairs the line it writes with the next one read. The
 * destructor kills the child.
 */
#include "server/testing/counter_agent_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "server/testing/child_command.h"
#include "server/testing/line_reading.h"

namespace morvane::server::testing {

namespace {

constexpr int kAnswerWithinMs = 120'000;

}  // namespace

CounterAgentProcess::CounterAgentProcess(const std::vector<std::string>& prefix, const std::string& program,
                                         const std::vector<std::string>& arguments) {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0) throw std::runtime_error("no pipe for the counter's input");
    if (pipe(fromChild) != 0) throw std::runtime_error("no pipe for the counter's output");
    // Built before the fork, so that the child allocates nothing between fork and execvp.
    const ChildCommand command(prefix, program, arguments);
    m_pid = fork();
    if (m_pid == 0) {
        // A test that dies leaves no counter behind.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        // A write end of its own input left open here would keep the child from ever seeing that
        // input end.
        for (const int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);
        execvp(command.file(), command.argv());
        _exit(127);
    }
    close(toChild[0]);
    // With the parent's copy of the write end closed, the child's exit ends the output instead of
    // leaving a read to wait out its time.
    close(fromChild[1]);
    m_input = toChild[1];
    m_output = fromChild[0];
    if (m_pid < 0) throw std::runtime_error("cannot start the counter");
    if (!nextAnswer().value("ready", false)) throw std::runtime_error("the counter did not get ready");
}

CounterAgentProcess::~CounterAgentProcess() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        // Reaps the child, which would otherwise stay a zombie.
        waitpid(m_pid, nullptr, 0);
    }
    if (m_input >= 0) close(m_input);
    if (m_output >= 0) close(m_output);
}

nlohmann::ordered_json CounterAgentProcess::send(const nlohmann::ordered_json& command) {
    const std::string line = command.dump() + "\n";
    if (write(m_input, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("the counter takes no more commands");
    return nextAnswer();
}

nlohmann::ordered_json CounterAgentProcess::nextAnswer() {
    std::string line;
    if (!readLineWithin(m_output, m_pending, line, kAnswerWithinMs)) throw std::runtime_error("the counter gave no answer");
    return nlohmann::ordered_json::parse(line);
}

}  // namespace morvane::server::testing

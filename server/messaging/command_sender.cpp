/*
 * Hands a message to an outside program and turns the way that program ends into success or an
 * error text. send() first writes an attached picture to a temporary file, run() builds the
 * arguments and environment and spawns the program, and awaitChild() waits for it and reaps it.
 * The picture's file lives as long as the PictureFile object in send(), which outlasts the wait,
 * so the program can read it until it ends. send() logs the outcome before returning it.
 */
#include "server/messaging/command_sender.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace morvane::server {

namespace {

// The equals sign belongs to the prefix, so a variable whose name merely begins the same way is
// not filtered out in run().
constexpr std::string_view kChannelVariable = "MORVANE_MESSAGE_CHANNEL=";

// A picture for the program to read, in a file only this user can open, gone after the send.
class PictureFile final {
public:
    explicit PictureFile(const OutgoingMessage::Attachment& picture) {
        const char* temp = std::getenv("TMPDIR");
        std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/morvane-message-XXXXXX-" + picture.fileName;
        // The suffix is the file name and the dash before it: a.png gives 5 + 1 = 6, so mkstemps()
        // finds the six X's it must replace right before those 6 characters.
        const int suffix = static_cast<int>(picture.fileName.size()) + 1;
        const int fd = mkstemps(pattern.data(), suffix);
        if (fd < 0) return;
        m_path = pattern;
        std::size_t written = 0;
        while (written < picture.bytes.size()) {
            const ssize_t wrote = ::write(fd, picture.bytes.data() + written, picture.bytes.size() - written);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) break;
            written += static_cast<std::size_t>(wrote);
        }
        // close() stands first so that it runs whatever was written. A short write or a failed
        // close removes the file and empties the path, which send() takes as a failure.
        if (::close(fd) != 0 || written != picture.bytes.size()) {
            std::filesystem::remove(m_path);
            m_path.clear();
        }
    }
    ~PictureFile() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove(m_path, ignored);
    }
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    const std::string& path() const { return m_path; }  // empty when it could not be written

private:
    std::string m_path;
};

// Waits for the child up to `timeout`, then kills it; returns its wait status, or none when it
// had to be killed.
std::optional<int> awaitChild(pid_t child, std::chrono::milliseconds timeout) {
    // Through syscall(): the header of glibc 2.36 declares pidfd_open without C linkage.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    bool ended = true;
    if (pidfd >= 0) {
        pollfd ready{pidfd, POLLIN, 0};
        int polled = 0;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        do {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // The time left is worked out anew after each interrupted poll, so signals do not
            // lengthen the wait; it is held at 0 or above because poll() takes a negative timeout
            // as no limit.
            polled = poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        } while (polled < 0 && errno == EINTR);
        ended = polled > 0;
        ::close(pidfd);
    }
    // The child is not yet reaped, so its pid cannot have passed to another process. waitpid()
    // follows the kill too, or a zombie would stay.
    if (!ended) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ended) return std::nullopt;
    return status;
}

}  // namespace

CommandSender::CommandSender(std::string program, std::function<void(const std::string&)> log,
                             std::chrono::milliseconds timeout)
    : m_program(std::move(program)), m_log(std::move(log)), m_timeout(timeout) {}

std::expected<void, std::string> CommandSender::send(const OutgoingMessage& message) {
    std::expected<void, std::string> outcome;
    if (message.attachment) {
        const PictureFile picture(*message.attachment);
        outcome = picture.path().empty() ? std::unexpected(std::string("its picture could not be written for the send command"))
                                         : run(message, picture.path());
    } else {
        outcome = run(message, {});
    }
    m_log(message.logLine + (outcome ? ": handed to the send command" : ": not sent, " + outcome.error()));
    return outcome;
}

std::expected<void, std::string> CommandSender::run(const OutgoingMessage& message, const std::string& picturePath) const {
    // The array holds pointers into these strings, not copies, so the strings must stay alive and
    // unchanged until posix_spawn() returns.
    std::vector<char*> argv{const_cast<char*>(m_program.c_str()), const_cast<char*>(message.to.c_str()),
                            const_cast<char*>(message.text.c_str())};
    if (!picturePath.empty()) argv.push_back(const_cast<char*>(picturePath.c_str()));
    argv.push_back(nullptr);

    const std::string channel = std::string(kChannelVariable) + channelName(message.channel);
    std::vector<char*> environment;
    // An inherited channel variable is dropped, so the program finds only the value added below.
    for (char** variable = environ; *variable; ++variable)
        if (!std::string_view(*variable).starts_with(kChannelVariable)) environment.push_back(*variable);
    environment.push_back(const_cast<char*>(channel.c_str()));
    environment.push_back(nullptr);

    // The program reads nothing and says nothing into the server's log: what it prints could
    // hold the text, and with it a code. It keeps none of the server's connections either.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The actions run in the order they were added: 0, 1 and 2 are opened first, then everything
    // from 3 up is closed.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t child = -1;
    // posix_spawn() takes the path as given, without a search of PATH, and returns its error
    // number instead of setting errno.
    const int spawned = posix_spawn(&child, m_program.c_str(), &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return std::unexpected("the send command " + m_program + " could not start: " + std::strerror(spawned));

    const std::optional<int> status = awaitChild(child, m_timeout);
    if (!status)
        return std::unexpected("the send command took longer than " + std::to_string(m_timeout.count()) + " ms and was stopped");
    if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return {};
    if (WIFEXITED(*status)) return std::unexpected("the send command exited with status " + std::to_string(WEXITSTATUS(*status)));
    return std::unexpected("the send command ended on signal " + std::to_string(WTERMSIG(*status)));
}

}  // namespace morvane::server

/*
 * Writes each line in one piece to a stream chosen once in the constructor; the text is put
 * together before the lock is taken, so threads wait for each other only during the write and
 * flush.
 */
#include "server/log/server_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <stdexcept>

namespace morvane::server {

ServerLog::ServerLog(const std::filesystem::path& file) {
    if (file.empty()) {
        m_out = stdout;
        return;
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    m_out = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (!m_out) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("cannot write the log file " + file.string());
    }
    m_stamped = true;
}

ServerLog::~ServerLog() {
    if (m_out && m_out != stdout) std::fclose(m_out);
}

void ServerLog::say(const std::string& line) {
    std::string text;
    if (m_stamped) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // Date, time, offset and the two spaces come to 10 + 8 + 5 + 2 = 25 characters, 26 with
        // the closing null.
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S%z ", &local);
        text = stamp;
    }
    text += line;
    text += '\n';
    std::lock_guard lock(m_mutex);
    std::fputs(text.c_str(), m_out);
    std::fflush(m_out);
}

}  // namespace morvane::server

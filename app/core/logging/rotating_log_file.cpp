/*
 * Appends lines straight to a descriptor and moves the file aside when the next line would not
 * fit. append drives it all: it opens the file when needed, lets rotate close and rename it, then
 * opens a fresh one. m_fd is -1 while no file is open.
 */
#include "core/logging/rotating_log_file.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace morvane {

RotatingLogFile::RotatingLogFile(QString path, qint64 maxBytes, int keptFiles)
    : m_path(std::move(path)), m_maxBytes(maxBytes), m_keptFiles(keptFiles) {}

RotatingLogFile::~RotatingLogFile() {
    if (m_fd >= 0) ::close(m_fd);
}

bool RotatingLogFile::open() {
    if (m_fd >= 0) return true;
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (m_fd < 0) return false;
    struct stat status {};
    // What an earlier run left counts towards the limit.
    m_size = ::fstat(m_fd, &status) == 0 ? status.st_size : 0;
    return true;
}

void RotatingLogFile::rotate() {
    ::close(m_fd);
    m_fd = -1;
    const auto numbered = [this](int n) { return QFile::encodeName(m_path + QLatin1Char('.') + QString::number(n)); };
    ::unlink(numbered(m_keptFiles).constData());
    // Highest number first, so no rename overwrites a file still to be moved: with 3 kept, .2
    // becomes .3, then .1 becomes .2.
    for (int n = m_keptFiles - 1; n >= 1; --n) ::rename(numbered(n).constData(), numbered(n + 1).constData());
    if (m_keptFiles > 0)
        ::rename(QFile::encodeName(m_path).constData(), numbered(1).constData());
    else
        ::unlink(QFile::encodeName(m_path).constData());
}

bool RotatingLogFile::append(const QByteArray& line) {
    if (!open()) return false;
    // An empty file is never rotated, so an overlong line still finds a place.
    if (m_size > 0 && m_size + line.size() > m_maxBytes) {
        rotate();
        if (!open()) return false;
    }
    qsizetype done = 0;
    while (done < line.size()) {
        const ssize_t written = ::write(m_fd, line.constData() + done, std::size_t(line.size() - done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += written;
    }
    m_size += done;
    return true;
}

}  // namespace morvane

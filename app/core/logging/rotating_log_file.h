// A log file that is never longer than its limit: when a line would take it past, the file moves
// to ".1" (".1" to ".2" and so on, the oldest dropped) and a new one begins.
#pragma once

#include <QByteArray>
#include <QString>

namespace morvane {

// Each line goes to the system in one write on a file opened for appending, before append
// returns: a crash of the program right after keeps it. Not thread-safe: its owner serialises.
class RotatingLogFile final {
public:
    // `path` in a folder that exists; the file is made readable by the user alone. `maxBytes` is
    // a file's limit (a single longer line still goes in, alone); `keptFiles` how many moved files
    // are kept beside it.
    RotatingLogFile(QString path, qint64 maxBytes, int keptFiles);
    ~RotatingLogFile();
    RotatingLogFile(const RotatingLogFile&) = delete;
    RotatingLogFile& operator=(const RotatingLogFile&) = delete;

    // False when the file could not be opened or written; the next line tries again.
    bool append(const QByteArray& line);

    const QString& path() const { return m_path; }

private:
    bool open();
    void rotate();

    const QString m_path;
    const qint64 m_maxBytes;
    const int m_keptFiles;
    int m_fd = -1;
    qint64 m_size = 0;  // bytes in the file now
};

}  // namespace morvane

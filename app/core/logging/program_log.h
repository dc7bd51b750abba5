// The program's one log: every message, the toolkit's and the app's (qDebug to qFatal) and the
// engine's (std::cerr, std::clog), goes with its secrets hidden to the terminal and, the same
// line after its time, to a file in the program's state folder, from any thread.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

#include <unistd.h>

#include "core/logging/rotating_log_file.h"

namespace morvane {

class ProgramLog final {
public:
    struct Setup {
        QString folder;                  // made, private to the user, when missing
        QString fileName;                // see logFileName
        int terminal = STDERR_FILENO;    // where the lines go besides the file
        qint64 maxBytes = 1024 * 1024;   // a file's limit before it is moved aside
        int keptFiles = 3;               // moved files kept beside the current one
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    };

    // Takes over the message handler and the two error streams for the process; one log at a
    // time. What they were comes back when the log goes. A folder that cannot be made leaves the
    // terminal alone to write to, and says so there.
    explicit ProgramLog(Setup setup);
    ~ProgramLog();
    ProgramLog(const ProgramLog&) = delete;
    ProgramLog& operator=(const ProgramLog&) = delete;

    // "MorvanePOS.log"; a second counter's own, "MorvanePOS-<profile>.log", since both run at
    // once; a display window's, "MorvanePOS-display.log".
    static QString logFileName(const QString& profile, bool display);

    QString filePath() const { return m_file.path(); }

    // One line (or more, joined by line ends) to the terminal and the file, its secrets hidden.
    void write(const QString& text);

private:
    class StreamBuffer;

    Setup m_setup;
    std::mutex m_mutex;       // one line at a time on both
    RotatingLogFile m_file;   // guarded by m_mutex
    std::unique_ptr<StreamBuffer> m_streams;
    void* m_previousHandler = nullptr;  // QtMessageHandler
    std::streambuf* m_previousErr = nullptr;
    std::streambuf* m_previousLog = nullptr;
};

}  // namespace morvane

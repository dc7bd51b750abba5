#include "core/logging/program_log.h"

#include <QDir>

#include <cerrno>
#include <iostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>

#include "core/logging/log_redaction.h"
#include "core/utils/program_folders.h"
#include "core/utils/private_folder.h"

namespace morvane {

namespace {

ProgramLog* g_log = nullptr;  // the log the handler and the streams write to

// A message that the log's own work raises (a regular expression's warning) would come back into
// the log on the same thread while it holds its lock.
thread_local bool t_writing = false;

void writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += written;
    }
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QString line = qFormatLogMessage(type, context, message);
    if (g_log) g_log->write(line);
}

}  // namespace

// What the engine writes to std::cerr or std::clog, kept until its line is whole, then written as
// a line of the log. A line is written in pieces (each << one), so each thread keeps its own
// until its end: two threads' pieces never mix into one line.
class ProgramLog::StreamBuffer final : public std::streambuf {
public:
    explicit StreamBuffer(ProgramLog& log) : m_log(log) {}
    ~StreamBuffer() override {
        if (!t_line.empty()) m_log.write(QString::fromStdString(std::exchange(t_line, {})));
    }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char character = traits_type::to_char_type(c);
        xsputn(&character, 1);
        return c;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        t_line.append(text, std::size_t(count));
        const std::size_t end = t_line.rfind('\n');
        if (end == std::string::npos) return count;
        const std::string whole = t_line.substr(0, end);
        t_line.erase(0, end + 1);
        m_log.write(QString::fromStdString(whole));
        return count;
    }

private:
    ProgramLog& m_log;
    static thread_local std::string t_line;  // what this thread wrote after its last line end
};

thread_local std::string ProgramLog::StreamBuffer::t_line;

ProgramLog::ProgramLog(Setup setup)
    : m_setup(std::move(setup)),
      m_file(QDir(m_setup.folder).filePath(m_setup.fileName), m_setup.maxBytes, m_setup.keptFiles) {
    if (g_log) throw std::logic_error("ProgramLog: one at a time");
    QString unmade;
    try {
        makePrivateFolder(m_setup.folder);
    } catch (const std::exception& error) {
        unmade = QString::fromUtf8(error.what());
    }
    g_log = this;
    m_previousHandler = reinterpret_cast<void*>(qInstallMessageHandler(handleMessage));
    m_streams = std::make_unique<StreamBuffer>(*this);
    m_previousErr = std::cerr.rdbuf(m_streams.get());
    m_previousLog = std::clog.rdbuf(m_streams.get());
    if (!unmade.isEmpty()) write(QStringLiteral("No log file: %1").arg(unmade));
}

ProgramLog::~ProgramLog() {
    std::cerr.rdbuf(m_previousErr);
    std::clog.rdbuf(m_previousLog);
    m_streams.reset();
    qInstallMessageHandler(reinterpret_cast<QtMessageHandler>(m_previousHandler));
    g_log = nullptr;
}

QString ProgramLog::logFileName(const QString& profile, bool display) {
    const QString base = QString::fromUtf16(kProgramFolderName);
    if (display) return base + QStringLiteral("-display.log");
    return profile.isEmpty() ? base + QStringLiteral(".log") : base + QLatin1Char('-') + profile + QStringLiteral(".log");
}

void ProgramLog::write(const QString& text) {
    if (t_writing) return;
    t_writing = true;
    const QByteArray lines = withoutSecrets(text).toUtf8() + '\n';
    {
        std::lock_guard lock(m_mutex);
        writeAll(m_setup.terminal, lines);
        // Each line of the file carries its time, those of a message of several lines too.
        const QByteArray stamp = m_setup.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")).toUtf8();
        QByteArray stamped;
        for (qsizetype from = 0; from < lines.size();) {
            const qsizetype end = lines.indexOf('\n', from) + 1;
            stamped += stamp + lines.mid(from, end - from);
            from = end;
        }
        m_file.append(stamped);
    }
    t_writing = false;
}

}  // namespace morvane

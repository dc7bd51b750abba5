// A CUPS scheduler of the test's own: its own folder and a free port on 127.0.0.1, started and
// stopped by the test, with raw queues whose device is a listener of the test. Nothing of the
// machine's own print system is read or changed.
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

namespace morvane::test {

// A printer on a TCP port, as a network thermal printer is: each connection is one job, whose
// bytes are kept once the sender closes it.
class SocketPrinter final {
public:
    SocketPrinter();  // throws std::runtime_error when it cannot listen
    SocketPrinter(const SocketPrinter&) = delete;
    SocketPrinter& operator=(const SocketPrinter&) = delete;

    quint16 port() const { return m_server.serverPort(); }
    const QList<QByteArray>& jobs() const { return m_jobs; }
    // Runs the event loop until `count` jobs have arrived (60 s at most); whether they did.
    bool waitForJobs(qsizetype count);

private:
    // Declared first so that it outlives the server: the server's sockets, deleted with it, still
    // report their disconnection and hand in what they received.
    QList<QByteArray> m_jobs;
    QTcpServer m_server;
};

class PrivateCups final {
public:
    // Starts cupsd and waits until it answers. Throws std::runtime_error saying why when it
    // cannot: a machine without cupsd fails the test that needs it, it never skips it.
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    QString server() const;  // "127.0.0.1:<port>"
    QString errorLog() const;  // the scheduler's log, for a test's failure message

    // A raw queue printing to `device`; throws when the scheduler refuses it.
    void addRawQueue(const QString& name, const SocketPrinter& device);
    void setDefault(const QString& name);

private:
    void lpadmin(const QStringList& arguments);

    QTemporaryDir m_folder;
    quint16 m_port = 0;
    std::unique_ptr<QProcess> m_cupsd;
};

}  // namespace morvane::test

/*
 * Joins two pseudo-terminals through a socat child process and takes the receiving device's part
 * on one of them. The constructor returns only once both links exist in the temporary folder, so a
 * test can open the port end at once. Bytes written there come out of read(), whose descriptor
 * stays open between calls until the destructor closes it.
 */
#include "tests/support/pty_pair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest/QTest>

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace morvane::test {

PtyPair::PtyPair() {
    if (!m_folder.isValid()) throw std::runtime_error("pty pair: no temporary folder");
    m_socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_socat.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });  // ends with the test

    m_socat.start(QStringLiteral("socat"),
                  {QStringLiteral("pty,raw,echo=0,link=") + portEnd(), QStringLiteral("pty,raw,echo=0,link=") + printerEnd()});
    if (!m_socat.waitForStarted(10'000))
        throw std::runtime_error("pty pair: socat did not start (scripts/setup installs it)");
    // A started process may not have made its links yet, so their appearance is the sign that both
    // ends can be opened.
    if (!QTest::qWaitFor([this] { return QFileInfo::exists(portEnd()) && QFileInfo::exists(printerEnd()); }, 10'000))
        throw std::runtime_error("pty pair: socat made no terminals");
}

PtyPair::~PtyPair() {
    if (m_printer >= 0) ::close(m_printer);
    m_socat.terminate();
    if (!m_socat.waitForFinished(5'000)) {
        m_socat.kill();
        m_socat.waitForFinished(5'000);
    }
}

QString PtyPair::portEnd() const {
    return QDir(m_folder.path()).filePath(QStringLiteral("port"));
}

QString PtyPair::printerEnd() const {
    return QDir(m_folder.path()).filePath(QStringLiteral("printer"));
}

QByteArray PtyPair::read(qsizetype count) {
    // O_NOCTTY keeps this from becoming the test's controlling terminal. O_NONBLOCK makes an empty
    // terminal answer at once, so the wait below can keep its time limit.
    if (m_printer < 0) m_printer = ::open(QFile::encodeName(printerEnd()).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    QByteArray received;
    if (m_printer < 0) return received;
    // A read that times out is short; the caller sees that in what comes back.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            // Takes all that is ready, so the result can exceed `count`: asking for 5 when 8 bytes
            // wait gives 8.
            char buffer[4096];
            ssize_t n = 0;
            while ((n = ::read(m_printer, buffer, sizeof buffer)) > 0) received.append(buffer, n);
            return received.size() >= count;
        },
        10'000));
    return received;
}

}  // namespace morvane::test

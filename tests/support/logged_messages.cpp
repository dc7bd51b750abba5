/*
 * Swaps Qt's message handler for one that appends to a global list, emptied at each construction
 * and locked while appending; the destructor puts the previous handler back.
 */
#include "tests/support/logged_messages.h"

#include <mutex>

namespace morvane::test {

namespace {

std::mutex g_mutex;
QStringList g_lines;

void keep(QtMsgType, const QMessageLogContext&, const QString& message) {
    std::lock_guard lock(g_mutex);
    g_lines.append(message);
}

}  // namespace

LoggedMessages::LoggedMessages() {
    g_lines.clear();
    m_previous = qInstallMessageHandler(keep);
}

LoggedMessages::~LoggedMessages() { qInstallMessageHandler(m_previous); }

const QStringList& LoggedMessages::lines() const { return g_lines; }

}  // namespace morvane::test

// The messages a test's code logs, kept in order while one of these stands, instead of printed.
#pragma once

#include <QStringList>
#include <QtGlobal>

namespace morvane::test {

class LoggedMessages final {
public:
    LoggedMessages();
    ~LoggedMessages();
    LoggedMessages(const LoggedMessages&) = delete;
    LoggedMessages& operator=(const LoggedMessages&) = delete;

    // Every message so far, oldest first.
    const QStringList& lines() const;

private:
    QtMessageHandler m_previous;
};

}  // namespace morvane::test

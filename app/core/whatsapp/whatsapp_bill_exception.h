// A WhatsApp send that failed for a reason the user can act on; its text is shown as it is.
#pragma once

#include <QString>

#include <stdexcept>

namespace morvane {

class WhatsAppBillException final : public std::runtime_error {
public:
    explicit WhatsAppBillException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace morvane

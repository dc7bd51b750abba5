// The failure of a call to the account part of the back-office server, as the screens show it.
#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace morvane {

class AuthApiException final : public std::runtime_error {
public:
    AuthApiException(QString error, std::optional<QString> code, std::optional<int> status)
        : std::runtime_error(error.toStdString()),
          m_error(std::move(error)),
          m_code(std::move(code)),
          m_status(status) {}

    const QString& error() const { return m_error; }               // shown to the user as it is
    const std::optional<QString>& code() const { return m_code; }  // "INACTIVE", "RATE_LIMITED", …
    std::optional<int> status() const { return m_status; }         // the HTTP status it came with

private:
    QString m_error;
    std::optional<QString> m_code;
    std::optional<int> m_status;
};

}  // namespace morvane

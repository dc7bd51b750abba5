// The engine's errors: one fixed message text, plus where it happened for the log.
#pragma once

#include <stdexcept>
#include <string>

namespace stowbox {

class StowboxError : public std::runtime_error {
public:
    // `where` names the box file and offset ("bills.stowbox @ 40960") when one is known;
    // it is context for the log and never part of the fixed message.
    explicit StowboxError(const std::string& message, std::string where = {})
        : std::runtime_error(message), m_where(std::move(where)) {}

    std::string message() const { return what(); }
    const std::string& where() const { return m_where; }
    std::string toString() const { return "StowboxError: " + message(); }

private:
    std::string m_where;
};

// Another process holds the box's lock file. The app's start-up tells a second running
// copy by this type; the text still contains "lock failed" for anyone reading the log.
class StowboxLockError final : public StowboxError {
public:
    using StowboxError::StowboxError;
};

// Bytes inside a frame that passed its CRC but do not decode (malformed UTF-8, a bad big integer).
class FormatError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace stowbox

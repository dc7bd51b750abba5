// What the account deletion page decides from the server's deletion status and its form: whether
// a request is running or open, whether a new one may be sent, and what the status card says.
#pragma once

#include <QString>

namespace morvane {

// "requested" or "processing": the server is erasing the shop, and the page follows it.
bool deletionRunning(const QString& status);
// Running, or "failed": a request exists, so a new one is not sent.
bool deletionRequestOpen(const QString& status);

struct DeletionForm {
    bool busy = false;
    bool previewLoaded = false;
    bool acknowledged = false;
    QString status{};        // of the request the server knows
    QString confirmation{};  // the confirmation word as typed
    bool otpAvailable = false;  // confirmed with an OTP, else with the login password
    QString otp{};
    QString password{};
};

// Whether the request may be sent: not busy, a preview loaded, the box ticked, no request open,
// the word "DELETE" in any case, and six OTP digits or a password that is not empty.
bool mayRequestDeletion(const DeletionForm& form);

// The digits of what was typed in the OTP field; everything else is dropped.
QString otpDigits(const QString& typed);

struct DeletionStatusText {
    QString heading;
    QString body;
    bool failed = false;

    friend bool operator==(const DeletionStatusText&, const DeletionStatusText&) = default;
};

// The status card of an open request.
DeletionStatusText deletionStatusText(const QString& status, const QString& lastError);

}  // namespace morvane

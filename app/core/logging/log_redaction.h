// What a log line may not carry: the secrets a message could quote from a reply, a request or an
// error (session tokens, passwords, OTPs, PINs, keys), each replaced by a mark, so that neither
// the terminal nor the log file ever holds one.
#pragma once

#include <QString>

namespace morvane {

// Hides the value after a secret's name ("token=…", "\"password\": \"…\"", "otp 123456",
// "Authorization: Bearer …") and any run of 32 or more letters and digits that reads as a key
// (hexadecimal or base64, digits and letters mixed). The rest of the line stays as it was.
QString withoutSecrets(const QString& line);

// What stands where a secret was.
inline constexpr char16_t kHiddenSecret[] = u"[hidden]";

}  // namespace morvane

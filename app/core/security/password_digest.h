// PBKDF2-HMAC-SHA256 of a secret, for what is kept to check a PIN or password against later.
#pragma once

#include <QByteArray>

namespace morvane {

// The key of `bytes` bytes derived from `secret` and `salt` in `rounds` rounds. Throws
// std::runtime_error when the derivation fails.
QByteArray pbkdf2Sha256(const QByteArray& secret, const QByteArray& salt, int rounds, int bytes);

// `bytes` bytes from the system's random source. Throws std::runtime_error when it fails: a
// digest without a random salt is not to be stored.
QByteArray randomSalt(qsizetype bytes);

}  // namespace morvane

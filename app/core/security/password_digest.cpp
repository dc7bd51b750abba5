/*
 * Derives password digests with PBKDF2 over HMAC-SHA-256 and makes random salts, both through
 * OpenSSL. Repeating a digest takes the same salt, rounds and length, none of which is stored in
 * the result.
 */
#include "core/security/password_digest.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace morvane {

QByteArray pbkdf2Sha256(const QByteArray& secret, const QByteArray& salt, int rounds, int bytes) {
    QByteArray digest(bytes, '\0');
    const int done = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                                       reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                                       rounds, EVP_sha256(), int(digest.size()),
                                       reinterpret_cast<unsigned char*>(digest.data()));
    // Throws so that the zero-filled buffer is never returned as a digest.
    if (done != 1) throw std::runtime_error("The digest could not be computed.");
    return digest;
}

QByteArray randomSalt(qsizetype bytes) {
    QByteArray salt(bytes, '\0');
    // OpenSSL reports success only with 1.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
        throw std::runtime_error("The system's random source could not make a salt.");
    return salt;
}

}  // namespace morvane

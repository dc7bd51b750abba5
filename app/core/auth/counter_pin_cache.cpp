// Salted slow digests of the counter PINs and the count of wrong offline tries.
#include "core/auth/counter_pin_cache.h"

#include <QByteArray>

#include <openssl/crypto.h>

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/data/stored_fields.h"
#include "core/security/password_digest.h"
#include "core/security/pin_lockout.h"
#include "core/sync/setting_reads.h"
#include "core/utils/clock.h"
#include "core/utils/json_text.h"

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kCacheKey = "counter_pin_cache_v1";
constexpr const char* kLockoutKey = "counter_pin_lockout_v1";
// Stored as hexadecimal, the salt takes 32 characters and the digest 64. hexField refuses other
// lengths, so changing either size makes the entries already on a device unusable.
constexpr qsizetype kSaltBytes = 16;
constexpr qsizetype kDigestBytes = 32;

// The UTF-8 copy of the PIN is wiped on the normal path and when the digest fails; the failure is
// then reported with a fixed text.
QByteArray pinDigest(const QString& pin, const QByteArray& salt) {
    QByteArray secret = pin.toUtf8();
    try {
        QByteArray digest = pbkdf2Sha256(secret, salt, CounterPinCache::kRounds, kDigestBytes);
        OPENSSL_cleanse(secret.data(), std::size_t(secret.size()));
        return digest;
    } catch (const std::runtime_error&) {
        OPENSSL_cleanse(secret.data(), std::size_t(secret.size()));
        throw std::runtime_error("The PIN digest could not be computed.");
    }
}

// The bytes of a hexadecimal field of the given length; empty when it is missing or malformed.
QByteArray hexField(const Json& entry, const char* key, qsizetype bytes) {
    const auto found = entry.find(key);
    if (found == entry.end() || !found->is_string()) return {};
    const QByteArray hex = QByteArray::fromStdString(found->get_ref<const std::string&>());
    const QByteArray decoded = QByteArray::fromHex(hex);
    return hex.size() == 2 * bytes && decoded.size() == bytes ? decoded : QByteArray();
}

// An empty hexField result can stand for "unreadable" because both lengths asked for are above
// zero. This check computes no digest, so callers run it before the slow matchesPin.
bool isUsable(const Json& entry) {
    return !hexField(entry, "salt", kSaltBytes).isEmpty() &&
           !hexField(entry, "digest", kDigestBytes).isEmpty() && AuthUser::fromJson(entry).has_value();
}

// Each entry has its own salt, so the PIN is digested anew for every entry it is compared with, at
// the full kRounds.
bool matchesPin(const Json& entry, const QString& pin) {
    const QByteArray salt = hexField(entry, "salt", kSaltBytes);
    const QByteArray digest = hexField(entry, "digest", kDigestBytes);
    // The comparison below reads kDigestBytes from the stored digest, so an empty one has to be
    // turned away first.
    if (salt.isEmpty() || digest.isEmpty()) return false;
    // CRYPTO_memcmp takes the same time wherever the first differing byte is, unlike memcmp.
    return CRYPTO_memcmp(pinDigest(pin, salt).constData(), digest.constData(), std::size_t(kDigestBytes)) ==
           0;
}

// The objects of the stored list; none for a missing, empty or unreadable cache.
Json storedEntries(const stowbox::Box<stowbox::Value>& settings) {
    Json entries = Json::array();
    const std::optional<Json> list = readJsonText(settingText(settings.get(kCacheKey)));
    if (!list || !list->is_array()) return entries;
    for (const Json& entry : *list)
        if (entry.is_object()) entries.push_back(entry);
    return entries;
}

}  // namespace

CounterPinCache::CounterPinCache(stowbox::Box<stowbox::Value> settings, const Clock& clock)
    : m_settings(std::move(settings)), m_clock(clock) {}

void CounterPinCache::remember(const QString& pin, const AuthUser& user) {
    Json kept = Json::array();
    // The order of the tests matters: isUsable guarantees that fromJson gives a user before its id
    // is read. With user 40 under 4821 and user 12 under 7777, remembering 5930 for user 40 drops
    // the first entry by id and computes a digest only for the second, which is kept. Unusable
    // entries are dropped on the way.
    for (const Json& entry : storedEntries(m_settings)) {
        // The person test comes first: it needs no digest.
        if (!isUsable(entry) || AuthUser::fromJson(entry)->id == user.id || matchesPin(entry, pin)) continue;
        kept.push_back(entry);
    }

    // The salt and the digest can both throw, and nothing has been written by then, so a failure
    // leaves the stored list as it was.
    const QByteArray salt = randomSalt(kSaltBytes);
    Json entry = Json::object();
    entry["salt"] = salt.toHex().toStdString();
    entry["digest"] = pinDigest(pin, salt).toHex().toStdString();
    // The object needs a name: items() refers to it, and a temporary would be gone while the loop
    // still ran.
    const Json userJson = user.toJson();
    for (const auto& [key, value] : userJson.items()) entry[key] = value;
    kept.push_back(std::move(entry));

    // The list is written before the lockout is cleared, so a failed write here also leaves the
    // count of wrong PINs in place.
    m_settings.put(kCacheKey, storedText(writeJsonText(kept)));
    writePinLockout(m_settings, kLockoutKey, {});
}

std::expected<AuthUser, OfflinePinRefusal> CounterPinCache::matchOffline(const QString& pin) {
    const PinLockout lockout = readPinLockout(m_settings, kLockoutKey);
    // The comparison is strict: at exactly lockedUntilMs a PIN is tried again. While locked,
    // neither a digest is computed nor a failure counted.
    if (m_clock.nowMs() < lockout.lockedUntilMs) return std::unexpected(OfflinePinRefusal::lockedOut);

    if (std::optional<AuthUser> user = match(pin)) {
        // With no failures on record there is nothing to reset, and the write is spared.
        if (lockout.failures > 0) writePinLockout(m_settings, kLockoutKey, {});
        return std::move(*user);
    }
    // With four failures stored, the next wrong PIN makes 5 and stores a count of 0 with an end
    // 300,000 ms from now, so counting starts afresh after the lockout. That fifth try still
    // answers unknownPin; lockedOut comes from the next one on.
    const int failures = lockout.failures + 1;
    writePinLockout(m_settings, kLockoutKey,
                    failures >= kMaxOfflineFailures ? PinLockout{0, m_clock.nowMs() + kLockoutMs}
                                                    : PinLockout{failures, lockout.lockedUntilMs});
    return std::unexpected(OfflinePinRefusal::unknownPin);
}

// The search stops at the first match, so a wrong PIN is the slowest case: one digest for each
// usable entry.
std::optional<AuthUser> CounterPinCache::match(const QString& pin) const {
    for (const Json& entry : storedEntries(m_settings))
        if (isUsable(entry) && matchesPin(entry, pin)) return AuthUser::fromJson(entry);
    return std::nullopt;
}

bool CounterPinCache::lockedOut() const {
    return m_clock.nowMs() < readPinLockout(m_settings, kLockoutKey).lockedUntilMs;
}

}  // namespace morvane

/*
 * Stores the manager PIN as a salted digest and checks entries against it while counting the wrong
 * ones. `verify` asks in turn whether the approval is on, whether a lockout is running and whether
 * the entry matches, so an entry made during a lockout is neither compared nor counted. New
 * digests are made in `setPin`, which `migratePinIfNeeded` and `verify` also use to replace older
 * forms.
 */
#include "features/restaurant/data/restaurant_security.h"

#include <QCryptographicHash>
#include <QStringList>


#include <openssl/crypto.h>

#include <algorithm>
#include <utility>

#include "core/data/stored_fields.h"
#include "core/security/password_digest.h"
#include "core/security/pin_lockout.h"
#include "core/sync/setting_reads.h"
#include "core/utils/clock.h"

namespace morvane {

namespace {

constexpr qsizetype kSaltBytes = 16;
constexpr int kDigestBytes = 32;
constexpr const char* kScheme = "pbkdf2-sha256";
// The fixed prefix earlier versions hashed the PIN under.
constexpr const char* kLegacyPrefix = "talsmir-cod:";

bool sameBytes(const QByteArray& a, const QByteArray& b) {
    // The sizes are compared first because CRYPTO_memcmp takes one length for both buffers. Its
    // running time does not depend on where the bytes differ.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), std::size_t(a.size())) == 0;
}

}  // namespace

RestaurantSecurity::RestaurantSecurity(stowbox::Box<stowbox::Value> settings, const Clock& clock, int rounds)
    : m_settings(std::move(settings)), m_clock(clock), m_rounds(rounds) {}

QString RestaurantSecurity::sha256Form(const QString& pin) {
    return QString::fromLatin1(
        QCryptographicHash::hash((QLatin1String(kLegacyPrefix) + pin).toUtf8(), QCryptographicHash::Sha256).toHex());
}

std::expected<void, QString> RestaurantSecurity::setPin(const QString& pin) {
    const QString trimmed = pin.trimmed();
    if (trimmed.size() < 4) return std::unexpected(QStringLiteral("PIN must be at least 4 digits"));
    const QByteArray salt = randomSalt(kSaltBytes);
    const QByteArray digest = pbkdf2Sha256(trimmed.toUtf8(), salt, m_rounds, kDigestBytes);
    const QString stored = QStringLiteral("%1$%2$%3$%4")
                               .arg(QLatin1String(kScheme))
                               .arg(m_rounds)
                               .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(digest.toHex()));
    // The digest is written before the plain PIN is deleted, so a failed write leaves the plain
    // one for a later migration.
    m_settings.put(kHashKey, storedText(stored));
    m_settings.deleteKey(kPlainKey);
    return {};
}

bool RestaurantSecurity::hasPin() const {
    return !settingText(m_settings.get(kHashKey)).isEmpty();
}

bool RestaurantSecurity::isPinEnabled() const {
    return settingBool(m_settings.get(kEnabledKey)).value_or(true);
}

void RestaurantSecurity::setPinEnabled(bool on) {
    m_settings.put(kEnabledKey, on);
}

void RestaurantSecurity::migratePinIfNeeded() {
    if (hasPin()) return;
    const QString plain = settingText(m_settings.get(kPlainKey)).trimmed();
    if (!plain.isEmpty() && plain != QLatin1String(kFormerDefaultPin)) (void)setPin(plain);
    m_settings.deleteKey(kPlainKey);
}

bool RestaurantSecurity::matches(const QString& pin, const QString& stored) const {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() == 4 && parts[0] == QLatin1String(kScheme)) {
        bool ok = false;
        // The rounds come from the stored text, not from `m_rounds`, so a digest made with another
        // count still matches.
        const int rounds = parts[1].toInt(&ok);
        const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
        const QByteArray digest = QByteArray::fromHex(parts[3].toLatin1());
        // A damaged digest of this scheme matches no PIN and is not tried as the older form.
        if (!ok || rounds < 1 || salt.isEmpty() || digest.size() != kDigestBytes) return false;
        return sameBytes(pbkdf2Sha256(pin.toUtf8(), salt, rounds, kDigestBytes), digest);
    }
    return sameBytes(sha256Form(pin).toLatin1(), stored.trimmed().toLower().toLatin1());
}

PinCheck RestaurantSecurity::verify(const QString& pin) {
    if (!isPinEnabled()) return PinCheck::approved;
    if (lockedForMs() > 0) return PinCheck::lockedOut;
    const QString stored = settingText(m_settings.get(kHashKey));
    const QString trimmed = pin.trimmed();
    if (!stored.isEmpty() && matches(trimmed, stored)) {
        writePinLockout(m_settings, kLockoutKey, {});
        // A digest of an earlier version goes at its first right entry.
        if (!stored.startsWith(QLatin1String(kScheme))) (void)setPin(trimmed);
        return PinCheck::approved;
    }
    const PinLockout before = readPinLockout(m_settings, kLockoutKey);
    const int failures = before.failures + 1;
    std::int64_t until = 0;
    // The fifth wrong entry in a row locks for 30,000 ms, the sixth for 60,000. The shift stops at
    // 10, so from the fifteenth on it stays at 30,720,000 ms. The count outlives the lockout: the
    // next wrong entry after it locks again at once.
    if (failures >= kMaxFailures)
        until = m_clock.nowMs() + (kFirstLockoutMs << std::min(failures - kMaxFailures, 10));
    writePinLockout(m_settings, kLockoutKey, {failures, until});
    return until > 0 ? PinCheck::lockedOut : PinCheck::wrong;
}

std::int64_t RestaurantSecurity::lockedForMs() const {
    return std::max<std::int64_t>(0, readPinLockout(m_settings, kLockoutKey).lockedUntilMs - m_clock.nowMs());
}

}  // namespace morvane

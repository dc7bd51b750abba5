// The install id, made on first use, and the install fingerprint derived from it.
#include "core/auth/device_identity.h"

#include <QByteArray>
#include <QSysInfo>
#include <QUuid>

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

#include "core/data/stored_fields.h"

namespace morvane {
namespace {

const stowbox::Key kInstallIdKey("device_install_id");

// Agreed with the server for fingerprint version 2: the same 15 ASCII characters on every install.
constexpr char kFingerprintPrefix[] = "MorvanePOS-fp2:";
// sizeof counts the terminating zero as well, so 16 - 1 gives the 15 characters that are hashed.
static_assert(sizeof(kFingerprintPrefix) - 1 == 15);

QString sha256Hex(const QByteArray& bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // EVP_Digest returns 1 on success and writes the number of bytes it produced to length: 32 for
    // SHA-256, less than the buffer can hold.
    if (EVP_Digest(bytes.constData(), static_cast<std::size_t>(bytes.size()), digest.data(), &length,
                   EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    // The length is passed explicitly because a digest may contain zero bytes. toHex() writes two
    // lowercase digits a byte, so 32 bytes become 64 characters.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest.data()), static_cast<qsizetype>(length)).toHex());
}

}  // namespace

DeviceIdentity::DeviceIdentity(stowbox::Box<stowbox::Value> settings) : m_settings(std::move(settings)) {}

QString DeviceIdentity::deviceId() {
    const std::optional<stowbox::Value> stored = m_settings.get(kInstallIdKey);
    // Null for a value that is not text, which then takes the same path as a missing id. The
    // pointer refers to the value inside stored, so stored has to stay alive while it is used.
    const std::string* text = stored ? stored->tryAs<std::string>() : nullptr;
    if (text && !text->empty()) return QString::fromStdString(*text);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Stored before it is returned: if the write throws, no caller has seen an id that the next
    // call would not give again.
    m_settings.put(kInstallIdKey, storedText(id));
    return id;
}

QString DeviceIdentity::deviceName() {
    return deviceNameOf(QSysInfo::machineHostName(), QSysInfo::prettyProductName());
}

QString DeviceIdentity::deviceNameOf(const QString& hostName, const QString& systemName) {
    QString host = hostName.trimmed();
    // Every machine answers to "localhost": it tells two counters apart no better than nothing.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) host.clear();
    const QString system = systemName.trimmed();
    if (!host.isEmpty() && !system.isEmpty()) return host + QStringLiteral(" (") + system + u')';
    if (!host.isEmpty()) return host;
    if (!system.isEmpty()) return system;
    return QStringLiteral("Computer");
}

QString DeviceIdentity::platform() {
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    // Also the answer for any other system that is neither Windows nor macOS.
    return QStringLiteral("linux");
#endif
}

QString DeviceIdentity::installFingerprint() {
    // The three parts are joined without a separator, and the id is hashed in exactly the form
    // deviceId() returns. On a new install this call also creates and stores the id.
    return sha256Hex(QByteArray(kFingerprintPrefix) + "install:" + deviceId().toUtf8());
}

}  // namespace morvane

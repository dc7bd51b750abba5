// Keychain jobs run to the end in a local event loop, one per call.
#include "core/security/platform/keychain_secure_store.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace morvane {

namespace {

// Runs the job and waits for it. A job that fails at once (no secret service at all) may
// finish inside start(), before the loop would run.
void runToEnd(QKeychain::Job& job) {
    job.setAutoDelete(false);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished) loop.exec();
}

QString reason(const QKeychain::Job& job) {
    return QStringLiteral("%1 (keychain error %2)").arg(job.errorString()).arg(int(job.error()));
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

std::expected<std::optional<QString>, QString> KeychainSecureStore::get(const QString& key) {
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    runToEnd(job);
    if (job.error() == QKeychain::EntryNotFound) return std::optional<QString>();
    if (job.error() != QKeychain::NoError) return std::unexpected(reason(job));
    return std::optional<QString>(job.textData());
}

std::expected<void, QString> KeychainSecureStore::set(const QString& key, const QString& value) {
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    runToEnd(job);
    if (job.error() != QKeychain::NoError) return std::unexpected(reason(job));
    return {};
}

std::expected<void, QString> KeychainSecureStore::remove(const QString& key) {
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    runToEnd(job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        return std::unexpected(reason(job));
    return {};
}

}  // namespace morvane

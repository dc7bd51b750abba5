#include "features/restaurant/data/token_dispenser.h"

#include "core/sync/sync_ids.h"
#include "core/utils/clock.h"
#include "features/restaurant/data/token_settings_store.h"

namespace morvane {

TokenDispenser::TokenDispenser(Services services) : m_services(std::move(services)) {}

QString TokenDispenser::marked(const QString& shortDeviceId, const QString& number) {
    return shortDeviceId + u'-' + number;
}

QCoro::Task<std::optional<QString>> TokenDispenser::next(std::optional<QDateTime> now) {
    if (!m_services.store.enabled()) co_return std::nullopt;
    const QDateTime at = now.value_or(QDateTime::fromMSecsSinceEpoch(m_services.clock.nowMs())).toLocalTime();
    const TokenNumberOptions options = m_services.store.current();
    const TokenNumberApi server = m_services.server;
    const std::optional<int> shared =
        co_await server.next(m_services.sessionToken(), at.toString(QStringLiteral("yyyyMMdd")), options);
    if (shared) co_return TokenSequence::format(*shared, options.digits);
    // Offline or refused: a number of this counter's own sequence, which only its mark tells apart
    // from the same number of the shop's series or of another counter.
    const std::optional<QString> own = m_services.store.allocateNext(at);
    if (!own) co_return std::nullopt;
    co_return marked(SyncIds::deviceShortFromUuid(m_services.deviceId()), *own);
}

}  // namespace morvane

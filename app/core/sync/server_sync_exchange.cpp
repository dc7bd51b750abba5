/*
 * Builds the parts of a server sync around the same stores and hands each call on to the one that
 * does the work. The application, picture and push parts are all given m_pendingImages, and the
 * pull part works through the first two.
 */
#include "core/sync/server_sync_exchange.h"

namespace morvane {

namespace {

std::function<void()> orNothing(std::function<void()> callback) {
    return callback ? callback : [] {};
}

}  // namespace

// Members are built in the order of their declaration, not of this list, so m_callbacks has to be
// declared ahead of the parts that read it here. lostEdits is passed on unwrapped and may be
// empty.
ServerSyncExchange::ServerSyncExchange(SyncStores stores, Callbacks callbacks, HttpClient::Options http)
    : m_callbacks{orNothing(std::move(callbacks.scheduleSync)), orNothing(std::move(callbacks.notifySynced)),
                  orNothing(std::move(callbacks.pushLiveOrders)), std::move(callbacks.lostEdits)},
      m_application(stores, m_pendingImages, m_callbacks.scheduleSync),
      m_pictures(stores.meta, http, m_pendingImages, m_callbacks.notifySynced),
      m_pull(stores, HttpClient(http), m_application, m_pictures, m_callbacks.scheduleSync),
      m_push(stores, HttpClient(http), m_pendingImages, m_callbacks.scheduleSync, m_callbacks.pushLiveOrders,
             m_callbacks.lostEdits) {}

QCoro::Task<SyncResult> ServerSyncExchange::push(QString token, bool full) {
    return m_push.push(std::move(token), full);
}

QCoro::Task<SyncResult> ServerSyncExchange::pull(QString token, PullOptions options) {
    return m_pull.pull(std::move(token), options);
}

std::optional<HistoryCursor> ServerSyncExchange::takePendingHistory() {
    return m_pull.takePendingHistory();
}

QCoro::Task<std::optional<HistoryCursor>> ServerSyncExchange::pullHistoryPage(QString token, HistoryCursor cursor) {
    return m_pull.historyPage(std::move(token), std::move(cursor));
}

QCoro::Task<bool> ServerSyncExchange::pushLive(QString token) {
    return m_push.pushLive(std::move(token));
}

QCoro::Task<bool> ServerSyncExchange::pullFloor(QString token) {
    return m_pull.floor(std::move(token));
}

QCoro::Task<> ServerSyncExchange::flushDeferredMedia(QString token) {
    return m_pictures.flushDeferred(std::move(token));
}

}  // namespace morvane

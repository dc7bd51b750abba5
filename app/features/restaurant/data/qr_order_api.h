// The back office's guest orders as this counter uses them: reading the orders placed from the
// tables' QR menus, writing back what the shop did with them, and staff rings, which tell the
// shop's other devices that a kitchen ticket was sent, voided or is ready.
#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>

#include "core/network/http_client.h"
#include "features/restaurant/domain/qr_order.h"

namespace morvane {

// The server answered with a body that is not JSON (a proxy's error page, say).
class QrOrderReplyError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keeps no state: calls may run side by side, each reading the token afresh. Without a token no
// call sends anything. A 401 ends the session before the call returns.
class QrOrderApi final {
public:
    // The open orders of a shop's tables: a few hundred orders are some hundred kilobytes.
    static constexpr qint64 kMaxListBytes = 4 * 1024 * 1024;

    struct Dependencies {
        // The session's token; none or empty when nobody is signed in.
        std::function<std::optional<QString>()> token;
        HttpClient http{};
        // Signs the counter out after the server refused its token.
        std::function<void()> sessionEnded{};
    };

    QrOrderApi();  // over the app's session
    explicit QrOrderApi(Dependencies dependencies);

    // The server's current orders; empty without a token or for a reply that is not a success.
    // An order that cannot be read is logged and left out, so the others still arrive.
    // Throws HttpTransportError (no answer within 6 s) and QrOrderReplyError.
    QCoro::Task<QList<QrOrder>> list() const;

    // True when the server took the change. Throw as `list` does, after 12 s.
    QCoro::Task<bool> setStatus(std::int64_t id, QString status) const;
    QCoro::Task<bool> setPaid(std::int64_t id, bool paid) const;
    // The guest's visit was billed under `billNo`, holding the orders `orderIds`.
    QCoro::Task<bool> closeSession(QString billNo, QList<std::int64_t> orderIds, std::int64_t sessionId) const;
    // Clears the guest's visit on the server.
    QCoro::Task<bool> resetSession(std::int64_t sessionId) const;

    // "kot_new", "kot_void" or "kot_ready" for the ticket of a table. Ends within 8 s; never
    // throws, and a failure is only logged: a ring is a courtesy, never a step the kitchen waits on.
    QCoro::Task<> ringStaff(QString kind, QString tableLabel, int ticket) const;

private:
    std::optional<QString> signedInToken() const;
    QCoro::Task<bool> post(nlohmann::ordered_json body) const;
    QCoro::Task<bool> sessionPost(const char* kind, std::int64_t sessionId, QString billNo = {},
                                  QList<std::int64_t> orderIds = {}) const;

    Dependencies m_deps;
};

}  // namespace morvane

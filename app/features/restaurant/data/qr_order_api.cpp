#include "features/restaurant/data/qr_order_api.h"

#include <QDebug>

#include <chrono>
#include <exception>

#include "core/auth/auth_session.h"

namespace morvane {

using namespace std::chrono_literals;

QrOrderApi::QrOrderApi() : QrOrderApi(Dependencies{.token = [] { return AuthSession::instance().token(); }}) {}

QrOrderApi::QrOrderApi(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

QCoro::Task<> QrOrderApi::ringStaff(QString kind, QString tableLabel, int ticket) const {
    const std::optional<QString> token = m_deps.token();
    if (!token || token->isEmpty()) co_return;
    HttpRequest request = HttpRequest::postJson(
        "/api/menu_orders",
        {{"kind", kind.toStdString()}, {"table", tableLabel.toStdString()}, {"ticket", ticket}}, 8s, token);
    try {
        const HttpResponse response = co_await m_deps.http.send(std::move(request));
        if (response.status / 100 != 2)
            qInfo().noquote() << QStringLiteral("[restaurant] staff ring %1 answered %2").arg(kind).arg(response.status);
    } catch (const std::exception& error) {
        qInfo().noquote() << QStringLiteral("[restaurant] staff ring %1 not sent: %2").arg(kind, QString::fromUtf8(error.what()));
    }
}

}  // namespace morvane

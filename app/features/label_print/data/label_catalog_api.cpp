/*
 * Fetches the sticker catalogue with a single GET and turns a failed request, a wrong status or an
 * unreadable body into a text, so the caller gets either stickers or a reason.
 */
#include "features/label_print/data/label_catalog_api.h"

#include <nlohmann/json.hpp>

#include "core/network/http_client.h"
#include "core/network/http_transport_error.h"
#include "core/network/server_address.h"
#include "core/utils/bounded_json.h"

namespace morvane {

std::expected<QUrl, QString> LabelCatalogApi::catalogAddress() {
    // An unset variable and an empty one both read as an empty string, so either leads to the
    // configured address.
    const QString fromEnvironment = qEnvironmentVariable("MORVANE_LABEL_CATALOG_URL");
    return ServerAddress::parse(fromEnvironment.isEmpty() ? QStringLiteral(MORVANE_LABEL_CATALOG_URL)
                                                          : fromEnvironment);
}

QCoro::Task<std::expected<std::vector<CatalogSticker>, QString>> LabelCatalogApi::load() const {
    const HttpClient client({.baseUrl = m_options.baseUrl, .timers = m_options.timers});
    // Named, not a temporary of the co_await: GCC 12 destroys those twice.
    HttpRequest request{.path = QStringLiteral("/api/template"), .timeout = kTimeout};
    HttpResponse response;
    try {
        response = co_await client.send(std::move(request));
    } catch (const std::exception& error) {
        co_return std::unexpected(QString::fromUtf8(error.what()));
    }
    // The status is checked before the body, so an HTML error page with status 500 is reported as
    // "Catalog responded 500", not as bad JSON.
    if (response.status != 200)
        co_return std::unexpected(QStringLiteral("Catalog responded %1").arg(response.status));
    const std::expected<nlohmann::ordered_json, JsonReadFault> reply = readBoundedJson(response.body);
    if (!reply) co_return std::unexpected(QStringLiteral("Catalog reply ") + jsonReadFaultText(reply.error()));
    co_return CatalogSticker::listOf(*reply);
}

}  // namespace morvane

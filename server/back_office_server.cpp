/*
 * Assembles the server in its constructor, so that an object that exists is ready to serve:
 * database migrated, certificate in place, routes registered and port bound. Any step that fails
 * throws instead. The routes share one context, which refers to the database, sender, hash gate
 * and sessions held by the same object. Answering calls starts only with `serve`.
 */
#include "server/back_office_server.h"

#include <stdexcept>

#include "server/accounts/account_deletion.h"
#include "server/accounts/account_routes.h"
#include "server/accounts/staff_routes.h"
#include "server/catalog/label_templates.h"
#include "server/catalog/menu_scan.h"
#include "server/health/health_route.h"
#include "server/messaging/push_tokens.h"
#include "server/messaging/whatsapp_bills.h"
#include "server/numbers/invoice_number_routes.h"
#include "server/printing/print_relay.h"
#include "server/restaurant/guest_menu.h"
#include "server/restaurant/qr_orders.h"
#include "server/restaurant/token_numbers.h"
#include "server/sync/sync_routes.h"
#include "server/storage/schema_migrations.h"
#include "server/tls/self_signed_certificate.h"

namespace morvane::server {

namespace {

// A counter's connection holds an HTTP thread between its calls for as long as it is kept alive:
// with a thread for each call answered at once, counters waited behind others' idle connections.
// The database's connections, one per call answered at once, bound the work itself.
constexpr std::size_t kConnectionsPerCall = 4;

// The folder whose free space is watched. For SQLite it is the one holding the database file, made
// absolute first because a bare "shop.db" has an empty parent path.
std::filesystem::path diskOf(const ServerConfig& config) {
    if (config.database.dialect == SqlDialect::sqlite)
        return std::filesystem::absolute(config.database.target).parent_path();
    return config.dataFolder;
}

// The certificate served, made first when the shop names none and none was made before.
std::optional<ApiServer::Tls> tlsOf(const ServerConfig& config, const std::function<void(const std::string&)>& say) {
    if (config.plainHttp) return std::nullopt;
    const ApiServer::Tls tls{config.certificatePath(), config.keyPath()};
    if (config.usesMadeCertificate()) {
        // A certificate is of use only with its own key. Both present are served again, neither
        // present means a new pair, and one alone stops the start, as a new pair would not match
        // the file left.
        const bool certificate = std::filesystem::exists(tls.certificate);
        const bool key = std::filesystem::exists(tls.key);
        if (certificate != key)
            throw std::runtime_error("only one of " + tls.certificate.string() + " and " + tls.key.string() +
                                     " is there: put the other back, or remove both for a new certificate");
        if (!certificate) {
            makeSelfSignedCertificate(tls.certificate, tls.key, certificateNames(config.listenAddress));
            say("Made a self-signed certificate for this server: " + tls.certificate.string() + ".");
        }
    }
    return tls;
}

}  // namespace

// Members are initialised in the order the header declares them, not the order written here. `say`
// is copied for the sender and then moved into the context, so whatever comes later uses
// `m_context.say`. With 8 configured threads there are 8 database connections, a hash gate of 8
// and 32 HTTP threads.
BackOfficeServer::BackOfficeServer(const ServerConfig& config, std::function<std::int64_t()> nowMs,
                                   std::function<void(const std::string&)> say)
    // One connection per answering thread: a call never waits for another's connection.
    : m_database(config.database, config.threads),
      m_sender(makeMessageSender(config.sender, say)),
      m_hashGate(config.threads),
      m_context{m_database, std::move(nowMs), std::move(say), *m_sender, m_hashGate, m_sessions},
      m_disk(diskOf(config), config.minFreeDiskMb),
      m_api(ApiServer::Limits{.threads = config.threads * kConnectionsPerCall}, tlsOf(config, m_context.say)),
      m_scheme(config.plainHttp ? "http" : "https"),
      m_host(config.listenAddress) {
    // Read here and not in the initialiser list: `m_fingerprint` is declared before `m_api`, whose
    // `tlsOf` may only then make the certificate file.
    if (!config.plainHttp) m_fingerprint = sha256Fingerprint(config.certificatePath());
    // Comes before the port is bound, so no call can meet an older schema.
    migrate(m_database, m_context.nowMs());
    m_api.logErrorsTo(m_context.say);
    // A callback and not a value, so the free space can be asked for anew. It captures `this`,
    // which holds because the server can be neither copied nor moved.
    m_api.refuseWritesWhen([this] { return m_disk.lowDiskRefusal(); });
    m_api.trustForwardedForFrom(config.trustedProxies);
    serveHealthRoute(m_api, m_context, m_disk);
    serveAccountRoutes(m_api, m_context);
    serveStaffRoutes(m_api, m_context);
    serveInvoiceNumberRoutes(m_api, m_context);
    serveSyncRoutes(m_api, m_context);
    serveTokenNumberRoutes(m_api, m_context);
    servePushTokenRoutes(m_api, m_context);
    serveWhatsAppBillRoutes(m_api, m_context);
    serveAccountDeletionRoutes(m_api, m_context);
    servePrintRelayRoutes(m_api, m_context);
    serveQrOrderRoutes(m_api, m_context);
    serveGuestMenuRoutes(m_api, m_context);
    serveStickerCatalogueRoutes(m_api, m_context);
    serveMenuScanRoutes(m_api, m_context);
    // Bound after the routes are registered, so no client can connect to a half-built API. The
    // port kept is the one `bind` returns, and a negative one means failure.
    m_port = m_api.bind(config.listenAddress, config.port);
    if (m_port < 0)
        throw std::runtime_error("cannot listen on " + config.listenAddress + " port " + std::to_string(config.port));
}

std::string BackOfficeServer::url() const {
    const std::string host = m_host.find(':') != std::string::npos ? "[" + m_host + "]" : m_host;
    return m_scheme + "://" + host + ":" + std::to_string(m_port);
}

void BackOfficeServer::serve() { m_api.serve(); }

}  // namespace morvane::server

/*
 * Brings relayed print jobs from the server to this counter's printers. A one-shot timer that
 * rearms itself, start() and a return to the foreground all lead to poll(), and m_busy lets one
 * poll run at a time. poll() hands each job to print(), which rebuilds the bill or kitchen ticket
 * from JSON and reports whether the job is done. A done job's id goes into m_printed before it is
 * acknowledged, so a lost acknowledgement leads to another acknowledgement and not to a second
 * print. Since a poll can be suspended while the watcher is destroyed, it checks a shared flag
 * before using members again.
 */
#include "core/printer/relay/print_relay_watcher.h"

#include <cmath>

#include "core/auth/platform/qt_app_lifecycle.h"
#include "core/data/stowbox_database.h"
#include "core/printer/printer_logger.h"
#include "core/printer/printer_service.h"
#include "core/printer/printing_services.h"
#include "core/printer/relay/print_relay_codec.h"
#include "core/service_locator.h"
#include "core/utils/json_text.h"
#include "features/restaurant/domain/kot_ticket_json.h"
#include "features/shop/data/shop_repository_impl.h"

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;

QString textOf(const Json& payload, const char* key) {
    const auto found = payload.find(key);
    return found == payload.end() ? QString() : jsonValueText(*found);
}

}  // namespace

PrintRelayWatcher& PrintRelayWatcher::instance() {
    // Declared before the watcher so that it is destroyed after it: the watcher's destructor still
    // removes itself from this lifecycle.
    static QtAppLifecycle lifecycle;
    static PrintRelayWatcher watcher({
        .printers = []() -> PrinterService& { return sl().get<PrintingServices>().printer(); },
        .lifecycle = lifecycle,
        .timers = QtTimerSource::instance(),
        .localShop = []() -> std::optional<Shop> {
            // A shop box that throws counts as no local shop, so the bill still prints with the
            // shop details that came with the job.
            try {
                if (auto shop = StowboxDatabase::shopBox().get(ShopRepositoryImpl::kShopKey)) return Shop(*shop);
            } catch (...) {
            }
            return std::nullopt;
        },
    });
    return watcher;
}

PrintRelayWatcher::PrintRelayWatcher(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

// The flag is cleared first: a suspended poll() shares it and leaves on resuming instead of
// touching a destroyed watcher.
PrintRelayWatcher::~PrintRelayWatcher() {
    *m_alive = false;
    stop();
}

void PrintRelayWatcher::start() {
    if (m_started) return;
    m_started = true;
    m_deps.lifecycle.addObserver(*this);
    scheduleTick();
    poll();
}

// Ends ticks and lifecycle calls but not a poll already under way, which goes on through its
// remaining jobs.
void PrintRelayWatcher::stop() {
    if (!m_started) return;
    m_started = false;
    m_deps.lifecycle.removeObserver(*this);
    m_tick.reset();
}

void PrintRelayWatcher::scheduleTick() {
    // The next tick is armed before polling, so the 2 s rhythm does not depend on how long
    // printing takes.
    m_tick = m_deps.timers.startOneShot(kIntervalMs, [this] {
        scheduleTick();
        poll();
    });
}

void PrintRelayWatcher::didChangeAppLifecycleState(AppLifecycleState state) {
    if (state == AppLifecycleState::resumed) poll();
}

std::optional<std::int64_t> PrintRelayWatcher::jobId(const Json& value) {
    if (value.is_number()) return jsonInteger(value);
    if (value.is_null()) return std::nullopt;
    bool ok = false;
    // The whole text must be a number: " 8 " gives 8, while "8a" and an empty text give none.
    const std::int64_t id = jsonValueText(value).trimmed().toLongLong(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

QCoro::Task<> PrintRelayWatcher::poll() {
    if (m_busy || !m_deps.relay.printsRelayJobs()) co_return;
    // Set before the first suspension, so a tick arriving during the fetch already finds it.
    m_busy = true;
    // A copy of the pointer, held by the coroutine itself, keeps the flag readable after the
    // watcher is gone.
    const std::shared_ptr<bool> alive = m_alive;
    const std::vector<Json> jobs = co_await m_deps.relay.pending();
    for (const Json& job : jobs) {
        if (!*alive) co_return;
        const auto idValue = job.find("id");
        const std::optional<std::int64_t> id = idValue == job.end() ? std::nullopt : jobId(*idValue);
        // Without an id the job could be neither acknowledged nor remembered, and would print
        // again at every poll.
        if (!id) continue;
        if (m_printed.contains(*id)) {
            co_await m_deps.relay.ack(*id);
            continue;
        }
        bool printed = false;
        try {
            printed = co_await print(*id, job);
        } catch (...) {
            // One job that cannot be read must not hold up the jobs after it.
            PrinterLogger::e(QStringLiteral("relay job %1 skipped").arg(*id), PrinterLogger::currentError());
        }
        if (!*alive) co_return;
        if (!printed) continue;
        // Remembered before the acknowledgement is sent, so that if it fails the next poll takes
        // the branch above.
        m_printed.insert(*id);
        co_await m_deps.relay.ack(*id);
    }
    if (*alive) m_busy = false;
}

// The result says whether the job may be acknowledged. The job is taken by value because the
// coroutine outlives the call that started it. Unreadable content may throw, which poll() catches
// for each job.
QCoro::Task<bool> PrintRelayWatcher::print(std::int64_t id, Json job) {
    const auto payloadAt = job.find("payload");
    if (payloadAt == job.end() || !payloadAt->is_object()) co_return false;
    const Json payload = *payloadAt;
    const QString kind = textOf(job, "kind");
    PrintJobResult result;
    if (kind == QLatin1String("kot")) {
        const auto kot = payload.find("kot");
        if (kot == payload.end() || !kot->is_object()) co_return false;
        KitchenTicketRequest request;
        // A list that is present sets the override even when it is empty; without one the override
        // stays unset.
        if (const auto lines = payload.find("lines"); lines != payload.end() && lines->is_array()) {
            QList<KotTicketLine> override;
            for (const Json& line : *lines)
                if (line.is_object()) override.append(kotTicketLineFromJson(line));
            request.linesOverride = override;
        }
        request.ticket = kotTicketFromJson(*kot);
        request.tableLabel = textOf(payload, "tableLabel");
        request.shopName = textOf(payload, "shopName");
        request.waiterName = textOf(payload, "waiterName");
        request.orderType = textOf(payload, "orderType");
        request.stationName = textOf(payload, "stationName");
        request.tokenNo = textOf(payload, "tokenNo");
        request.movedFrom = textOf(payload, "movedFrom");
        request.ticketNo = textOf(payload, "ticketNo");
        if (const auto guests = payload.find("guestCount"); guests != payload.end() && guests->is_number())
            request.guestCount = int(jsonInteger(*guests).value_or(0));
        const auto voidSlip = payload.find("voidSlip");
        request.voidSlip = voidSlip != payload.end() && *voidSlip == Json(true);
        // Job 11 gets the key "relay-kot-11". The kind is part of the key, so it cannot equal that
        // of a bill.
        request.dedupeKey = QStringLiteral("relay-kot-") + QString::number(id);
        result = co_await m_deps.printers().printKitchenTicket(request);
    } else if (kind == QLatin1String("bill")) {
        Shop shop = shopFromRelay(payload.value("shop", Json()));
        // The relayed shop comes without picture paths, so this counter's own files are put in.
        if (const std::optional<Shop> local = m_deps.localShop(); local && !local->logoPath.trimmed().isEmpty()) {
            shop.logoPath = local->logoPath;
            shop.payQrPath = local->payQrPath;
        }
        const Bill bill = billFromRelay(payload.value("bill", Json()));
        const auto copy = payload.find("copyType");
        const QString copyType =
            copy == payload.end() || copy->is_null() ? QStringLiteral("customer") : jsonValueText(*copy);
        const std::optional<QString> key = QStringLiteral("relay-bill-") + QString::number(id);
        result = co_await m_deps.printers().printReceipt(bill, shop, copyType, key);
    } else {
        co_return false;
    }
    // A duplicate counts as done; otherwise the job would stay on the server and be refused again
    // at every poll.
    co_return result.succeeded() || result.code == QLatin1String("duplicate");
}

}  // namespace morvane

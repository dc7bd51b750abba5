// The client of the print relay: waiter and cashier counters post their receipts and kitchen
// tickets to the back-office server, and the owner's and managers' counters fetch, print and
// acknowledge them.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

#include "core/auth/staff_role.h"
#include "core/network/http_client.h"
#include "core/printer/models/print_job.h"
#include "core/printer/relay/kitchen_ticket_request.h"
#include "features/order/domain/bill.h"
#include "features/shop/domain/shop.h"

namespace morvane {

// Keeps no state: several sends may run at once. No call throws, and none ends the session:
// a refusal (401 and 403 too) is a failed result or an empty list.
class PrintRelayApi final {
public:
    struct Dependencies {
        // The session's token; none or empty when nobody is signed in.
        std::function<std::optional<QString>()> token;
        // The signed-in role; none when it cannot be read, which neither sends nor prints.
        std::function<std::optional<StaffRole>()> role;
        HttpClient http{};
    };

    // Over the app's session and roles.
    PrintRelayApi();
    explicit PrintRelayApi(Dependencies dependencies);

    // Waiter and cashier counters send their prints here instead of printing them.
    bool sendsToCounterPrinter() const;
    // Owner, super admin, admin and manager counters print what the others send.
    bool printsRelayJobs() const;

    QCoro::Task<PrintJobResult> sendBill(Bill bill, Shop shop, QString copyType, std::optional<QString> dedupeKey) const;
    QCoro::Task<PrintJobResult> sendKot(KitchenTicketRequest request) const;
    // The server's pending jobs, in its order; empty on any failure.
    QCoro::Task<std::vector<nlohmann::ordered_json>> pending() const;
    // Lets the server drop the job; the outcome is not looked at.
    QCoro::Task<> ack(std::int64_t jobId) const;

    static QString clip(const QString& clientKey);  // trimmed, at most 80 characters

private:
    QCoro::Task<PrintJobResult> post(QString clientKey, QString kind, nlohmann::ordered_json payload) const;
    std::optional<QString> signedInToken() const;

    Dependencies m_deps;
};

}  // namespace morvane

// The one road from a table session's unsent quantities to printed kitchen tickets: ask the
// floor's owner to cut the ticket, print its jobs one by one, report each result back; and
// reprint the jobs of a ticket that failed. Keeps no state: the ticket lives in the session.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/printer/models/print_job.h"
#include "features/restaurant/domain/kot_ticket.h"
#include "features/restaurant/domain/table_session.h"
#include "features/restaurant/domain/token_sequence.h"
#include "features/shop/domain/shop.h"

namespace morvane {

class KotPrinting;
class RestaurantOwner;
class TimerSource;

// With an error no ticket was cut by this call; then there is no ticket and both counts are 0.
struct KotSendResult {
    std::optional<QString> error{};
    int failed = 0;
    std::optional<KotTicket> kot{};
    int printed = 0;

    bool operator==(const KotSendResult&) const = default;
};

struct KotPrintCounts {
    int failed = 0;
    int printed = 0;

    bool operator==(const KotPrintCounts&) const = default;
};

// What a counter tells the cashier of a send: "KOT #4 printed (2 printers)" as a success, else
// the refusal, or how many of the ticket's printers failed.
struct KotSendAnswer {
    bool success = false;
    QString text{};
};
KotSendAnswer kotSendAnswer(const KotSendResult& result);

class KotOperations final {
public:
    static constexpr int kSettleMs = 60;        // after the cart's flush
    static constexpr int kTicketWaitMs = 3000;  // for the owner to cut the ticket

    struct Dependencies {
        TimerSource& timers;  // everything borrowed outlives every call
        KotPrinting& printing;
        // Writes the cart into the open session at once and waits for it to land; empty where no
        // cart stands in front of the session.
        std::function<QCoro::Task<>()> flushPendingSave{};
        // The token options while token numbers are on; none while they are off.
        std::function<std::optional<TokenNumberOptions>()> tokenOptions{};
        // The next token for a session that has none; none while token numbers are off. May wait
        // on the back office; empty where tickets carry no token.
        std::function<QCoro::Task<std::optional<QString>>()> nextToken{};
        // The shop record stored on this device, or none.
        std::function<std::optional<Shop>()> storedShop{};
    };

    explicit KotOperations(Dependencies dependencies);

    QCoro::Task<KotSendResult> sendAndPrint(RestaurantOwner& owner, QString sessionId, std::optional<Shop> shop) const;
    QCoro::Task<KotPrintCounts> printKotJobs(KotTicket ticket, RestaurantOwner& owner, TableSession session,
                                             std::optional<Shop> shop, bool onlyFailedOrPending = false) const;
    // Prints the jobs that failed or wait, and sums their outcome up as one result.
    QCoro::Task<PrintJobResult> retryPrint(KotTicket ticket, RestaurantOwner& owner, TableSession session,
                                           std::optional<Shop> shop) const;

private:
    QString printedToken(const TableSession& session) const;

    Dependencies m_deps;
};

}  // namespace morvane

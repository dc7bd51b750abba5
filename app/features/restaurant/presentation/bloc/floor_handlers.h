// The rules of every change to the restaurant floor: from the state and one event, the state to
// save and show and the audit entry to write after it. Pure: the state holder does the saving.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "features/restaurant/data/restaurant_audit_log.h"
#include "features/restaurant/presentation/bloc/kot_services.h"
#include "features/restaurant/presentation/bloc/restaurant_event.h"
#include "features/restaurant/presentation/bloc/restaurant_state.h"

namespace morvane {

class QrTablePlanner;

struct FloorContext {
    QDateTime now;                  // taken once per event
    std::function<QString()> newId;  // random version-4 UUIDs
    QrTablePlanner* qrPlanner = nullptr;  // none: no QR orders to seat
    const KotServices* kot = nullptr;     // none: tickets without tokens, jobs, slips or rings
};

struct FloorChange {
    RestaurantState state;
    bool save = true;           // false for a refusal that only reports its message
    bool scheduleSync = true;   // false for changes mirrored from the cart
    std::optional<RestaurantAuditEntry> audit{};
    // Run after the audit entry: prints, rings and log entries that start and are not waited for.
    QList<std::function<void()>> afterwards{};
};

// None when a guard stops the event: nothing is saved or shown. The load is the state holder's
// own.
std::optional<FloorChange> applyFloorEvent(const RestaurantState& state, const RestaurantEvent& event,
                                           const FloorContext& context);

// Split into two files by what they move; both are reached only through applyFloorEvent.
std::optional<FloorChange> applyTableMove(const RestaurantState& state, const TransferTable& event,
                                          const FloorContext& context);
std::optional<FloorChange> applyTableMove(const RestaurantState& state, const MergeTables& event,
                                          const FloorContext& context);
std::optional<FloorChange> applyTableMove(const RestaurantState& state, const SplitTableSession& event,
                                          const FloorContext& context);

// What a send reports when every line of the session was already sent.
inline constexpr const char* kNothingNewForKitchen = "No new items to send to kitchen";

// The kitchen ticket events, in a file of their own; reached only through applyFloorEvent.
std::optional<FloorChange> applyKotEvent(const RestaurantState& state, const SendKotForSession& event,
                                         const FloorContext& context);
std::optional<FloorChange> applyKotEvent(const RestaurantState& state, const UpdateKotPrintStatus& event,
                                         const FloorContext& context);
std::optional<FloorChange> applyKotEvent(const RestaurantState& state, const CancelKotTicket& event,
                                         const FloorContext& context);
std::optional<FloorChange> applyKotEvent(const RestaurantState& state, const VoidSentLines& event,
                                         const FloorContext& context);
std::optional<FloorChange> applyKotEvent(const RestaurantState& state, const UpdateKotLinePrepStatus& event,
                                         const FloorContext& context);

// The slips that tell each kitchen printer a moved order's sent lines now go to its new table
// (`moved` as it stands there), from the table `fromLabel`; none while nothing of it was sent.
std::optional<std::function<void()>> printMoveSlips(const TableSession& moved, const QString& fromLabel,
                                                    const FloorContext& context);

// The values of a session newly opened on `table`.
TableSession newTableSession(const DiningTable& table, int guestCount, const QString& waiterName,
                             const FloorContext& context);
// Running while the session has items, occupied while it has none.
TableStatus busyStatusFor(const TableSession& session);

}  // namespace morvane

// The one owner of the restaurant floor while the app runs: every change to a table or a table
// session is an event here, handled one after another, saved, then shown.
#pragma once

#include <QObject>

#include <QCoro/QCoroTask>

#include <QDate>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "features/restaurant/presentation/bloc/kot_services.h"
#include "features/restaurant/presentation/bloc/restaurant_event.h"
#include "features/restaurant/presentation/bloc/restaurant_owner.h"
#include "features/restaurant/presentation/bloc/restaurant_state.h"

namespace morvane {

class Clock;
class QrTablePlanner;
class RestaurantAuditLog;
class RestaurantStore;

// Events run strictly in the order they were added, each to its end before the next starts, so
// two sent back to back both land. The box is the truth: when another counter's floor was merged
// into it since this holder last read it, the holder reads it again before the next change, so no
// save puts an older list back over a merge.
class RestaurantBloc final : public QObject, public RestaurantOwner {
    Q_OBJECT

public:
    struct Services {
        RestaurantStore& store;
        RestaurantAuditLog& audit;
        const Clock& clock;
        std::function<QString()> newId{};  // none: random UUIDs
        QrTablePlanner* qrPlanner = nullptr;
        KotServices kot{};
    };

    explicit RestaurantBloc(Services services, QObject* parent = nullptr);

    const RestaurantState& state() const override { return m_state; }
    // Runs the event now, or after the one running when it comes from a listener of that one.
    void add(RestaurantEvent event) override;
    // The same, for a caller that needs the outcome: the state once this event was handled.
    QCoro::Task<RestaurantState> request(RestaurantEvent event) override;
    // A session of the floor, else one that left it, kept for a day around `day` (a bill's).
    std::optional<TableSession> findSession(const QString& id, const QDate& day) const;
    // A session of the floor as it is stored now: what was written beside this holder since it
    // last read the floor (a merge, or a stored bill's session closed on it) is read in first.
    const TableSession* currentSession(const QString& id);

signals:
    void stateChanged();
    // One per event handled, with the number `add` gave it.
    void eventHandled(std::uint64_t ticket);

private:
    std::uint64_t enqueue(RestaurantEvent event);
    void drain();
    void handle(const RestaurantEvent& event);
    void load();
    void retireEnded();
    void refreshAfterMerge();
    void emitState(RestaurantState state);

    Services m_services;
    RestaurantState m_state;
    std::deque<std::pair<std::uint64_t, RestaurantEvent>> m_queue;
    bool m_draining = false;
    std::uint64_t m_lastTicket = 0;
    std::uint64_t m_handledTicket = 0;
    std::uint64_t m_seenMergeRevision = 0;
};

}  // namespace morvane

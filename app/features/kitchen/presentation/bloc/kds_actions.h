// What happens when the kitchen touches a ticket: bump it one column on, advance one dish line, or
// recall the last change. Kitchen ticket lines change in the floor's records; QR orders and
// counter token bills in the kitchen's own statuses (a QR order is also accepted on the server).
// One change is remembered for recall.
#pragma once

#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "core/utils/timer_source.h"
#include "core/utils/value_notifier.h"
#include "features/kitchen/data/kds_status_store.h"
#include "features/kitchen/domain/kds_ticket.h"
#include "features/restaurant/domain/kot_ticket_line.h"
#include "features/restaurant/presentation/bloc/restaurant_owner.h"

namespace morvane {

class KdsActions final {
public:
    // How long the floor's records have to show a line change before it counts as refused.
    static constexpr int kConfirmMs = 3'000;

    // Everything borrowed outlives the actions.
    struct Services {
        RestaurantOwner& floor;
        KdsStatusStore& statuses;
        TimerSource& timers;
        // The server's status of a QR order; true when it took it.
        std::function<QCoro::Task<bool>(std::int64_t qrId, QString status)> setQrStatus;
        // Who changes kitchen lines: the signed-in user's label, empty when nobody is.
        std::function<QString()> actor;
    };

    explicit KdsActions(Services services);

    // Each answers true when the change was made and confirmed. The ticket is the caller's copy:
    // its column and line statuses decide the move.
    QCoro::Task<bool> bump(KdsTicket ticket);
    // One line of a kitchen ticket; a QR or counter ticket moves whole.
    QCoro::Task<bool> advanceLine(KdsTicket ticket, KdsLine line);
    QCoro::Task<bool> recall();

    ValueNotifier<bool> canRecall{false};

private:
    using Changes = QList<std::pair<QString, KotPrepStatus>>;  // line id → new status

    struct Undo {
        QString ticketId{};
        QHash<QString, QString> lineStatuses{};  // a kitchen ticket's lines before the change
        QString storeKey{};                      // else the status key of a QR order or bill
        QString previousStatus{};
        std::int64_t qrId = 0;  // with the server status to put back, when there is one
        QString restoreRemote{};
    };

    QCoro::Task<bool> bumpKot(KdsTicket ticket);
    QCoro::Task<bool> bumpQr(KdsTicket ticket);
    QCoro::Task<bool> bumpCounter(KdsTicket ticket);
    QCoro::Task<bool> applyKotLines(QString sessionId, QString kotId, Changes changes,
                                    std::optional<Undo> record);
    QCoro::Task<bool> serverTook(std::int64_t qrId, QString status);
    void rememberStore(const KdsTicket& ticket, const QString& key, std::int64_t qrId = 0, QString restoreRemote = {});
    void remember(Undo undo);

    Services m_services;
    std::optional<Undo> m_undo;
};

}  // namespace morvane

// Keeps the kitchen board current for the kitchen page and the display window: it composes the
// board on every change of what it is made of and publishes it, answers the display window's bumps
// and recalls, starts the loopback server, reopens the display at start in the mode it had when
// the program last ran, and speaks each new kitchen ticket once. Tickets already on the board at
// start are not spoken, and QR orders never: the QR watcher speaks those itself.
#pragma once

#include <QList>
#include <QMetaObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

#include "core/startup/background_task.h"
#include "core/utils/clock.h"
#include "core/utils/value_notifier.h"
#include "features/order/domain/bill.h"
#include "features/restaurant/domain/qr_order.h"
#include "features/restaurant/presentation/bloc/restaurant_state.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class KdsActions;
class KdsDisplay;
class KdsHub;
class KdsServer;
class KdsStatusStore;

class KdsSnapshotHost final : public BackgroundTask {
public:
    static constexpr const char* kModeKey = "kds_external_mode_v1";

    // What the board is made of, read afresh at every publication.
    struct Sources {
        std::function<QList<Bill>()> bills;
        std::function<QList<QrOrder>()> qrOrders;
        std::function<const RestaurantState&()> floor;
        std::function<QString()> shopName;  // of a loaded shop, else empty
        // Calls `changed` on every change of the above; the connections go when the host stops.
        std::function<QList<QMetaObject::Connection>(std::function<void()> changed)> listen;
    };
    // All borrowed outlive the host.
    struct Services {
        KdsHub& hub;
        KdsServer& server;
        KdsDisplay& display;
        KdsActions& actions;
        KdsStatusStore& statuses;
        const Clock& clock;
        std::function<void(QString phrase, bool hindi)> announce;
        std::function<bool()> announceOn;
        std::function<bool()> hindi;
        stowbox::Box<stowbox::Value> settings;
        std::function<bool()> clothing;  // a clothing shop never gets the display back
    };

    KdsSnapshotHost(Sources sources, Services services);
    ~KdsSnapshotHost() override { stop(); }

    void start() override;
    void stop() override;

    // Composes and publishes now.
    void publish();
    // The server's bump hook: a ticket's JSON form, with "bumpLine" for one line.
    QCoro::Task<bool> bump(nlohmann::ordered_json posted);

private:
    void persist();
    QCoro::Task<> boot();

    Sources m_sources;
    Services m_services;
    bool m_running = false;
    bool m_primed = false;
    QSet<QString> m_announced;
    QList<QMetaObject::Connection> m_connections;
    QList<std::pair<ValueNotifier<QString>*, std::size_t>> m_textListeners;
    std::optional<std::size_t> m_attachedListener;
    std::optional<std::size_t> m_statusListener;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace morvane

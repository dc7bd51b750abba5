// Keeps the kitchen's board fed while its page is on screen: one round just after the page first
// shows, then one every 5 seconds, each pulling the floor from the other counters and the guests'
// QR orders from the back office, then reloading the floor and the bills, from which the board is composed again. A round that ends
// after the page went changes nothing; the rounds stop with the page.
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/utils/timer_source.h"

namespace morvane {

class KitchenLiveRefresh final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kEveryMs = 5'000;

    struct Services {
        TimerSource& timers;  // outlives the refresh
        // The other counters' floor and the guests' orders; never throws.
        std::function<QCoro::Task<>()> pull;
        // Reloads the floor and the bills.
        std::function<void()> reload;
    };

    // Takes `child` into its layout and shows it as it is.
    KitchenLiveRefresh(QWidget* child, Services services, QWidget* parent = nullptr);

    int roundsStarted() const { return m_rounds; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void arm(int ms);
    void tick();
    static QCoro::Task<> round(KitchenLiveRefresh* self);

    Services m_services;
    std::unique_ptr<TimerSource::Pending> m_next;
    int m_rounds = 0;
};

}  // namespace morvane

// Toasts through the desktop's notification daemon ("org.freedesktop.Notifications" on the
// session bus). The daemon picks its own ids and lists nothing, so the toasts shown are kept here
// by tray id with the daemon's id and their payload: showing a tray id again replaces its toast,
// and closing works from that list. A toast the daemon reports closed leaves it.
#pragma once

#include <QDBusConnection>
#include <QObject>

#include <map>

#include "core/push/desktop_notifier.h"

namespace morvane {

class FreedesktopNotifier final : public QObject, public DesktopNotifier {
    Q_OBJECT

public:
    static constexpr const char* kAppName = "Morvane POS";
    static constexpr int kLongTimeoutMs = 25'000;

    // `bus` is the session bus, or a test's own.
    explicit FreedesktopNotifier(QDBusConnection bus);

    QCoro::Task<> initialise(std::function<void(const TrayResponse&)> onResponse) override;
    QCoro::Task<> show(DesktopToast toast) override;
    QList<int> activeTrayIds() const override;
    QCoro::Task<> cancel(int trayId) override;
    QCoro::Task<> cancelAll() override;

private slots:
    void onActionInvoked(uint daemonId, const QString& action);
    void onClosed(uint daemonId, uint reason);

private:
    struct Shown {
        uint daemonId = 0;
        QString payload;
    };

    QDBusConnection m_bus;
    bool m_listening = false;    // the daemon's signals are connected
    bool m_bodyMarkup = false;   // the daemon reads bodies as markup: texts are escaped for it
    std::function<void(const TrayResponse&)> m_onResponse;
    std::map<int, Shown> m_shown;  // by tray id
};

}  // namespace morvane

// The desktop's notification service as a test drives it: it keeps the toasts shown, fails to
// start while told to, and clicks a toast on request.
#pragma once

#include <QList>
#include <QString>

#include <map>
#include <stdexcept>

#include "core/push/desktop_notifier.h"

namespace morvane::test {

class FakeDesktopNotifier final : public DesktopNotifier {
public:
    QCoro::Task<> initialise(std::function<void(const TrayResponse&)> onResponse) override {
        ++initialiseCalls;
        if (unavailable) throw std::runtime_error("No session bus");
        m_onResponse = std::move(onResponse);
        co_return;
    }
    QCoro::Task<> show(DesktopToast toast) override {
        shown.append(toast);
        active[toast.trayId] = toast;
        co_return;
    }
    QList<int> activeTrayIds() const override {
        QList<int> ids;
        for (const auto& [id, toast] : active) ids.append(id);
        return ids;
    }
    QCoro::Task<> cancel(int trayId) override {
        cancelled.append(trayId);
        active.erase(trayId);
        co_return;
    }
    QCoro::Task<> cancelAll() override {
        for (const int id : activeTrayIds()) cancelled.append(id);
        active.clear();
        co_return;
    }

    // The user clicks the toast of `trayId` (its body, or the button `action`).
    void click(int trayId, const QString& action = {}) {
        if (m_onResponse) m_onResponse({.actionId = action, .payload = active.at(trayId).payload});
    }

    bool unavailable = false;
    int initialiseCalls = 0;
    QList<DesktopToast> shown;
    std::map<int, DesktopToast> active;
    QList<int> cancelled;

private:
    std::function<void(const TrayResponse&)> m_onResponse;
};

}  // namespace morvane::test

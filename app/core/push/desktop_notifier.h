// The desktop's notification service as the push service uses it: a toast under a tray id of the
// app's choosing, replaced when that id is shown again, closed by id or all at once, and a click
// reported back with the toast's payload. The Linux implementation speaks the freedesktop
// notification protocol; tests use a fake.
#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace morvane {

struct DesktopToast {
    int trayId = 0;
    QString title{};
    QString body{};     // plain text, never markup
    QString payload{};  // handed back when the toast is clicked
    bool silent = false;        // the toast itself makes no sound
    bool longDuration = false;  // stays up longer than the desktop's usual time
};

// A click on a toast: the action chosen ("" for the toast itself) and the toast's payload.
struct TrayResponse {
    QString actionId;
    QString payload;
};

class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;

    // Connects to the desktop's service; later clicks go to `onResponse`. Throws
    // std::runtime_error saying why when there is no service to reach; may be tried again.
    virtual QCoro::Task<> initialise(std::function<void(const TrayResponse&)> onResponse) = 0;
    virtual QCoro::Task<> show(DesktopToast toast) = 0;
    // Toasts the desktop has not closed yet; closing an id that is gone does nothing.
    virtual QList<int> activeTrayIds() const = 0;
    virtual QCoro::Task<> cancel(int trayId) = 0;
    virtual QCoro::Task<> cancelAll() = 0;
};

}  // namespace morvane

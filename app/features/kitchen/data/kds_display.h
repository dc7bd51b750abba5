// Where the kitchen display's second window goes, and whether it is open: the app's side of the
// display window. It picks the largest monitor that is not the primary one and fills it; with one
// screen it opens a framed window inset from its corner for the user to drag onto a TV. The
// runner's "kdsClosed" tells it the user closed the window.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

#include "core/utils/value_notifier.h"

namespace morvane {

class WindowChannel;

struct KdsOpenResult {
    bool opened = false;
    bool onSecondScreen = false;  // the window fills a monitor that is not the primary one
    bool operator==(const KdsOpenResult&) const = default;
};

struct KdsMonitor {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool primary = false;
};

class KdsDisplay final {
public:
    // `channel` (none: no display can open) outlives the display; `port` gives the loopback
    // server's port at each open.
    KdsDisplay(WindowChannel* channel, std::function<int()> port);

    // "customer" (the guests' order board) or "kitchen" (the kitchen columns).
    ValueNotifier<QString> mode{QStringLiteral("customer")};
    ValueNotifier<bool> attached{false};

    // Opens the display window in `mode`, or moves the open one; refused without a port.
    KdsOpenResult openKds(const QString& mode);
    // Detached at once, whatever the runner answers.
    void closeKds();
    // The runner's "kdsClosed" detaches; every other call of it is ignored.
    void installHandler();

    struct Placement {
        QRect rect;
        bool onSecondScreen = false;
    };
    static Placement place(const QList<KdsMonitor>& monitors);
    // Maps become monitors, other entries are skipped; a number of the wrong kind fails them all.
    static std::optional<QList<KdsMonitor>> readMonitors(const QVariantList& list);

private:
    WindowChannel* m_channel;
    std::function<int()> m_port;
};

}  // namespace morvane

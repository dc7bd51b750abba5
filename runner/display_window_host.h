// The runner's one display window: opened, moved, replaced and closed on the app's calls. The app
// hears "kdsClosed" once when a window it opened goes, by the user or by closeKds, and never when
// a new one replaces it.
#pragma once

#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace morvane {

class DisplayWindow;

class DisplayWindowHost final {
public:
    // `closed` tells the main window's app.
    explicit DisplayWindowHost(std::function<void()> closed);
    ~DisplayWindowHost();

    // Every screen as {"left", "top", "width", "height", "primary"} in logical pixels, in Qt's order.
    static QVariantList describeMonitors();

    // Refuses a missing or non-positive port, and a width or height missing or under 200.
    bool open(const QVariantMap& request);
    void close();

    DisplayWindow* window() const { return m_window.get(); }

private:
    void drop(bool notify);

    std::function<void()> m_closed;
    std::unique_ptr<DisplayWindow> m_window;
};

}  // namespace morvane

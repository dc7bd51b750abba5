// The calls between the app and the window that hosts it. The runner's window answers them; the
// app holds only this face of it. Values cross as copies, in the forms the window's calls carry:
// maps with text keys, lists, numbers, booleans and texts.
#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace morvane {

class WindowChannel {
public:
    // A call of the window to the app by its name ("kdsClosed"); nothing is answered.
    using AppCall = std::function<void(const QString& method)>;

    virtual ~WindowChannel() = default;

    // Marks the window mode as the app's choice, enters (true) or leaves (false) borderless full
    // screen, and answers the window's state after the call.
    virtual bool setFullScreen(bool full) = 0;
    virtual bool isFullScreen() const = 0;

    // The display window. A window that cannot host one lists no monitors and opens nothing.
    // Each monitor as {"left", "top", "width", "height", "primary"}, in the system's order.
    virtual QVariantList listDisplays() { return {}; }
    // {"port", "left", "top", "width", "height", "fill", "kitchen"}: opens or moves the display
    // window; true when one is open and placed as asked.
    virtual bool openKds(const QVariantMap& request) {
        (void)request;
        return false;
    }
    virtual void closeKds() {}

    // Who hears the window's calls to the app; set once by the app.
    void setAppCall(AppCall call) { m_appCall = std::move(call); }

protected:
    void callApp(const QString& method) const {
        if (m_appCall) m_appCall(method);
    }

private:
    AppCall m_appCall;
};

}  // namespace morvane

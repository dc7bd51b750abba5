// The calls between the app and the window that hosts it. The runner's window answers them; the
// app holds only this face of it.
#pragma once

namespace morvane {

class WindowChannel {
public:
    virtual ~WindowChannel() = default;

    // Marks the window mode as the app's choice, enters (true) or leaves (false) borderless full
    // screen, and answers the window's state after the call.
    virtual bool setFullScreen(bool full) = 0;
    virtual bool isFullScreen() const = 0;
};

}  // namespace morvane

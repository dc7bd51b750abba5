// The window's full-screen choice: restored at start, toggled with F11 or a button, kept across
// restarts in the launch profile's settings, and handed to the window that hosts the app.
#pragma once

#include <QObject>

#include "core/utils/value_notifier.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class WindowChannel;

class DesktopFullscreen final : public QObject {
    Q_OBJECT

public:
    // `settings` is the box "settings"; `channel` (none when no window hosts the app) outlives
    // this object.
    DesktopFullscreen(stowbox::Box<stowbox::Value> settings, WindowChannel* channel, QObject* parent = nullptr);

    // Reads the stored choice (full screen unless a boolean false is stored), installs F11 on the
    // application once, and applies the choice. Writes nothing.
    void restore();
    // Flips the choice, stores it, then applies it. A failed write (stowbox::StowboxError)
    // reaches the caller and leaves the window as it was.
    void toggle();

    // False until `restore`; then the current choice. Screens follow it.
    ValueNotifier<bool> active{false};

    static constexpr const char* kSettingKey = "desktop_fullscreen";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(bool full);

    stowbox::Box<stowbox::Value> m_settings;
    WindowChannel* m_channel;
    bool m_keysInstalled = false;
};

}  // namespace morvane

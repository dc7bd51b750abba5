// The program's main window: it hosts the app, switches borderless full screen, answers the app's
// window calls and keeps the kitchen display's window.
#pragma once

#include <QMainWindow>

#include "core/window/window_channel.h"
#include "display_window_host.h"

namespace morvane {

class HostWindow final : public QMainWindow, public WindowChannel {
    Q_OBJECT

public:
    // 1440 by 900 logical pixels at first, hidden until `showFirstFrame`.
    explicit HostWindow(const QString& title, QWidget* parent = nullptr);

    // The first frame: full screen, unless the app chose windowed mode before it (then maximised).
    void showFirstFrame();
    // Brings the window to the front for a second copy that was started.
    void raiseToFront();

    bool setFullScreen(bool full) override;
    bool isFullScreen() const override { return m_fullscreen; }
    bool modeChosenByApp() const { return m_modeChosenByApp; }

    QVariantList listDisplays() override { return DisplayWindowHost::describeMonitors(); }
    bool openKds(const QVariantMap& request) override { return m_displays.open(request); }
    void closeKds() override { m_displays.close(); }
    const DisplayWindowHost& displays() const { return m_displays; }

private:
    void applyFullscreen(bool on);

    bool m_fullscreen = false;
    bool m_modeChosenByApp = false;
    bool m_shown = false;
    DisplayWindowHost m_displays{[this] { callApp(QStringLiteral("kdsClosed")); }};
};

}  // namespace morvane

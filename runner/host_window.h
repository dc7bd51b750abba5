// The program's main window: it hosts the app, switches borderless full screen, and answers the
// app's window calls.
#pragma once

#include <QMainWindow>

#include "core/window/window_channel.h"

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

private:
    void applyFullscreen(bool on);

    bool m_fullscreen = false;
    bool m_modeChosenByApp = false;
    bool m_shown = false;
};

}  // namespace morvane

// The full-screen toggle that the splash, the sign-in screen and the navigation bar show.
#pragma once

#include <QToolButton>

#include "core/utils/value_notifier.h"

namespace morvane {

class DesktopFullscreen;

class DesktopFullscreenButton final : public QToolButton {
    Q_OBJECT

public:
    // `onDark`: a light icon for dark backgrounds. `fullscreen` outlives the button.
    DesktopFullscreenButton(DesktopFullscreen& fullscreen, bool onDark, QWidget* parent = nullptr);
    ~DesktopFullscreenButton() override;

private:
    void refresh();

    DesktopFullscreen& m_fullscreen;
    bool m_onDark;
    ValueNotifier<bool>::ListenerId m_listener;
};

}  // namespace morvane

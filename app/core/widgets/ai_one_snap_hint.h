// The invitation to photograph a menu: a full card, or a slim banner that the user may close for
// good. Either way in leads to the menu photo scan, and retires the banner.
#pragma once

#include <QWidget>

#include <cstddef>
#include <functional>

#include "core/widgets/tap_gesture.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class AiOneSnapHint final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        stowbox::Box<stowbox::Value> settings;
        std::function<void()> openMenuScan;  // pushes the scan screen
    };

    // The banner hides, leaving no room, once it has been closed on this installation.
    AiOneSnapHint(Setup setup, bool banner, QWidget* parent = nullptr);
    ~AiOneSnapHint() override;

    // Retires the banner, then opens the scan.
    void openScan();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildCard();
    void buildBanner();
    void followDismissal();

    Setup m_setup;
    bool m_banner;
    std::size_t m_listener = 0;
    TapGesture m_tap;
};

}  // namespace morvane

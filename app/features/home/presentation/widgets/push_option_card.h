// This device's push-notification option on the notifications page. A desktop gets no push
// messages, so asking to change it only says where they work; the switch never moves here.
#pragma once

#include <QWidget>

#include <functional>

#include "core/widgets/tap_gesture.h"

class QCheckBox;
class QLabel;

namespace morvane {

class IconView;

class PushOptionCard final : public QWidget {
    Q_OBJECT

public:
    // `enabled` is asked once, as the card starts.
    explicit PushOptionCard(const std::function<bool()>& enabled, QWidget* parent = nullptr);

    bool isOn() const { return m_enabled; }
    bool isBusy() const { return m_busy; }
    QCheckBox* toggle() const { return m_switch; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void request(bool on);
    void refresh();

    bool m_enabled = false;
    bool m_busy = false;
    IconView* m_onIcon;
    IconView* m_offIcon;
    QCheckBox* m_switch;
    QLabel* m_busyLabel;
    TapGesture m_tap;
};

}  // namespace morvane

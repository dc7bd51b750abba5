// A row of the product screens with a title, an optional grey line under it and a switch at its
// end; a click anywhere on the row flips the switch.
#pragma once

#include <QWidget>

#include "core/widgets/tap_gesture.h"

class QCheckBox;
class QLabel;

namespace morvane {

class SwitchRow final : public QWidget {
    Q_OBJECT

public:
    // `objectName` names the switch, for tests and accessibility.
    SwitchRow(const QString& title, const QString& subtitle, bool on, const char* objectName,
              QWidget* parent = nullptr);

    QCheckBox* toggle() const { return m_switch; }
    bool isOn() const;
    void setOn(bool on);
    void setSubtitle(const QString& subtitle);

signals:
    // Flipped by the user.
    void toggled(bool on);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QCheckBox* m_switch;
    QLabel* m_subtitle;
    TapGesture m_tap;
};

}  // namespace morvane

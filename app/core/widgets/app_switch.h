// An on/off switch: a rounded track with a round knob, in the scheme's colour while on. It is a
// checkable button, so `clicked(bool)` carries the value the user asked for.
#pragma once

#include <QAbstractButton>

namespace morvane {

class AppSwitch final : public QAbstractButton {
    Q_OBJECT

public:
    explicit AppSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace morvane

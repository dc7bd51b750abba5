// A white card with rounded corners and a thin border that opens with a tap anywhere on it: the
// rows and tiles of lists that lead to one record each.
#pragma once

#include <QWidget>

#include "core/widgets/tap_gesture.h"

namespace morvane {

class ListCard : public QWidget {
    Q_OBJECT

public:
    explicit ListCard(QWidget* parent = nullptr);

signals:
    void opened();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TapGesture m_tap;
};

}  // namespace morvane

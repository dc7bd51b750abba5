// A small turning arc that says "working", in the colour it is given.
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace morvane {

class BusySpinner final : public QWidget {
    Q_OBJECT

public:
    BusySpinner(int size, double stroke, const QColor& color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double m_stroke;
    QColor m_color;
    int m_angle = 0;  // degrees; only the look depends on it
    QTimer m_turn;
};

}  // namespace morvane

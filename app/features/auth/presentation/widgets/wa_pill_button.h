// The sign-up flow's one button: wide, fully rounded, violet unless told otherwise, with a spinner
// in place of its label while busy.
#pragma once

#include <QColor>
#include <QPushButton>
#include <QString>

#include <functional>

namespace morvane {

class BusySpinner;

class WaPillButton final : public QPushButton {
    Q_OBJECT

public:
    // Without an action the button is drawn faded and ignores presses; so it does while busy.
    WaPillButton(const QString& label, std::function<void()> action, bool forwardArrow, QWidget* parent = nullptr);

    void setAction(std::function<void()> action);
    // Its fill; the label is white, or the ink where white would not read on it.
    void setColor(const QColor& color);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void press();

    std::function<void()> m_action;
    bool m_forwardArrow;
    QColor m_color;
    bool m_busy = false;
    BusySpinner* m_spinner;
};

}  // namespace morvane

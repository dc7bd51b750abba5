// The dialog in which the person at the counter types their PIN to become the signed-in user.
#pragma once

#include <QDialog>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace morvane {

// The PIN field takes up to four digits, hidden; Enter or "Switch" submits the trimmed text and
// the dialog closes once the switch succeeded, else shows the text it gave under the field. While
// a switch runs, both buttons are disabled and Enter does nothing.
class CounterPinDialog final : public QDialog {
    Q_OBJECT

public:
    // None when the switch succeeded, else the text to show.
    using Switcher = std::function<QCoro::Task<std::optional<QString>>(QString pin)>;

    explicit CounterPinDialog(Switcher switcher, QWidget* parent = nullptr);

    bool busy() const { return m_busy; }

private:
    void submit();
    QCoro::Task<> runSwitch(QString pin);
    void setBusy(bool busy);

    Switcher m_switcher;
    QLineEdit* m_pin;
    QLabel* m_error;
    QPushButton* m_cancel;
    QPushButton* m_switch;
    bool m_busy = false;
};

// Opens the dialog over `parent` with the switch of the signed-in session; completes when it
// closes.
QCoro::Task<> showCounterPinSwitch(QWidget* parent);

}  // namespace morvane

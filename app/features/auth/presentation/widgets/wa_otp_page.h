// The sign-up's code page: six boxes that check the code once it is complete, and the resend link.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace morvane {

class BusySpinner;
class OtpDigitBoxes;

// "Resend in 01:15" while seconds remain, "Resend" at 0.
QString resendLinkText(int seconds);

class WaOtpPage final : public QWidget {
public:
    struct Actions {
        std::function<void()> back;
        std::function<void(const QString& code)> verify;  // once six digits are there
        std::function<void()> resend;
    };
    struct Inputs {
        QString phoneLabel;
        int resendSeconds = 0;
        bool busy = false;
        std::optional<QString> error{};
    };

    explicit WaOtpPage(Actions actions, QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);

    // The code as typed; the screen reads and clears it.
    QLineEdit* codeField() const;

private:
    Actions m_actions;
    Inputs m_inputs;
    QLabel* m_sentTo;
    OtpDigitBoxes* m_boxes;
    BusySpinner* m_spinner;
    QPushButton* m_resend;
    QLabel* m_error;
};

}  // namespace morvane

// The sign-up's mobile number page: the number with its country, and "Send OTP on WhatsApp".
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace morvane {

class WaBrandHeader;
class WaNumberField;
class WaPillButton;

class WaPhonePage final : public QWidget {
public:
    struct Actions {
        std::function<void()> back;
        std::function<void()> pickCountry;
        std::function<void()> send;
    };
    struct Inputs {
        QString flag;
        QString dialPrefix;
        bool group = true;  // India's five-and-five grouping
        bool busy = false;
        std::optional<QString> error{};
    };

    explicit WaPhonePage(Actions actions, QWidget* parent = nullptr);

    // Redraws the page from the screen's state; the page keeps nothing else.
    void setInputs(const Inputs& inputs);

    // The number as typed; the screen reads it and keeps it across steps.
    QLineEdit* mobileField() const;

private:
    Actions m_actions;
    bool m_busy = false;
    WaBrandHeader* m_header;
    WaNumberField* m_number;
    QLabel* m_error;
    WaPillButton* m_send;
};

}  // namespace morvane

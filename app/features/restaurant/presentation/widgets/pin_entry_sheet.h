// A sheet rising from the bottom that asks for a PIN: a title, one line of what it is for, a
// digits-only field shown as dots (twice for a PIN being chosen), its error line, a full-width
// button and, when asked, "Cancel".
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "core/widgets/modal_overlay.h"

class QLabel;
class QLineEdit;

namespace morvane {

class PrimaryButton;

class PinEntrySheet final : public ModalOverlay {
    Q_OBJECT

public:
    struct Options {
        QString title;
        QString message;
        QString fieldLabel;
        QString buttonText;
        bool cancelButton = true;
        int maxDigits = 12;  // the field takes no more
        // A PIN being chosen is typed twice: the label of the second field, none for a PIN asked for.
        QString confirmLabel{};
        // The typed text: none closes the sheet with success, else the error line shows the text
        // and the sheet stays with what was typed.
        std::function<std::optional<QString>(const QString& pin)> check;
    };

    // Covers `host` (which owns it) and takes the focus into the field at once.
    PinEntrySheet(QWidget* host, Options options);

signals:
    // Once, as the sheet closes: true only after a check that passed. Wait for it with answerOf,
    // which also answers for a sheet that went with its host.
    void finished(bool success);

protected:
    void dismissed() override { finish(false); }

private:
    void submit();
    void finish(bool success);
    // A digits-only field shown as dots, on the panel.
    QLineEdit* pinField(const char* name);

    Options m_options;
    QLineEdit* m_field;
    QLineEdit* m_confirm = nullptr;  // only for a PIN being chosen
    QLabel* m_error;
    PrimaryButton* m_button;
};

}  // namespace morvane

// One captioned line of a form: the caption, the input with its hint (and a prefix or suffix
// beside it where the figure has one), a help line, and the check's message under it.
#pragma once

#include <QWidget>

#include "core/utils/app_validators.h"

class QLabel;
class QLineEdit;

namespace morvane {

class FormField final : public QWidget {
    Q_OBJECT

public:
    // `objectName` names the input, for tests and accessibility; without a check every text passes.
    FormField(const QString& caption, const QString& hint, const char* objectName, FieldValidator check = {},
              QWidget* parent = nullptr);

    QLineEdit* input() const { return m_input; }
    QString text() const;
    void setText(const QString& text);

    // Shown before or after the input ("₹ ", "%"); empty shows none.
    void setPrefix(const QString& prefix);
    void setSuffix(const QString& suffix);
    // A grey line under the input that says what the figure is for; empty hides it.
    void setHelp(const QString& help);
    QString help() const;

    // Shows the check's message under the input, or clears it; true when the text passes.
    bool validate();
    QString errorText() const;

signals:
    // Any change of the text, typed or set.
    void changed();
    // A change that the user made.
    void edited();

private:
    QLineEdit* m_input;
    QLabel* m_prefix;
    QLabel* m_suffix;
    QLabel* m_help;
    QLabel* m_error;
    FieldValidator m_check;
};

}  // namespace morvane

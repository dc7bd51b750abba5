// One captioned line of the shop form: the caption, the input with its hint, and the check's
// message under it.
#pragma once

#include <QWidget>

#include "core/utils/app_validators.h"

class QLabel;
class QLineEdit;

namespace morvane {

class ShopFormField final : public QWidget {
    Q_OBJECT

public:
    // `objectName` names the input, for tests and accessibility; without a check every text passes.
    ShopFormField(const QString& caption, const QString& hint, const char* objectName, FieldValidator check = {},
                  QWidget* parent = nullptr);

    QLineEdit* input() const { return m_input; }
    QString text() const;
    void setText(const QString& text);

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
    QLabel* m_error;
    FieldValidator m_check;
};

}  // namespace morvane

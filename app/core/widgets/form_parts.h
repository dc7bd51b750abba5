// Parts that the forms and lists of the party and money screens share: a multi-line text box of a
// given height, the cash, UPI or card choice, and the primary button fixed under the page.
#pragma once

#include <QString>

class QBoxLayout;
class QComboBox;
class QPlainTextEdit;
class QWidget;

namespace morvane {

class PrimaryButton;

// `lines` lines high, with `hint` while empty.
QPlainTextEdit* textBox(const QString& text, const QString& hint, int lines, const QString& name, QWidget* parent);

// "Cash", "UPI" and "Card", whose data are the stored modes "cash", "upi" and "card".
QComboBox* paymentModeBox(const QString& name, QWidget* parent);

// Puts `button` at the foot of `page`, centred and at least 320 wide.
void addFormFoot(QBoxLayout* page, PrimaryButton* button);
// Puts the main action of a list or an account at the foot of `page`, at its end, at most 280 wide.
void addPageFoot(QBoxLayout* page, PrimaryButton* button);

}  // namespace morvane

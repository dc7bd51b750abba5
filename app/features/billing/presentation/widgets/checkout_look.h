// The checkout's shared pieces of look: headings, cards, coloured lines and money fields that
// show when what is typed is no amount.
#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

namespace morvane {

inline constexpr int kCheckoutBarWidth = 1480;

QLabel* checkoutHeading(const QString& text, QWidget* parent);
// A white card with rounded corners and a light grey border.
QFrame* checkoutCard(QWidget* parent, const QString& objectName);
// A plain line of text, grey unless told otherwise.
QLabel* checkoutNote(const QString& text, QWidget* parent);
// The label's text in `color`, made to read on white.
void setLabelColor(QLabel* label, QRgb color);
QColor checkoutAccentText();

// A field for rupees (or a percent, a quantity): a decimal keyboard, the prefix or suffix, and
// a red border with "Enter a valid number" while the text is neither blank nor a plain decimal,
// so "1e308", "NaN" or "Infinity" are visibly refused rather than read quietly.
QLineEdit* moneyField(const QString& objectName, QWidget* parent, const QString& prefix = {},
                      const QString& suffix = {}, const QString& hint = QStringLiteral("0"));
void markFieldError(QLineEdit* field, bool error);
// "₹" before the text or "%" after it, inside the field.
void addFieldAffixes(QLineEdit* field, const QString& prefix, const QString& suffix = {});

}  // namespace morvane

// Parts the label editor's dialogs and sheets share: a bold heading, a labelled one-line field,
// a red error line, and the row of an outlined "Cancel" and a filled action button.
#pragma once

#include <QString>

#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace morvane {

QLabel* overlayHeading(const QString& text, QWidget* parent);
// The caption over the field; the field's name is `name`.
QLineEdit* labelledField(QVBoxLayout* column, const QString& caption, const QString& text, const QString& name,
                         QWidget* parent);
// Hidden until it has a text.
QLabel* errorLine(const QString& name, QWidget* parent);
void showError(QLabel* line, const QString& error);
// Cancel and the action, at the column's end.
std::pair<QPushButton*, QPushButton*> cancelAndAction(QVBoxLayout* column, const QString& action,
                                                      const QString& actionName, QWidget* parent);

}  // namespace morvane

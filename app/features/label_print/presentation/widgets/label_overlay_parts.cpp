/*
 * Builds the headings, captioned inputs, error lines and button rows that the label editor's
 * overlays share. The widgets belong to the parent passed in. The heading and the error line are
 * returned for the caller to lay out, while the other builders add to the column themselves.
 */
#include "features/label_print/presentation/widgets/label_overlay_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/widgets/input_label.h"

namespace morvane {

QLabel* overlayHeading(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    heading->setObjectName(QStringLiteral("label_overlay_heading"));
    // Plain text shows any markup in the heading literally.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    QFont bold = AppFonts::scaled(heading->font(), 1.15);
    bold.setBold(true);
    heading->setFont(bold);
    return heading;
}

QLineEdit* labelledField(QVBoxLayout* column, const QString& caption, const QString& text, const QString& name,
                         QWidget* parent) {
    column->addWidget(new InputLabel(caption, parent));
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    field->setMinimumHeight(40);
    column->addWidget(field);
    return field;
}

// Starts hidden, so it takes no room in a layout until showError() gives it a text.
QLabel* errorLine(const QString& name, QWidget* parent) {
    auto* line = new QLabel(parent);
    line->setObjectName(name);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(AppFixedColors::color(AppFixedColors::kError).name()));
    line->hide();
    return line;
}

// An empty error hides the line, so the same call both reports and clears.
void showError(QLabel* line, const QString& error) {
    line->setText(error);
    line->setVisible(!error.isEmpty());
}

// Neither button is connected here: the caller does that with the returned pair, cancel first. The
// leading stretch pushes both to the end of the row.
std::pair<QPushButton*, QPushButton*> cancelAndAction(QVBoxLayout* column, const QString& action,
                                                      const QString& actionName, QWidget* parent) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(t(QStringLiteral("Cancel")), parent);
    cancel->setObjectName(QStringLiteral("label_overlay_cancel"));
    cancel->setProperty("buttonStyle", QStringLiteral("outlined"));
    cancel->setMinimumSize(104, 42);
    auto* ok = new QPushButton(action, parent);
    ok->setObjectName(actionName);
    ok->setMinimumSize(104, 42);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addSpacing(8);
    column->addLayout(buttons);
    return {cancel, ok};
}

}  // namespace morvane

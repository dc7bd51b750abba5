/*
 * Provides the common parts of a settings page: the bar over a scrolling column, a wrapping label
 * and a search field. The widgets go to the parent passed in, so callers hold plain pointers.
 */
#include "features/settings/presentation/widgets/settings_page_frame.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/scrolling_column.h"

namespace morvane {

SettingsPageFrame settingsPageFrame(QWidget& page, const QString& title, std::function<void()> onBack, int spacing) {
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new ChoicePageBar(title, std::move(onBack), &page);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    layout->addWidget(bar);
    const ScrollingColumn body = scrollingColumn(&page, kSettingsPageWidth, spacing);
    // The scroll area takes the spare height, so a widget added below it without a stretch keeps
    // its own.
    layout->addWidget(body.scroll, 1);
    return {bar, layout, body.column};
}

QLabel* settingsText(const QString& text, const char* style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Markup in the text is shown as typed and not interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}

QLineEdit* settingsSearchField(const QString& name, const QString& hint, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setAccessibleName(hint);
    field->setClearButtonEnabled(true);
    // The loop reaches only actions the field already holds, so it stands after the clear button
    // is enabled.
    for (QAction* action : field->actions()) action->setToolTip(t(QStringLiteral("Clear")));
    return field;
}

}  // namespace morvane

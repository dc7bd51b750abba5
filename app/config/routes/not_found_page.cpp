/*
 * Builds the page as one column, with the bar on top and the text and button centred between
 * stretches. The back arrow and the back keys share the stored m_onBack, while the home callback
 * goes straight to its button and is not kept by the page. onBack must hold a target, since
 * calling an empty std::function throws.
 */
#include "config/routes/not_found_page.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/primary_button.h"

namespace morvane {

NotFoundPage::NotFoundPage(const QString& location, std::function<void()> onBack, std::function<void()> onHome,
                           QWidget* parent)
    : QWidget(parent), m_onBack(std::move(onBack)) {
    setObjectName(QStringLiteral("notFoundPage"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ChoicePageBar(t(QStringLiteral("Page not found")), [this] { m_onBack(); }, this));

    auto* text = new QLabel(t(QStringLiteral("Page not found: {location}"), {{QStringLiteral("location"), location}}), this);
    text->setObjectName(QStringLiteral("notFoundText"));
    // By default QLabel guesses whether a text is rich; plain text shows markup in a location as
    // it is written.
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addStretch(1);
    layout->addWidget(text);

    auto* home = new PrimaryButton(t(QStringLiteral("Go home")), std::move(onHome), this);
    home->setObjectName(QStringLiteral("goHomeButton"));
    auto* homeRow = new QHBoxLayout;
    homeRow->addStretch(1);
    homeRow->addWidget(home);
    homeRow->addStretch(1);
    layout->addLayout(homeRow);
    layout->addStretch(1);
}

void NotFoundPage::keyPressEvent(QKeyEvent* event) {
    // Returning without the base class leaves the event accepted, so the key does not travel on to
    // the parent.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back || event->matches(QKeySequence::Back)) {
        m_onBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The keys work without a click first: there is nothing else on the page to type into.
void NotFoundPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

}  // namespace morvane

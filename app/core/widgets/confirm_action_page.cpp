/*
 * Builds a page of a title bar, a message and two buttons, and reports one answer. The bar's
 * callback, the cancel button and the confirm button all go through finish, which emits finished
 * for the first of them and drops the rest. The destructive flag changes only which confirm button
 * is built, not what it reports.
 */
#include "core/widgets/confirm_action_page.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/primary_button.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

ConfirmActionPage::ConfirmActionPage(const QString& title, const QString& message,
                                     const QString& confirmLabel, bool destructive, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("confirmActionPage"));
    // The page covers the window whole, its bar included: nothing of the page below shows through.
    setAutoFillBackground(true);
    QPalette covered = palette();
    covered.setColor(QPalette::Window, AppFixedColors::color(AppFixedColors::kPageBackground));
    setPalette(covered);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new ChoicePageBar(
        title, [this] { finish(false); }, this));

    auto* body = new QWidget(this);
    body->setAutoFillBackground(true);
    QPalette background = body->palette();
    background.setColor(QPalette::Window, AppFixedColors::color(AppFixedColors::kPageBackground));
    body->setPalette(background);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(20, 24, 20, 16);
    layout->setSpacing(0);
    // Stretch 1 gives the body all the height that the bar leaves.
    page->addWidget(body, 1);

    auto* text = new QLabel(message, body);
    text->setObjectName(QStringLiteral("confirmMessage"));
    // Plain text keeps a name with "<b>" in it from being read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    QFont textFont = text->font();
    textFont.setPixelSize(16);
    text->setFont(textFont);
    QPalette grey = text->palette();
    grey.setColor(QPalette::WindowText, QColor(0xFF424242));
    text->setPalette(grey);
    layout->addWidget(text);
    // Takes the spare height, so the message stays at the top and the buttons at the bottom.
    layout->addStretch();

    auto* cancel = new QPushButton(t(QStringLiteral("Cancel")), body);
    cancel->setObjectName(QStringLiteral("cancelActionButton"));
    cancel->setProperty("buttonStyle", QStringLiteral("outlined"));
    cancel->setFixedHeight(52);
    connect(cancel, &QPushButton::clicked, this, [this] { finish(false); });
    layout->addWidget(cancel);
    layout->addSpacing(10);

    if (destructive) {
        auto* confirm = new QPushButton(confirmLabel, body);
        confirm->setObjectName(QStringLiteral("confirmDestructiveButton"));
        confirm->setFixedHeight(50);
        connect(confirm, &QPushButton::clicked, this, [this] { finish(true); });
        // A layout of its own insets this button further than the cancel button: 24 here on top of
        // the body's 20 puts it 44 from the page's side edges.
        auto* margins = new QVBoxLayout;
        margins->setContentsMargins(24, 0, 24, 12);
        margins->addWidget(confirm);
        layout->addLayout(margins);
    } else {
        layout->addWidget(new PrimaryButton(
            confirmLabel, [this] { finish(true); }, body));
    }
}

void ConfirmActionPage::finish(bool confirmed) {
    if (m_finished) return;  // a second press before the caller takes the page away
    // Set before the emit, so a slot that leads back here finds the page already finished.
    m_finished = true;
    emit finished(confirmed);
}

}  // namespace morvane

/*
 * Lays out a message between a back button and a history button, both leading to the orders
 * address. The back button prefers popOrGo, while the history button goes there directly.
 */
#include "features/billing/presentation/preview/bill_preview_missing_page.h"
#include "core/i18n/app_language_settings.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvane {

BillPreviewMissingPage::BillPreviewMissingPage(std::optional<QString> message, PageNavigation navigation,
                                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("billPreviewMissingPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 24);
    auto* back = new QPushButton(t(QStringLiteral("‹ Bill")));
    back->setObjectName(QStringLiteral("billPreviewMissingBack"));
    // The navigation is captured by copy because the constructor's parameter is gone by the time
    // of a click.
    connect(back, &QPushButton::clicked, this, [navigation] {
        navigation.popOrGo(QStringLiteral("/orders"));
    });
    column->addWidget(back, 0, Qt::AlignLeft);
    column->addStretch(1);
    auto* text = new QLabel(message.value_or(QStringLiteral("This bill could not be opened.")));
    text->setObjectName(QStringLiteral("billPreviewMissingMessage"));
    // Keeps a message that contains markup characters from being rendered as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto* history = new QPushButton(t(QStringLiteral("Bill History")));
    history->setObjectName(QStringLiteral("billPreviewMissingHistory"));
    connect(history, &QPushButton::clicked, this, [navigation] {
        // Calling an empty std::function would throw, so without a go the button does nothing.
        if (navigation.go) navigation.go(QStringLiteral("/orders"));
    });
    column->addWidget(history, 0, Qt::AlignHCenter);
    // Spare height is split 1 to 2 with the stretch above: of 300 pixels, 100 go above the message
    // and 200 below the button.
    column->addStretch(2);
}

}  // namespace morvane

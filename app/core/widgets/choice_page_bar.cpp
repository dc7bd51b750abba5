#include "core/widgets/choice_page_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "core/theme/app_palette.h"
#include "core/widgets/app_icon.h"

namespace morvane {
namespace {

constexpr int kChevron = 28;

}  // namespace

ChoicePageBar::ChoicePageBar(const QString& title, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_back(new QToolButton(this)) {
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setAutoRaise(true);
    m_back->setIconSize(QSize(kChevron, kChevron));
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QToolButton::clicked, this, [onBack = std::move(onBack)] { onBack(); });

    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("appBarTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setAlignment(Qt::AlignCenter);

    // The title stays centred on the page: a spacer as wide as the chevron balances it.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_back);
    layout->addWidget(titleLabel, 1);
    layout->addSpacing(m_back->sizeHint().width());
    refreshIcon();
}

void ChoicePageBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange) refreshIcon();
    QWidget::changeEvent(event);
}

void ChoicePageBar::refreshIcon() {
    m_back->setIcon(appIcon(AppIconKind::chevronLeft, AppPalette::primary(), kChevron));
}

}  // namespace morvane

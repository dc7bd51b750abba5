#include "core/widgets/choice_page_bar.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_palette.h"
#include "core/widgets/app_icon.h"

namespace morvane {
namespace {

constexpr int kChevron = 28;

}  // namespace

ChoicePageBar::ChoicePageBar(const QString& title, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_back(new QToolButton(this)), m_leading(new QWidget(this)), m_trailing(new QWidget(this)) {
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setAccessibleName(t(QStringLiteral("Back")));
    m_back->setAutoRaise(true);
    m_back->setIconSize(QSize(kChevron, kChevron));
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QToolButton::clicked, this, [onBack = std::move(onBack)] { onBack(); });

    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("appBarTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setAlignment(Qt::AlignCenter);

    // The title stays centred on the page: both ends are as wide as the wider one. A hidden
    // chevron keeps its place.
    QSizePolicy keepsPlace = m_back->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    m_back->setSizePolicy(keepsPlace);
    auto* leading = new QHBoxLayout(m_leading);
    leading->setContentsMargins(0, 0, 0, 0);
    leading->addWidget(m_back);
    leading->addStretch();
    auto* trailing = new QHBoxLayout(m_trailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(4);
    trailing->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_leading);
    layout->addWidget(titleLabel, 1);
    layout->addWidget(m_trailing);
    refreshIcon();
    balance();
}

void ChoicePageBar::addTrailing(QWidget* action) {
    action->setParent(m_trailing);
    m_trailing->layout()->addWidget(action);
    balance();
}

void ChoicePageBar::balance() {
    const int side = std::max(m_back->sizeHint().width(), m_trailing->layout()->sizeHint().width());
    m_leading->setFixedWidth(side);
    m_trailing->setFixedWidth(side);
}

void ChoicePageBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange) refreshIcon();
    QWidget::changeEvent(event);
}

void ChoicePageBar::refreshIcon() {
    m_back->setIcon(appIcon(AppIconKind::chevronLeft, AppPalette::primary(), kChevron));
}

QToolButton* pageBarRefreshButton(const QString& name, QWidget* parent) {
    auto* refresh = new QToolButton(parent);
    refresh->setObjectName(name);
    refresh->setText(QStringLiteral("⟳"));
    refresh->setToolTip(t(QStringLiteral("Refresh")));
    refresh->setAutoRaise(true);
    refresh->setStyleSheet(QStringLiteral("font-size: 22px;"));
    refresh->setCursor(Qt::PointingHandCursor);
    return refresh;
}

}  // namespace morvane

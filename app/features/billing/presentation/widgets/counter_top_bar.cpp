/*
 * Builds a fixed-height bar from a back button, a column of two labels and whatever buttons the
 * screen adds later. The back click goes to the callback given at construction, and later buttons
 * join the end of the same row.
 */
#include "features/billing/presentation/widgets/counter_top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_palette.h"
#include "core/widgets/app_icon.h"

namespace morvane {

CounterTopBar::CounterTopBar(const QString& title, std::function<void()> onBack, QWidget* parent)
    : QFrame(parent), m_title(new QLabel(title, this)), m_subtitle(new QLabel(this)), m_row(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("counterTopBar"));
    // The button rules reach descendants of the bar, so a QToolButton passed to addButton takes
    // the same look without styling of its own.
    setStyleSheet(QStringLiteral("QFrame#counterTopBar { background: %1; }"
                                 "QFrame#counterTopBar QToolButton { border: none; border-radius: 18px; padding: 6px;"
                                 " color: white; }"
                                 "QFrame#counterTopBar QToolButton:hover { background: rgba(255,255,255,40); }")
                      .arg(AppPalette::primary().name()));
    setFixedHeight(60);
    m_row->setContentsMargins(8, 6, 12, 6);
    m_row->setSpacing(6);
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("counterBack"));
    back->setIcon(appIcon(AppIconKind::arrowBack, Qt::white, 22));
    back->setIconSize({22, 22});
    back->setToolTip(t("Back"));
    // The callback may be empty, and the arrow then does nothing.
    connect(back, &QToolButton::clicked, this, [onBack = std::move(onBack)] {
        if (onBack) onBack();
    });
    m_row->addWidget(back);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_title->setObjectName(QStringLiteral("counterTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPixelSize(17);
    m_title->setFont(bold);
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    m_subtitle->setObjectName(QStringLiteral("counterSubtitle"));
    m_subtitle->setStyleSheet(QStringLiteral("color: rgba(255,255,255,225);"));
    m_subtitle->hide();
    // Equal stretches above and below keep the title in the middle, alone or with the subtitle
    // under it.
    titles->addStretch();
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    titles->addStretch();
    // The titles take all the spare width, which pushes added buttons to the right edge.
    m_row->addLayout(titles, 1);
}

void CounterTopBar::setSubtitle(const QString& text) {
    m_subtitle->setText(text);
    // A hidden label takes no room in the layout, so the title moves back to the middle.
    m_subtitle->setVisible(!text.isEmpty());
}

void CounterTopBar::addButton(QWidget* button) {
    button->setParent(this);
    m_row->addWidget(button);
}

}  // namespace morvane

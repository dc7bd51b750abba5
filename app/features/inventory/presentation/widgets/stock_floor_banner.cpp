/*
 * Shows today's stock floor notices in a small card that hides itself when there are none. The
 * constructor builds the title and one label for the lines, then calls refresh, which fills that
 * label from StockTrust and settles whether the card is seen. Later changes in the notices appear
 * only when refresh is called again.
 */
#include "features/inventory/presentation/widgets/stock_floor_banner.h"

#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "features/inventory/data/stock_trust.h"

namespace morvane {

namespace {

constexpr qsizetype kShown = 3;

}  // namespace

StockFloorBanner::StockFloorBanner(const StockTrust& trust, QWidget* parent)
    : QFrame(parent), m_trust(trust), m_lines(new QLabel(this)) {
    setObjectName(QStringLiteral("stockFloorBanner"));
    setStyleSheet(QStringLiteral("#stockFloorBanner { background: #FFF4D6; border-radius: 12px; }"
                                 "#stockFloorBanner QLabel { color: #4A3500; background: transparent; }"));
    auto* title = new QLabel(t("Stock was clamped to 0"), this);
    title->setObjectName(QStringLiteral("stockFloorTitle"));
    QFont heavy = title->font();
    heavy.setWeight(QFont::Black);
    title->setFont(heavy);
    m_lines->setObjectName(QStringLiteral("stockFloorLines"));
    // Plain text keeps a label that holds markup characters from being taken for rich text.
    m_lines->setTextFormat(Qt::PlainText);
    m_lines->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);
    layout->addWidget(title);
    layout->addWidget(m_lines);
    // Comes last, as it writes to the label and may hide the card at once.
    refresh();
}

void StockFloorBanner::refresh() {
    const QList<StockFloorNotice> notices = m_trust.floorsToday();
    QStringList lines;
    // With five notices the first three are listed and the other two are left out without a mark.
    for (qsizetype i = 0; i < notices.size() && i < kShown; ++i) lines.append(notices[i].label());
    m_lines->setText(lines.join(u'\n'));
    // Only a hide of its own is undone here, so a banner made without a parent never opens a window.
    if (notices.isEmpty()) {
        hide();
        m_hiddenWhileEmpty = true;
    } else if (m_hiddenWhileEmpty) {
        show();
        m_hiddenWhileEmpty = false;
    }
}

}  // namespace morvane

/*
 * Builds a bottom sheet with a heading and a scrolling column of flat buttons, one for each
 * choice. The constructor fills the panel and ends by presenting it; panelHeight then sizes it
 * from the heading, the number of rows and the share of the height allowed. A click goes through
 * choose, which closes the sheet before it emits the chosen value.
 */
#include "features/order/presentation/widgets/order_choice_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"

namespace morvane {

namespace {
constexpr int kRowHeight = 48;
constexpr int kIconSize = 20;
}  // namespace

OrderChoiceSheet::OrderChoiceSheet(QWidget* host, const QString& title, const std::vector<Row>& rows,
                                   const QString& current, double maxHeightShare)
    : ModalOverlay(host, Placement::bottomSheet), m_maxShare(maxHeightShare) {
    setObjectName(QStringLiteral("order_choice_sheet"));
    auto* panelColumn = new QVBoxLayout(panel());
    panelColumn->setContentsMargins(16, 28, 16, 16);
    auto* heading = new QLabel(title, panel());
    heading->setObjectName(QStringLiteral("order_choice_title"));
    // Plain text here and on the rows shows a title or label holding markup characters as it was
    // typed.
    heading->setTextFormat(Qt::PlainText);
    QFont bold = AppFonts::scaled(heading->font(), 1.15);
    bold.setBold(true);
    heading->setFont(bold);
    panelColumn->addWidget(heading);

    auto* scroll = new QScrollArea(panel());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 4, 0, 0);
    // No spacing and a fixed row height are what let panelHeight count rows times kRowHeight.
    column->setSpacing(0);
    m_rowCount = static_cast<int>(rows.size());
    for (const Row& row : rows) {
        auto* button = new QPushButton(list);
        button->setObjectName(QStringLiteral("order_choice_") + row.value);
        button->setFlat(true);
        button->setFixedHeight(kRowHeight);
        button->setCursor(Qt::PointingHandCursor);
        auto* line = new QHBoxLayout(button);
        line->setContentsMargins(8, 0, 8, 0);
        if (row.icon) {
            auto* icon = new QLabel(button);
            icon->setPixmap(appIcon(*row.icon, AppPalette::primary(), kIconSize).pixmap(kIconSize, kIconSize));
            line->addWidget(icon);
        }
        auto* label = new QLabel(row.label, button);
        label->setTextFormat(Qt::PlainText);
        line->addWidget(label, 1);
        if (row.value == current) {
            auto* tick = new QLabel(button);
            tick->setObjectName(QStringLiteral("order_choice_tick"));
            tick->setPixmap(appIcon(AppIconKind::check, AppPalette::primary(), kIconSize).pixmap(kIconSize, kIconSize));
            line->addWidget(tick);
        }
        // Runs once the icon, label and tick exist, and lets presses on them reach the button
        // beneath.
        for (QWidget* child : button->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Copied because `rows` belongs to the caller and may be gone by the time of the click.
        const QString value = row.value;
        connect(button, &QPushButton::clicked, this, [this, value] { choose(value); });
        column->addWidget(button);
    }
    // Takes up spare height, so a short list stays at the top.
    column->addStretch();
    scroll->setWidget(list);
    panelColumn->addWidget(scroll);

    // Comes last, since panelHeight reads the layout, its first item and m_rowCount.
    present();
}

int OrderChoiceSheet::panelHeight(int) const {
    const QVBoxLayout* column = static_cast<QVBoxLayout*>(panel()->layout());
    // The panel's margins, the heading, the spacing, 8 for the list's top margin of 4 with 4 to
    // spare, and the rows. With a heading of 22, a spacing of 6 and 5 rows this is 44 + 22 + 6 + 8
    // + 240 = 320. Twelve rows want 656, which a height of 800 at a share of 0.6 caps at 480, and
    // the rest scrolls.
    const int wanted = 28 + 16 + column->itemAt(0)->sizeHint().height() + column->spacing() + 8 +
                       m_rowCount * kRowHeight;
    return std::min(wanted, static_cast<int>(height() * m_maxShare));
}

// Off the screen before the choice acts, so a picker it opens never shows under it.
void OrderChoiceSheet::choose(const QString& value) {
    if (closeOverlay()) emit chosen(value);
}

}  // namespace morvane

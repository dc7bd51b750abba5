/*
 * Shows the offered modules as tappable tiles and builds the whole body anew whenever its shape or
 * content must change. The constructor, a profile change and certain resizes all lead to
 * rebuild(), which records the form and column count it used so that resizeEvent can tell when
 * they no longer fit. A tile only reports that it was tapped; the tab passes the item to the menu,
 * which checks the role and opens the route.
 */
#include "features/home/presentation/widgets/more_tab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/audio/order_announce_voice.h"
#include "core/audio/qr_order_announce.h"
#include "core/business/business_profile_settings.h"
#include "core/i18n/app_language_settings.h"
#include "core/layout/pos_layout.h"
#include "core/theme/app_fixed_colors.h"
#include "core/widgets/app_refresh.h"
#include "features/qr_orders/presentation/widgets/order_announce_switch.h"

namespace morvane {

PlainMoreTile::PlainMoreTile(const MoreItem& item, QWidget* parent) : QWidget(parent) {
    // The name must be set before the style sheet, which uses it as its selector. Selecting by
    // name also keeps the border off the child labels.
    setObjectName(item.viewKey());
    // A plain QWidget subclass paints no style-sheet background or border without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("#%1 { background: #FFFFFF; border: 1px solid #E5E7EB; border-radius: 14px; }"
                                 "#%1:hover { border-color: #CBD5E1; }")
                      .arg(objectName()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(14);

    auto* square = new QLabel(item.icon, this);
    square->setFixedSize(64, 64);
    square->setAlignment(Qt::AlignCenter);
    QColor tint = QColor::fromRgba(item.colour);
    tint.setAlphaF(0.12);
    // The tint is written with its alpha, as the default colour name would drop it and give a
    // solid square.
    square->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px; font-size: 32px; color: %2;")
                              .arg(tint.name(QColor::HexArgb), QColor::fromRgba(item.colour).name()));
    row->addWidget(square);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* label = new QLabel(t(item.label), this);
    label->setObjectName(QStringLiteral("moreTileLabel"));
    label->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700; color: %1; background: transparent;")
                             .arg(AppFixedColors::color(AppFixedColors::kText).name()));
    auto* subtitle = new QLabel(t(item.subtitle), this);
    subtitle->setWordWrap(true);
    subtitle->setStyleSheet(QStringLiteral("font-size: 12.5px; color: %1; background: transparent;")
                                .arg(AppFixedColors::color(AppFixedColors::kSecondaryText).name()));
    texts->addStretch(1);
    texts->addWidget(label);
    texts->addWidget(subtitle);
    texts->addStretch(1);
    row->addLayout(texts, 1);

    auto* chevron = new QLabel(QStringLiteral("›"), this);
    chevron->setStyleSheet(QStringLiteral("font-size: 24px; color: #9CA3AF; background: transparent;"));
    row->addWidget(chevron);
}

void PlainMoreTile::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    QWidget::mousePressEvent(event);
}

// QWidget's own handler would call mousePressEvent again for the second press; here the gesture is
// told of a double click instead, and the event goes on to the parent.
void PlainMoreTile::mouseDoubleClickEvent(QMouseEvent* event) {
    m_tap.doubleClick();
    event->ignore();
}

void PlainMoreTile::mouseReleaseEvent(QMouseEvent* event) {
    if (m_tap.release(*event, *this)) emit tapped();
    QWidget::mouseReleaseEvent(event);
}

MoreTab::MoreTab(MoreMenu menu, QWidget* parent)
    : QWidget(parent), m_menu(std::move(menu)), m_outer(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("moreTab"));
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_profileListener = m_menu.profile.listenable.addListener([this] { rebuild(); });
    rebuild();
}

MoreTab::~MoreTab() {
    // The listener holds a bare pointer to this tab and the profile settings outlive it, so a
    // later change would otherwise call into a destroyed widget.
    m_menu.profile.listenable.removeListener(m_profileListener);
}

void MoreTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The narrow list stretches with the window and needs no rebuild for a new width; the grid
    // needs one only when its column count changes.
    if (PosLayout::isDesktop(this) != m_builtDesktop || (m_builtDesktop && columnsFor(width()) != m_columns)) rebuild();
}

int MoreTab::columnsFor(int width) {
    // As many columns as keep each cell at most the widest a cell may be.
    const int usable = std::max(width - 48, kCellMaxWidth);
    // The 48 taken off above is the content's two 24 px side margins. At a width of 1280 this is
    // (1232 + 420) / 432, rounded down to 3 columns. A very narrow width counts as 420 usable
    // pixels, and 840 / 432 still gives 1.
    return std::max(1, (usable + kCellMaxWidth) / (kCellMaxWidth + kGap));
}

void MoreTab::rebuild() {
    if (m_body) {
        // Deletion waits for the event loop, so an event still being handled by the old body can
        // finish. Until then the old body is hidden so that it takes no room beside the new one.
        m_body->hide();
        m_body->deleteLater();
    }
    m_builtDesktop = PosLayout::isDesktop(this);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("moreTabScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With the bar always present, the width left for the tiles doesn't depend on how many there
    // are.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("moreTabContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 20);

    const QList<MoreItem> items = m_menu.offered();
    // Tiles belong to the content widget and go with it at the next rebuild. The item is captured
    // by value because the list is local to this call.
    const auto tileOf = [this, content](const MoreItem& item) {
        auto* tile = new PlainMoreTile(item, content);
        connect(tile, &PlainMoreTile::tapped, this, [this, tile, item] { m_menu.open(tile, item); });
        return tile;
    };
    if (m_builtDesktop) {
        auto* grid = new QGridLayout;
        grid->setSpacing(kGap);
        // The same call as in resizeEvent; if the two differed, resizes would keep triggering
        // rebuilds.
        const int columns = m_columns = columnsFor(width());
        auto* announce = new OrderAnnounceSwitch(QrOrderAnnounce::instance(), OrderAnnounceVoice::instance(), false, content);
        announce->setFixedHeight(PlainMoreTile::kDeskHeight);
        announce->setMaximumWidth(kCellMaxWidth);
        grid->addWidget(announce, 0, 0);
        for (int i = 0; i < items.size(); ++i) {
            PlainMoreTile* tile = tileOf(items[i]);
            tile->setFixedHeight(PlainMoreTile::kDeskHeight);
            tile->setMaximumWidth(kCellMaxWidth);
            // The switch holds cell 0, so item i goes to cell i + 1. With 3 columns, item 2 is
            // cell 3: row 1, column 0.
            grid->addWidget(tile, (i + 1) / columns, (i + 1) % columns);
        }
        column->addLayout(grid);
    } else {
        auto* title = new QLabel(t(QStringLiteral("More")), content);
        title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 800;"));
        column->addWidget(title);
        auto* line = new QLabel(
            t(QStringLiteral("Modules for {type}"), {{QStringLiteral("type"), label(m_menu.profile.listenable.value().type)}}),
            content);
        line->setObjectName(QStringLiteral("moreTabSubtitle"));
        line->setStyleSheet(QStringLiteral("color: #6B7280;"));
        column->addWidget(line);
        column->addSpacing(10);
        column->addWidget(new OrderAnnounceSwitch(QrOrderAnnounce::instance(), OrderAnnounceVoice::instance(), true, content));
        column->addSpacing(10);
        for (const MoreItem& item : items) {
            column->addWidget(tileOf(item));
            column->addSpacing(10);
        }
    }
    column->addStretch(1);
    // The scroll area takes ownership here; the layout has to be on the content before this call
    // for the content to show properly.
    scroll->setWidget(content);
    // The wide grid has no pull; the narrow list can always be pulled, short as it may be.
    m_body = m_builtDesktop ? static_cast<QWidget*>(scroll) : new AppRefresh(scroll, m_menu.refresh);
    m_outer->addWidget(m_body);
    m_body->show();
}

}  // namespace morvane

/*
 * Ranks the items sold and shows them as a scrolling list of rows, or a centred notice when
 * nothing ranks. The constructor builds both bodies once, follows the order and product blocs and
 * ends in rebuild(), which runs again at each of their state changes. rebuild() asks soldItems
 * afresh, ranks the answer, empties the row layout and refills it, taking name and picture from
 * the product list where the item is still in it. The stack and the row layout must exist before
 * the first rebuild().
 */
#include "features/home/presentation/pages/best_sellers_page.h"

#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/icon_view.h"
#include "features/home/presentation/widgets/best_seller_row.h"
#include "features/home/presentation/widgets/home_icons.h"
#include "features/order/domain/top_sellers.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/product/presentation/bloc/product_bloc.h"

namespace morvane {

namespace {

// These values are indexes into m_body, so they must follow the order in which the constructor
// adds its two pages.
enum BodyPage { kList, kEmpty };

QWidget* emptyState(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("best_sellers_empty"));
    auto* column = new QVBoxLayout(box);
    // This stretch and the one after the text share the spare height, which holds the icon and
    // both lines in the vertical middle.
    column->addStretch();
    column->addWidget(newHomeIconView(HomeIcon::insights, [] { return QColor(AppFixedColors::kHint); }, 56, box), 0,
                      Qt::AlignHCenter);
    auto* title = new QLabel(t(QStringLiteral("No sales yet")), box);
    QFont bold = title->font();
    bold.setBold(true);
    bold = AppFonts::scaled(bold, 1.15);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* text = new QLabel(t(QStringLiteral("Best sellers appear after your first bill")), box);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppFixedColors::kSecondaryText).name()));
    column->addWidget(text);
    column->addStretch();
    return box;
}

}  // namespace

BestSellersPage::BestSellersPage(BestSellersPageServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("best_sellers_page"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("Best sellers")), [this] { m_services.navigation.popIfPossible(); },
                                  this);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    outer->addWidget(bar);
    m_body = new QStackedWidget(this);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(16, 12, 16, 24);
    m_rows->setSpacing(8);
    scroll->setWidget(centredColumn(list, kMaxWidth));
    m_body->addWidget(new AppRefresh(scroll, m_services.refresh));
    m_body->addWidget(new AppRefresh(pullableFill(emptyState(nullptr)), m_services.refresh));
    outer->addWidget(m_body, 1);
    // With this page as the receiver, Qt drops both connections when the page is destroyed, so
    // there is no destructor to undo them.
    connect(&m_services.orders, &OrderBloc::stateChanged, this, &BestSellersPage::rebuild);
    connect(&m_services.products, &ProductBloc::stateChanged, this, &BestSellersPage::rebuild);
    // The blocs signal changes alone; the state they already hold has to be drawn here.
    rebuild();
}

// Ranks count from 1. A rank outside 1 to 3, zero included, takes the default.
QColor BestSellersPage::medalColor(int rank) {
    switch (rank) {
        case 1:
            return QColor(0xFFF5B942);
        case 2:
            return QColor(0xFF94A3B8);
        case 3:
            return QColor(0xFFD97757);
        default:
            return QColor(0xFF64748B);
    }
}

bool BestSellersPage::showsEmptyState() const {
    return m_body->currentIndex() == kEmpty;
}

void BestSellersPage::rebuild() {
    // The unranked list is kept because the header totals it whole, while the rows stop at
    // kTopLimit.
    const QList<TopSellerRow> sold = m_services.soldItems();
    const QList<TopSellerRow> ranked = rankTopSellers(sold, kTopLimit);
    // takeAt() gives up the layout item but not its widget, so both are disposed of here. The
    // widget is hidden at once because deleteLater() leaves it a child of the list until control
    // is back in the event loop.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();  // a row may be the one whose tap led here
        }
        delete item;
    }
    if (ranked.isEmpty()) {
        m_body->setCurrentIndex(kEmpty);
        return;
    }
    m_body->setCurrentIndex(kList);
    // A later product of the same id replaces an earlier one.
    QHash<QString, const Product*> catalogue;
    for (const Product& product : m_services.products.state().products) catalogue.insert(product.id, &product);
    QWidget* holder = m_rows->parentWidget();
    m_rows->addWidget(new BestSellersHeader(totalQuantityOf(sold), holder));
    // The first row sets the scale of the bars: with 4 sold at the front, an item that sold 2
    // fills half of its bar.
    const double maxQuantity = ranked.front().quantity;
    for (int i = 0; i < ranked.size(); ++i) {
        const TopSellerRow& top = ranked[i];
        // An item with no id, or one the catalogue lacks, gets a null product: it keeps the name
        // stored with its sales and has no tap.
        const Product* product = top.productId.isEmpty() ? nullptr : catalogue.value(top.productId);
        const bool hasPicture = product && product->imagePath && !product->imagePath->trimmed().isEmpty();
        std::function<void()> onTap;
        if (product) {
            // The product is copied into the tap because the catalogue holds addresses into the
            // bloc's list, which may be replaced before the user taps.
            onTap = [this, found = *product] {
                if (m_services.navigation.push)
                    m_services.navigation.push(QStringLiteral("/products/edit/") + found.id, found, {});
            };
        }
        auto* row = new BestSellerRow({.rank = i + 1,
                                       .medalColor = medalColor(i + 1),
                                       .name = product ? product->name : top.name,
                                       .quantity = top.quantity,
                                       .revenue = top.revenue,
                                       .imagePath = hasPicture ? product->imagePath : top.imagePath,
                                       .maxQuantity = maxQuantity,
                                       .isTop = i == 0},
                                      std::move(onTap), holder);
        m_rows->addWidget(row);
    }
    m_rows->addStretch();
}

}  // namespace morvane

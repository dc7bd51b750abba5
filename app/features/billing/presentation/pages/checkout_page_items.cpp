// The checkout's "Items": the cart lines with their price for this bill and their removal, the
// line editor on a tap, and one-off custom items.
#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/billing/custom_bill_product.h"
#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/utils/number_text.h"
#include "core/widgets/app_toast.h"
#include "features/billing/domain/sale_guards.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/pages/checkout_page.h"
#include "features/billing/presentation/pages/edit_cart_item_page.h"
#include "features/billing/presentation/widgets/cart_line_row.h"
#include "features/billing/presentation/widgets/checkout_dialogs.h"
#include "features/billing/presentation/widgets/checkout_look.h"
#include "features/billing/presentation/widgets/custom_item_sheet.h"

#include <QUuid>

namespace morvane {

// Makes only the frame and its empty layout. The rows, or the note for an empty cart, come from
// refreshItems.
QWidget* CheckoutPage::buildItemsCard() {
    QFrame* card = checkoutCard(m_body, QStringLiteral("checkoutItemsCard"));
    m_itemsCard = card;
    m_itemRows = new QVBoxLayout(card);
    m_itemRows->setContentsMargins(4, 4, 4, 4);
    m_itemRows->setSpacing(0);
    return card;
}

// Rows are made again only when the cart itself changed.
void CheckoutPage::refreshItems() {
    const QList<CartItem>& cart = sale().cartItems;
    // The flag is needed for the first run: an empty cart equals an empty m_shownCart, and without
    // it the "Cart is empty" note would not be built.
    if (m_itemsShown && cart == m_shownCart) return;
    m_itemsShown = true;
    m_shownCart = cart;
    while (QLayoutItem* item = m_itemRows->takeAt(0)) {
        // Off the card at once, gone on a later turn: the row may be the sender of what ran.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt hands over the layout item but not its widget, so the item is deleted here and
        // the widget separately above.
        delete item;
    }
    if (cart.isEmpty()) {
        auto* empty = checkoutNote(t("Cart is empty"), m_itemsCard);
        empty->setObjectName(QStringLiteral("checkoutCartEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(72);
        m_itemRows->addWidget(empty);
        return;
    }
    for (qsizetype i = 0; i < cart.size(); ++i) {
        const CartItem& line = cart[i];
        if (i > 0) {
            auto* divider = new QFrame(m_itemsCard);
            divider->setFrameShape(QFrame::HLine);
            m_itemRows->addWidget(divider);
        }
        auto* row = new CartLineRow(line, m_itemsCard);
        // The handlers run long after this loop, when the cart's list may have changed, so they
        // hold copies of the id or the line and no reference into the cart.
        const QString lineId = line.lineId;
        connect(row, &CartLineRow::opened, this, [this, lineId] { openLineEditor(lineId); });
        connect(row, &CartLineRow::priceAsked, this, [this, line] { editLinePrice(line); });
        connect(row, &CartLineRow::removeAsked, this, [this, line] { removeLine(line); });
        m_itemRows->addWidget(row);
    }
}

// The line is taken by value so that the coroutine keeps its own copy while the dialog is open,
// even if the rows are rebuilt meanwhile.
QCoro::Task<> CheckoutPage::editLinePrice(CartItem line) {
    const QPointer<CheckoutPage> self(this);
    const double saved = line.product.price;
    ++m_overlays;
    // Named, not temporaries: GCC 12 destroys a temporary argument inside a co_await twice.
    QString title = line.product.saleTitle();
    // The dialog starts from the price in force on this bill, which is the override if there is
    // one and the product's price otherwise.
    QString start = fixedNumberText(line.priceOverride.value_or(saved), 2);
    const std::optional<double> price = co_await askBillPrice(this, std::move(title), saved, std::move(start));
    if (!self) co_return;
    --m_overlays;
    if (!price) co_return;
    // With a product price of 100, an answer of 90 sets an override of 90. An answer of 100 sends
    // nullopt, which clears the override and avoids storing one equal to the product's price.
    if (std::fabs(*price - saved) > kMoneyEpsilon) {
        m_services.billing.add(SetLinePriceEvent{line.lineId, *price});
    } else {
        m_services.billing.add(SetLinePriceEvent{line.lineId, std::nullopt});
    }
}

QCoro::Task<> CheckoutPage::removeLine(CartItem line) {
    const QPointer<CheckoutPage> self(this);
    ++m_overlays;
    YesNoQuestion question{.objectName = QStringLiteral("removeLineQuestion"),
                           .title = t("Remove this item?"),
                           .text = line.product.saleTitle(),
                           .noLabel = t("No"),
                           .yesLabel = t("Yes")};
    const bool yes = co_await askYesNo(this, std::move(question));
    // The check comes before the count is lowered, because m_overlays belongs to a page that may
    // have gone while the question was open.
    if (!self) co_return;
    --m_overlays;
    if (yes) m_services.billing.add(RemoveProductFromCartEvent{line.lineId});
}

// Asks twice: first for the item, then whether to keep it in the item list. Each dialog raises and
// lowers m_overlays on its own.
QCoro::Task<> CheckoutPage::addCustomItem() {
    const QPointer<CheckoutPage> self(this);
    ++m_overlays;
    QString noName;
    const std::optional<CustomItemDraft> item = co_await showCustomItemSheet(this, std::move(noName));
    if (!self) co_return;
    --m_overlays;
    if (!item) co_return;
    const Product product = customBillProduct(*item);
    // The item goes on the bill before the second question, so neither Skip nor closing the page
    // at that point takes it off.
    m_services.billing.add(AddProductToCartEvent{.product = product, .quantity = item->quantity});
    ++m_overlays;
    YesNoQuestion saveQuestion{
        .objectName = QStringLiteral("saveCustomItemQuestion"),
        .title = t("Save to item list?"),
        .text = t("This item is on the bill. Save it so you can sell it again, or skip and keep it on this bill only."),
        .noLabel = t("Skip"),
        .yesLabel = t("Save to items")};
    const bool keep = co_await askYesNo(this, std::move(saveQuestion));
    if (!self) co_return;
    --m_overlays;
    if (!keep) co_return;
    Product catalogued = product;
    // The saved product gets an id of its own, apart from the one on this bill, and starts with no
    // stock.
    catalogued.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    catalogued.stock = 0;
    m_services.saveToItems(catalogued);
    AppToast::success(this, t("Saved to items"));
}

void CheckoutPage::openLineEditor(const QString& lineId) {
    ++m_overlays;
    auto* editor = new EditCartItemPage(
        {.billing = m_services.billing, .lots = m_services.lots, .switches = m_switches, .lineId = lineId}, this);
    // The editor is a page and is not awaited, so its overlay is counted until the object is
    // destroyed. Hiding it without deleting it would leave the count raised.
    connect(editor, &QObject::destroyed, this, [this] { --m_overlays; });
}

}  // namespace morvane

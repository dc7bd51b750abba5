/*
 * Shows one of three bodies: a note that stock tracking is off, a note that stocks are healthy, or
 * the rows of low products. Each product state change runs rebuild, which asks tracksStock again,
 * selects and sorts the products and draws the rows anew. Adding stock goes through a dialog that
 * works on the inventory bloc; once accepted, the page asks the product bloc to load again, and
 * the resulting state change refreshes the rows. Rights are checked when a button is pressed,
 * before a dialog or route opens.
 */
#include "features/product/presentation/pages/low_stock_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/product_thumbnail.h"
#include "core/widgets/stock_badge.h"
#include "features/inventory/presentation/widgets/clear_layout.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/product/presentation/widgets/low_stock_add_dialog.h"

namespace morvane {

namespace {

// The values are indexes into m_body, so they must follow the order in which the constructor adds
// the pages: off is 0, healthy is 1, list is 2.
enum BodyPage { kTrackingOff, kHealthy, kList };

// The stretches above and below share the spare height, which keeps the lines in the vertical
// middle. The object name is how a body can be found from outside.
QWidget* centredMessage(QWidget* parent, const QString& name, const QStringList& lines) {
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    column->addStretch();
    for (const QString& line : lines) {
        auto* label = new QLabel(line, box);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    column->addStretch();
    return box;
}

}  // namespace

LowStockPage::LowStockPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("low_stock"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("Low Stock Alerts")), [this] { m_setup.navigation.popIfPossible(); },
                                  this);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    outer->addWidget(bar);

    m_body = new QStackedWidget(this);
    // This page is not wrapped in an AppRefresh, unlike the other two, so it offers no pull to
    // refresh.
    QWidget* off = centredMessage(m_body, QStringLiteral("low_stock_tracking_off"),
                                  {t(QStringLiteral("Stock tracking is off")),
                                   t(QStringLiteral("Turn it on in Settings when bills should reduce stock and "
                                                    "low-stock alerts should appear."))});
    m_body->addWidget(off);
    // The message gets no parent here because it is handed to pullableFill and then wrapped for
    // the pull.
    m_body->addWidget(new AppRefresh(pullableFill(centredMessage(nullptr, QStringLiteral("low_stock_healthy"),
                                                                 {t(QStringLiteral("All stocks look healthy")),
                                                                  t(QStringLiteral("No products at or below reorder level"))})),
                                     m_setup.refresh));
    auto* scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("low_stock_list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(16, 8, 16, kEndSpace);
    scroll->setWidget(list);
    m_body->addWidget(new AppRefresh(scroll, m_setup.refresh));
    // The stretch factor gives the body all spare height, leaving the restock row below it at its
    // natural size.
    outer->addWidget(m_body, 1);

    auto* restock = new QPushButton(t(QStringLiteral("Restock")), this);
    restock->setObjectName(QStringLiteral("low_stock_restock"));
    auto* restockRow = new QHBoxLayout;
    restockRow->addStretch();
    restockRow->addWidget(restock);
    restockRow->setContentsMargins(16, 8, 16, 16);
    outer->addLayout(restockRow);
    connect(restock, &QPushButton::clicked, this, &LowStockPage::restock);

    connect(&m_setup.products, &ProductBloc::stateChanged, this, &LowStockPage::rebuild);
    // The signal only reports later changes, so the first contents are drawn here, after the stack
    // and the row layout exist.
    rebuild();
}

LowStockPage::~LowStockPage() = default;

std::vector<Product> LowStockPage::selectLowStock(const ProductState& state, bool tracksStock) {
    if (!tracksStock) return {};
    std::vector<Product> low;
    for (const Product& product : state.products)
        if (product.isLowStock() || product.stock <= 0) low.push_back(product);
    // The stable sort keeps products with equal stock in the order of the product list, so they do
    // not swap places between rebuilds.
    std::stable_sort(low.begin(), low.end(), [](const Product& a, const Product& b) { return a.stock < b.stock; });
    return low;
}

// A closed dialog stays a child of the page until its deferred deletion runs, so being found is
// not enough and visibility decides.
LowStockAddDialog* LowStockPage::openDialog() const {
    for (LowStockAddDialog* dialog : findChildren<LowStockAddDialog*>())
        if (dialog->isVisible()) return dialog;
    return nullptr;
}

// Clears the rows first, so a switch to tracking off leaves no old ones behind. Whether stock is
// tracked is read anew each time, but a change of that setting shows only at the next rebuild.
void LowStockPage::rebuild() {
    clearLayout(m_rows);
    const bool tracks = m_setup.tracksStock();
    const std::vector<Product> low = selectLowStock(m_setup.products.state(), tracks);
    if (!tracks) {
        m_body->setCurrentIndex(kTrackingOff);
        return;
    }
    m_body->setCurrentIndex(low.empty() ? kHealthy : kList);
    QWidget* list = m_rows->parentWidget();
    for (const Product& product : low) {
        auto* row = new QPushButton(list);
        row->setObjectName(product.id);
        row->setFlat(true);
        // A push button takes its size from its own text and icon, not from a layout placed inside
        // it, so the row needs an explicit height.
        row->setFixedHeight(kRowHeight);
        auto* line = new QHBoxLayout(row);
        auto* thumb = new ProductThumbnail(product.imagePath.value_or(QString()),
                                           {.side = 48, .cornerRadius = 8, .listCopyEnough = true}, row);
        // The thumbnail, labels and badge let mouse events through to the row button beneath;
        // without this a press on them might not open the product. The Add button keeps its own
        // clicks.
        thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(thumb);
        auto* texts = new QVBoxLayout;
        auto* name = new QLabel(row);
        name->setText(name->fontMetrics().elidedText(product.name, Qt::ElideRight, 480));
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(name);
        auto* current = new QLabel(
            t(QStringLiteral("Current stock")) + QLatin1Char(' ') + Qty::format(product.stock, product.unit), row);
        current->setObjectName(QStringLiteral("low_stock_current"));
        current->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(current);
        line->addLayout(texts, 1);
        // The cast drops any fraction of the reorder level for the badge; the selection above does
        // not use this rounded value.
        auto* badge = new StockBadge(product.stock, static_cast<int>(product.effectiveReorderLevel()), product.unit, row);
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(badge);
        auto* add = new QPushButton(t(QStringLiteral("Add")), row);
        add->setObjectName(QStringLiteral("low_stock_add_") + product.id);
        line->addWidget(add);
        // Both handlers keep a copy of the product as it was at this rebuild, since the selected
        // list is gone when they run.
        connect(add, &QPushButton::clicked, this, [this, product] { addStock(product); });
        connect(row, &QPushButton::clicked, this, [this, product] {
            // An unset push is an empty function, and calling one throws, so it is tested first.
            if (m_setup.navigation.push)
                m_setup.navigation.push(QStringLiteral("/products/edit/") + product.id, product, {});
        });
        m_rows->addWidget(row);
    }
    // Takes up the remaining height so that a few rows stay at the top instead of spreading out.
    m_rows->addStretch();
}

void LowStockPage::addStock(const Product& product) {
    if (!m_setup.permissions.allows(this, AppPermission::stock)) return;
    // The parent is the page and not the row, so a rebuild that removes the row leaves the open
    // dialog alone.
    auto* dialog = new LowStockAddDialog(product, m_setup.inventory, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<LowStockPage> self(this);
    // Only an accepted dialog leads to a reload and a toast; a cancelled one changes nothing. The
    // guarded pointer reads as null once the page is gone.
    connect(dialog, &QDialog::finished, this, [self](int result) {
        if (!self || result != QDialog::Accepted) return;
        // The rows follow the product bloc, not the inventory bloc, so the products have to be
        // loaded again before the new stock can show.
        self->m_setup.products.add(LoadProducts{false});
        AppToast::success(self, t(QStringLiteral("Stock added")));
    });
    dialog->open();
}

void LowStockPage::restock() {
    // The purchase entry posts a purchase: the same rights its route asks for.
    if (!m_setup.permissions.allows(this, AppPermission::stock)) return;
    // Asked only after the stock right was granted, so a user lacking both is refused once. Both
    // must hold before the route is pushed.
    if (!m_setup.permissions.allows(this, AppPermission::purchases)) return;
    if (m_setup.navigation.push) m_setup.navigation.push(QStringLiteral("/inventory/purchase"), {}, {});
}

}  // namespace morvane

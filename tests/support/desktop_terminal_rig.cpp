/*
 * Builds a real terminal widget over a test sale engine and drives it with synthetic clicks and
 * keys. A test calls stock() for its products, then open() once, then tap() and press(), each of
 * which settles the event loop before returning. Adding a product goes through to the sale bloc,
 * while most other actions only append a line to `calls` for the test to compare. The lookups read
 * the live widget tree, and tile() and shownIds() need open() to have run.
 */
#include "tests/support/desktop_terminal_rig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "core/widgets/ai_one_snap_hint.h"
#include "features/billing/presentation/widgets/catalog_grid.h"
#include "features/billing/presentation/widgets/catalog_pane.h"
#include "features/billing/presentation/widgets/catalog_product_tile.h"
#include "tests/support/widget_application.h"

namespace morvane::test {

DesktopTerminalRig::DesktopTerminalRig(QSize size) {
    needApplication();
    window.resize(size);
    window.show();
}

DesktopTerminalRig::~DesktopTerminalRig() {
    // The terminal holds pointers to `query`, `index` and `catalogChanges`, which are destroyed
    // before `window`; deleting it here, rather than leaving it to its parent, keeps it from
    // outliving them. Null when open() never ran, which delete accepts.
    delete terminal;
}

Product DesktopTerminalRig::stock(const QString& id, double qty, double price, const QString& name,
                                  const QString& category) {
    Product product = sale.stored(id, qty, price);
    // An empty name or category keeps what stored() gave, so only a real override causes the
    // second store.
    if (!name.isEmpty() || !category.isEmpty()) {
        if (!name.isEmpty()) product.name = name;
        if (!category.isEmpty()) product.category = category;
        sale.stock().store(product);
    }
    catalogue << product;
    return product;
}

void DesktopTerminalRig::open(bool withIndex) {
    // The load gets its turns of the event loop before the terminal is built on the bloc.
    products.add(LoadProducts{false});
    settle();
    if (withIndex) index = std::make_unique<MenuCatalogIndex>(catalogue, false);
    terminal = new DesktopPosTerminal(
        {
            .searchField = search,
            .query = &query,
            .catalogIndex = index.get(),
            .catalogChanges = &catalogChanges,
            .onAddProduct = [this](const Product& p) { sale.bloc().add(AddProductToCartEvent{.product = p}); },
            .onSearchSubmitted = [this](const QString& text) { calls << "submit " + text; },
            .onHold = [this] { calls << "hold"; },
            .onResumeHeld = [this] { calls << "resume"; },
            .onClear = [this] { calls << "clear"; },
            .onQuickPrint = [this] { calls << "print"; },
            .onEditQty = [this](const CartItem& line) { calls << "qty " + line.product.id; },
            .onEditNote = [this](const CartItem& line) { calls << "note " + line.product.id; },
            .onCustomItem = [this] { calls << "custom"; },
            .onAlteration = {},
        },
        {
            .billing = sale.bloc(),
            .products = products,
            .keys = keys,
            .recipes = sale.stock().recipes,
            .fullscreen = fullscreen,
            .hasHeldCarts = [this] { return held; },
            .tracksStock = [this] { return tracksStock; },
            .allowOversell = [this] { return allowOversell; },
            .hideOutOfStock = [this] { return hideOutOfStock; },
            .navigation = {.go = {},
                           .canPop = [] { return true; },
                           .pop = [this] { calls << "pop"; },
                           .push = [this](const QString& location, std::any, std::function<void()> closed) {
                               calls << "push " + location;
                               // Kept so a test can play the pushed page closing by calling it;
                               // the next push replaces it.
                               onClosed = std::move(closed);
                           }},
            .menuSnapHint = [this](bool banner) -> QWidget* {
                return new AiOneSnapHint({.settings = sale.stock().boxes().settings,
                                          .openMenuScan = [this] { calls << "menu scan"; }},
                                         banner);
            },
            .syncingChip = syncingChip,
        },
        &window);
    // The window has no layout and is already on show, so its new child must be sized and shown by
    // hand.
    terminal->resize(window.size());
    terminal->show();
    settle();
}

void DesktopTerminalRig::settle() {
    // Extra passes give work queued by earlier handlers a turn; a timer with a longer delay is not
    // waited for.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    // processEvents() leaves deleteLater() objects alive here, so their deletion is forced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

CatalogProductTile* DesktopTerminalRig::tile(const QString& productId) const {
    for (CatalogProductTile* shown : terminal->catalog()->grid()->visibleTiles())
        if (shown->product().id == productId) return shown;
    return nullptr;
}

QStringList DesktopTerminalRig::shownIds() const {
    QStringList ids;
    for (const Product& product : terminal->catalog()->grid()->items()) ids << product.id;
    return ids;
}

void DesktopTerminalRig::tap(const QString& productId) {
    CatalogProductTile* shown = tile(productId);
    // A failed assertion leaves only tap(); the calling test runs on.
    ASSERT_NE(shown, nullptr) << productId.toStdString();
    QTest::mouseClick(shown, Qt::LeftButton);
    settle();
}

void DesktopTerminalRig::press(int functionKey) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : terminal;
    // Function keys count from 1: 5 gives Key_F1 + 4, which is F5.
    QTest::keyClick(target, static_cast<Qt::Key>(Qt::Key_F1 + functionKey - 1));
    settle();
}

QString DesktopTerminalRig::text(const char* name) const {
    if (auto* label = child<QLabel>(QString::fromLatin1(name))) return label->text();
    if (auto* button = child<QAbstractButton>(QString::fromLatin1(name))) return button->text();
    return QStringLiteral("<none>");
}

}  // namespace morvane::test

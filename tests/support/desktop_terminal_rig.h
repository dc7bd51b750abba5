// What a desktop terminal stands on in a test: the sale engine over a test database, the product
// list and the counter's keys over the same boxes, the counter page's inputs recorded as calls,
// and the switches of the shop a test sets before it opens the terminal in a 1440×900 window.
#pragma once

#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

#include "core/billing/pos_shortcut_keys.h"
#include "core/window/desktop_fullscreen.h"
#include "features/billing/presentation/widgets/desktop_pos_terminal.h"
#include "features/product/data/product_repository_impl.h"
#include "features/product/domain/usecases/add_product_use_case.h"
#include "features/product/domain/usecases/delete_product_use_case.h"
#include "features/product/domain/usecases/get_products_use_case.h"
#include "features/product/domain/usecases/update_product_use_case.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/restaurant/domain/menu_catalog_index.h"
#include "tests/support/sale_test_shop.h"

namespace morvane {
class CatalogProductTile;
}

namespace morvane::test {

class DesktopTerminalRig final {
public:
    explicit DesktopTerminalRig(QSize size = {1440, 900});
    ~DesktopTerminalRig();

    // A product stored and in the catalogue the terminal sees.
    Product stock(const QString& id, double qty, double price, const QString& name = {}, const QString& category = {});
    // The terminal over what is stored; the counter page's index unless `withIndex` is false.
    void open(bool withIndex = true);
    void settle();

    template <class T = QWidget>
    T* child(const QString& name) const {
        return terminal ? terminal->findChild<T*>(name) : nullptr;
    }
    morvane::CatalogProductTile* tile(const QString& productId) const;
    QStringList shownIds() const;
    void tap(const QString& productId);
    void press(int functionKey);
    // A label's or button's text; "<none>" when there is no such child.
    QString text(const char* name) const;
    bool enabled(const char* name) const { return child<QWidget>(QString::fromLatin1(name))->isEnabled(); }

    SaleTestShop sale;
    ProductRepositoryImpl repository{sale.stock().boxes().products, sale.stock().syncMeta(), [] {},
                                     [](const QString&, const QString&, const QString&, const ActivityDetails&) {}};
    GetProductsUseCase get{repository};
    AddProductUseCase addProduct{repository};
    UpdateProductUseCase update{repository};
    DeleteProductUseCase remove{repository};
    ProductBloc products{{get, addProduct, update, remove}, sale.stock().repository()};
    PosShortcutKeys keys{sale.stock().boxes().settings};
    DesktopFullscreen fullscreen{sale.stock().boxes().settings, nullptr};
    QWidget window;
    CounterSearchField* search = new CounterSearchField(&window);
    ValueNotifier<QString> query;
    ValueNotifier<int> catalogChanges{0};
    QList<Product> catalogue;
    std::unique_ptr<MenuCatalogIndex> index;
    DesktopPosTerminal* terminal = nullptr;
    QStringList calls;                // the counter page's actions, as they were asked for
    std::function<void()> onClosed;   // of the page pushed last
    bool held = false;
    bool tracksStock = true;
    bool allowOversell = false;
    bool hideOutOfStock = false;
    std::function<QWidget*(QWidget* parent)> syncingChip;  // set before `open`
};

}  // namespace morvane::test

// What the product screens stand on in a test: the stock screens' shop (real product store,
// ledger and product list on a temporary box, fake timers, a recording navigation, the last
// toast), with the category and group stores, the look-up switch and a stand-in for the Open
// Food Facts databases on 127.0.0.1, and picture folders of the test's own.
#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "core/business/business_profile_settings.h"
#include "core/catalog/catalog_groups_store.h"
#include "core/catalog/category_helper.h"
#include "core/catalog/open_food_facts_settings.h"
#include "features/product/presentation/pages/product_form_page.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/picture_files.h"
#include "tests/support/stock_screen_shop.h"

namespace morvane::test {

class ProductScreenShop final {
public:
    ProductScreenShop();

    ProductBloc& products() { return base.products; }
    // The look-up's databases answer under "/food" of the stand-in server.
    OpenFoodFactsApi lookupApi();
    // A form over this shop: the add form without `item`; the page as the stack would show it,
    // at the size of a desktop window.
    std::unique_ptr<ProductFormPage> openForm(ProductFormShop shop, std::optional<Product> item = std::nullopt,
                                              ImagePickerFactory makePicker = {});
    // Answers the databases' question about `code` with a name and, when given, photo bytes.
    void knowBarcode(const QString& code, const QString& name, bool withPhoto);

    StockScreenShop base;
    TempPictureFolders pictures;
    RestaurantModeSettings restaurantMode{base.stock.boxes().settings};
    BusinessProfileSettings profile{base.stock.boxes().settings, restaurantMode, base.stock.clock};
    CategoryHelper categories{base.stock.boxes().settings, base.stock.boxes().products, base.stock.syncMeta(), profile};
    CatalogGroupsStore groups{base.stock.boxes().settings, base.stock.boxes().products, base.stock.syncMeta(),
                              base.stock.clock};
    OpenFoodFactsSettings lookup{base.stock.boxes().settings};
    FakeBackOffice databases;
    std::optional<QString> scannedCode;  // what the scanner page gives back
};

}  // namespace morvane::test

#include "tests/support/product_screen_shop.h"

#include "tests/support/picture_files.h"

namespace morvane::test {

ProductScreenShop::ProductScreenShop() = default;

// The API keeps a pointer to the shop's timers, so it must not outlive the shop.
OpenFoodFactsApi ProductScreenShop::lookupApi() {
    return OpenFoodFactsApi({.sites = {{"Open Food Facts", QUrl(databases.url().toString() + "/food")}},
                             .userAgent = "test",
                             .timers = &base.timers});
}

// The scan callback reads scannedCode when it runs, so a test may set the code after opening the
// form. It holds this shop's address, so the page has to go before the shop.
std::unique_ptr<ProductFormPage> ProductScreenShop::openForm(ProductFormShop shop, std::optional<Product> item,
                                                             ImagePickerFactory makePicker) {
    base.pushedDepth = 1;  // the form lies over the items screen
    auto page = std::make_unique<ProductFormPage>(ProductFormPage::Setup{
        .item = std::move(item),
        .shop = shop,
        .products = base.products,
        .categories = categories,
        .groups = groups,
        .lookupSettings = lookup,
        .lookupApi = lookupApi(),
        .timers = base.timers,
        .clock = base.stock.clock,
        .makePicker = std::move(makePicker),
        .pickDate = {},
        .scan = [this](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return scannedCode; },
        .scheduleSync = [] {},
        .navigation = base.navigation(),
    });
    page->resize(1440, 900);
    page->show();
    return page;
}

// The paths must keep the "/food" prefix that lookupApi() gives its site. Code 123 is answered at
// /food/api/v2/product/123, with its photo at /food/images/123.jpg.
void ProductScreenShop::knowBarcode(const QString& code, const QString& name, bool withPhoto) {
    nlohmann::ordered_json product{{"product_name", name.toStdString()}};
    if (withPhoto) {
        const QString photo = QStringLiteral("/food/images/%1.jpg").arg(code);
        product["image_front_url"] = (databases.url().toString() + photo).toStdString();
        databases.on("GET", photo, ScriptedReply{200, pictureBytes({80, 80}), {{"Content-Type", "image/jpeg"}}});
    }
    databases.on("GET", "/food/api/v2/product/" + code, ScriptedReply::json(200, {{"status", 1}, {"product", product}}));
}

}  // namespace morvane::test

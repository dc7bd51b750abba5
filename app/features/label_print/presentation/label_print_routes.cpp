/*
 * Builds the three label screens and hands each one what it needs from outside, so that the pages
 * do not look up services themselves. labelPrintRoutes captures the shared services in the page
 * builders, and the functions above it supply the catalogue download, the sync, the picture choice
 * and the editor. Printer and shop are looked up in the service locator when the editor calls for
 * them, not when the routes are made.
 */
#include "features/label_print/presentation/label_print_routes.h"

#include "core/media/platform/desktop_image_picker.h"
#include "core/media/product_image_helper.h"
#include "core/printer/printer_service.h"
#include "core/printer/printing_services.h"
#include "core/service_locator.h"
#include "core/sync/sync_service.h"
#include "features/label_print/data/label_catalog_api.h"
#include "features/label_print/presentation/pages/label_catalog_page.h"
#include "features/label_print/presentation/pages/label_print_editor_page.h"
#include "features/label_print/presentation/pages/label_print_page.h"
#include "features/shop/domain/shop_repository.h"

namespace morvane {

namespace {

// Stops with the address error before any request is made if the catalogue has no usable address.
QCoro::Task<std::expected<std::vector<CatalogSticker>, QString>> loadCatalogue() {
    const std::expected<QUrl, QString> address = LabelCatalogApi::catalogAddress();
    if (!address) co_return std::unexpected(address.error());
    // Named, not a temporary of the co_await: GCC 12 destroys those twice.
    const LabelCatalogApi api({.baseUrl = *address});
    co_return co_await api.load();
}

QCoro::Task<> quietSync() {
    // The service is asked for only once it is known to exist; without one the sync ends at once
    // and the page sees no error.
    if (!SyncService::exists()) co_return;
    co_await SyncService::instance().syncNow();
}

// An empty result means there is no picture to use, either because the platform gave no picker or
// because storing failed. The second case is logged, as the caller does not learn the reason.
std::optional<QString> pickLabelPicture(ImageSource source, QWidget* owner) {
    const std::unique_ptr<ImagePicker> picker = DesktopImagePicker::factory()(owner);
    if (!picker) return std::nullopt;
    const ProductImageHelper::Stored stored =
        ProductImageHelper::pickAndSave(*picker, ShopImageCropStyle::logo, source, {}, PictureFolder::labelImages);
    if (!stored) {
        qWarning("The label picture could not be stored: %s", qPrintable(stored.error().message));
        return std::nullopt;
    }
    return *stored;
}

QWidget* editorPage(const LabelPrintRouteServices& s, const std::any& extra) {
    // The pointer form of any_cast gives null on another type instead of throwing. The match is
    // exact, so callers must put in a plain LabelPrintTemplate or Product; with anything else the
    // editor receives neither.
    const LabelPrintTemplate* label = std::any_cast<LabelPrintTemplate>(&extra);
    const Product* product = std::any_cast<Product>(&extra);
    return new LabelPrintEditorPage({
        .label = label ? std::optional(*label) : std::nullopt,
        .product = product ? std::optional(*product) : std::nullopt,
        .store = s.store,
        .clock = s.clock,
        .navigation = s.navigation,
        .print = [](int copies, bool gapPaper, LabelDrawing drawing, std::function<void(int, int)> progress) {
            return sl().get<PrintingServices>().printer().printTorvellTemplate(copies, gapPaper, std::move(drawing),
                                                                               std::move(progress));
        },
        .shop = []() -> std::optional<Shop> {
            // A failed read becomes an empty optional, so the editor does not learn why the shop
            // is missing.
            const std::expected<Shop, Failure> shop = sl().get<ShopRepository>().getShop();
            return shop ? std::optional(*shop) : std::nullopt;
        },
        .pickPicture = &pickLabelPicture,
    });
}

}  // namespace

// Each builder keeps its own copy of the services, but holders, store and clock are references
// inside it, so all pages share the same objects. These must live as long as the builders do.
std::vector<RouteDefinition> labelPrintRoutes(LabelPrintRouteServices s) {
    RouteDefinition labels{QStringLiteral("/products/labels"),
                           [s](const RouteState&) -> QWidget* {
                               return new LabelPrintPage({.store = s.store,
                                                          .clock = s.clock,
                                                          .navigation = s.navigation,
                                                          .sync = &quietSync,
                                                          .refresh = appPullToRefresh(s.holders)});
                           },
                           {}};
    labels.children.push_back({QStringLiteral("catalog"),
                               [s](const RouteState&) -> QWidget* {
                                   return new LabelCatalogPage(
                                       {.load = &loadCatalogue, .clock = s.clock, .navigation = s.navigation});
                               },
                               {}});
    // Joined to its parent, this is "/products/labels/preview", the path the catalogue page pushes
    // with a label as extra. Renaming either segment means changing that page too.
    labels.children.push_back(
        {QStringLiteral("preview"), [s](const RouteState& state) { return editorPage(s, state.extra); }, {}});
    return {labels};
}

}  // namespace morvane

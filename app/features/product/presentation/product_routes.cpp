#include "features/product/presentation/product_routes.h"

#include <QStandardPaths>

#include "core/auth/auth_api.h"
#include "core/auth/auth_session.h"
#include "core/media/platform/desktop_image_picker.h"
#include "core/service_locator.h"
#include "core/utils/timer_source.h"
#include "core/startup/root_state_holders.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/product/domain/usecases/add_product_use_case.h"
#include "features/product/domain/usecases/update_product_use_case.h"
#include "features/product/presentation/pages/menu_scan_page.h"
#include "features/product/presentation/pages/product_import_export_page.h"

namespace morvane {

std::vector<RouteDefinition> productRoutes(ProductRouteServices s) {
    RouteDefinition importExport{
        QStringLiteral("/products/import-export"),
        [s](const RouteState&) -> QWidget* {
            return new ProductImportExportPage({
                .products = s.holders.productBloc(),
                .writers = {sl().get<AddProductUseCase>(), sl().get<UpdateProductUseCase>(),
                            sl().get<InventoryRepository>()},
                .files = s.files,
                .temporaryFolder = QStandardPaths::writableLocation(QStandardPaths::TempLocation),
                .documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                .clock = s.clock,
                .navigation = s.navigation,
            });
        },
        {}};
    RouteDefinition menuScan{
        QStringLiteral("/products/menu-scan"),
        [s](const RouteState&) -> QWidget* {
            return new MenuScanPage({
                .products = s.holders.productBloc(),
                .profile = s.businessProfile,
                .readPage = [](MenuScanPage::PageRequest page) {
                    return AuthApi().scanMenuCard(page.appLanguage, page.businessType, page.photo, page.fileName,
                                                  page.instructions, page.token);
                },
                .apiToken = [] { return AuthSession::instance().token().value_or(QString()); },
                .makePicker = DesktopImagePicker::factory(),
                .timers = QtTimerSource::instance(),
                .navigation = s.navigation,
            });
        },
        {}};
    return {std::move(importExport), std::move(menuScan)};
}

}  // namespace morvane

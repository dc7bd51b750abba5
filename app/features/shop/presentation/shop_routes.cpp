/*
 * Builds the route table entry that opens the shop details page, wiring the page to its bloc,
 * image picker, settings and navigation when the route is built.
 */
#include "features/shop/presentation/shop_routes.h"

#include "core/business/business_profile_settings.h"
#include "core/media/platform/desktop_image_picker.h"
#include "core/startup/root_state_holders.h"
#include "features/shop/presentation/pages/shop_details_page.h"

namespace morvane {

std::vector<RouteDefinition> shopRoutes(ShopRouteServices services) {
    return {{
        .path = QStringLiteral("/shop"),
        .build = [services](const RouteState&) -> QWidget* {
            // The captured copy of `services` still refers to the original holders and profile, so
            // the flag reflects the settings at each build, not at registration.
            return new ShopDetailsPage({
                .bloc = services.holders.shopBloc(),
                .makePicker = DesktopImagePicker::factory(),
                // Read as the page opens: the switch is changed on another screen.
                .gstOnBills = services.businessProfile.gstOnBills(),
                .navigation = services.navigation,
            });
        },
        .children = {},
    }};
}

}  // namespace morvane

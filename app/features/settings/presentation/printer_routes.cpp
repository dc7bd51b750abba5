/*
 * Turns the printer, shortcut, sound, colour and language pages into routes. The printer pages
 * share one set of outlets and one state holder, fetched from the service locator when a page is
 * built, so what one page changes there the next one finds. The printer right is asked in the
 * build functions, and a login without it gets the blocked page in the same place. The other pages
 * get a single callback for leaving.
 */
#include "features/settings/presentation/printer_routes.h"

#include "core/auth/permission_service.h"
#include "core/auth/platform/qt_app_lifecycle.h"
#include "core/billing/pos_shortcut_keys.h"
#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "core/printer/printing_services.h"
#include "core/printer/transport/web_printers.h"
#include "core/service_locator.h"
#include "core/startup/root_state_holders.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/settings/presentation/bloc/printer_bloc.h"
#include "features/settings/presentation/pages/app_color_page.h"
#include "features/settings/presentation/pages/app_language_page.h"
#include "features/settings/presentation/pages/desktop_printer_desk.h"
#include "features/settings/presentation/pages/pos_shortcut_page.h"
#include "features/settings/presentation/pages/printer_edit_page.h"
#include "features/settings/presentation/pages/printer_settings_page.h"
#include "features/settings/presentation/pages/sound_box_page.h"
#include "features/settings/presentation/printer_pages_shared.h"

namespace morvane {

namespace {

PrintingServices& printing() { return sl().get<PrintingServices>(); }

DesktopPrinterDeskOutlets& deskOutlets() { return sl().get<PrinterPagesShared>().outlets(); }

PrinterBloc& printerBloc() { return sl().get<PrinterPagesShared>().bloc(); }

// Made at the first call and kept until the program ends, so each printer settings page gets the
// same object.
QtAppLifecycle& lifecycle() {
    static QtAppLifecycle appLifecycle;
    return appLifecycle;
}

// Goes back where there is a page to go back to, else to `fallback`. A language page opened from
// the hub pops to it; as the first page it has nothing to pop and goes to "/settings". Both values
// are copied, since the callback is used after this function returns.
std::function<void()> backOr(const PageNavigation& navigation, const QString& fallback) {
    return [navigation, fallback] {
        if (!navigation.popIfPossible() && navigation.go) navigation.go(fallback);
    };
}

bool mayPrint() { return PermissionService::instance().can(AppPermission::printer); }

}  // namespace

// Does not ask for the printer right itself: callers do that first.
QWidget* makePrinterDesk(const PrinterRouteServices& s) {
    // Taken out of `s` so that the callbacks below hold the long-lived objects and not `s`, which
    // may be gone when they run.
    RootStateHolders& holders = s.holders;
    BusinessProfileSettings& profile = s.businessProfile;
    return new DesktopPrinterDesk({
        .store = printing().printer().store(),
        .outlets = deskOutlets(),
        .kitchenTickets = [&profile] {
            const BusinessFlags flags = profile.flags();
            return flags.tables || flags.kot;
        },
        .productCategories = [&holders] {
            QStringList categories;
            // One entry per product, repeats included: three products in two categories give three
            // entries.
            for (const Product& product : holders.productBloc().state().products) categories << product.category;
            return categories;
        },
        .webSerialMode = [] { return WebSerialPrinter::useThermal(StowboxDatabase::settingsBox()); },
        .navigation = s.navigation,
    });
}

QWidget* makePrinterBlockedPage(const PrinterRouteServices& s) {
    const PageNavigation navigation = s.navigation;
    // `canPop` may be unset, so it is tested before it is called. With nothing to pop, the page is
    // made without a way back.
    if (!navigation.canPop || !navigation.canPop()) return new PrinterBlockedPage();
    return new PrinterBlockedPage([navigation] { navigation.popIfPossible(); });
}

std::vector<RouteDefinition> printerAndLookRoutes(PrinterRouteServices s) {
    // The right is asked at each build, so a login changed since the routes were made is judged by
    // its present rights.
    const auto settingsPage = [s]() -> QWidget* {
        if (!mayPrint()) return makePrinterBlockedPage(s);
        return new PrinterSettingsPage(printerBloc(), lifecycle(), makePrinterDesk(s));
    };
    RouteDefinition edit{
        .path = QStringLiteral("edit"),
        .build = [s, settingsPage](const RouteState& state) -> QWidget* {
            // The pointer form of the cast gives null, not an exception, when the page is opened
            // without arguments or with another type. The settings page then stands in, and it
            // also turns into the blocked page where the right is missing.
            const auto* args = std::any_cast<PrinterEditArgs>(&state.extra);
            if (!mayPrint() || !args) return settingsPage();
            return new PrinterEditPage(
                *args, printerBloc(), s.categories,
                [popWith = s.popWith](std::optional<ConfiguredPrinter> printer) {
                    // The opener gets a ConfiguredPrinter, or an empty value when there is none,
                    // so it must test the result before casting it.
                    if (printer) popWith(*printer);
                    else popWith(std::any());
                });
        },
        .children = {}};
    return {
        {.path = QStringLiteral("printer"),
         .build = [settingsPage](const RouteState&) { return settingsPage(); },
         .children = {std::move(edit)}},
        {.path = QStringLiteral("shortcuts"),
         .build = [nav = s.navigation](const RouteState&) -> QWidget* {
             return new PosShortcutPage(sl().get<PosShortcutKeys>(), backOr(nav, QStringLiteral("/settings")));
         },
         .children = {}},
        {.path = QStringLiteral("sound-box"),
         .build = [nav = s.navigation](const RouteState&) -> QWidget* {
             // Falls back to "/" where its neighbours fall back to "/settings".
             return new SoundBoxPage(backOr(nav, QStringLiteral("/")));
         },
         .children = {}},
        {.path = QStringLiteral("app-color"),
         .build = [nav = s.navigation](const RouteState&) -> QWidget* {
             return new AppColorPage(backOr(nav, QStringLiteral("/settings")));
         },
         .children = {}},
        {.path = QStringLiteral("language"),
         .build = [nav = s.navigation](const RouteState&) -> QWidget* {
             return new AppLanguagePage(backOr(nav, QStringLiteral("/settings")));
         },
         .children = {}},
    };
}

}  // namespace morvane

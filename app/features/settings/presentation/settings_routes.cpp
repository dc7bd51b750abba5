/*
 * Assembles the "/settings" route tree and supplies the hub page with callbacks in place of direct
 * access to the stores, sync and session. The hub's facts are gathered by a function it can call
 * again, since rights, flags and the portal's lock may change while the program runs. Switches
 * read and write their stores through small closures, and those that concern the whole shop also
 * announce the change or schedule a sync. The child routes come partly from here and partly from
 * the neighbouring route builders, joined into one list.
 */
#include "features/settings/presentation/settings_routes.h"

#include <QApplication>
#include <QClipboard>
#include <QUrl>

#include "config/routes/settings_route_guard.h"
#include "core/auth/auth_api.h"
#include "core/auth/auth_session.h"
#include "core/backup/local_backup_service.h"
#include "core/billing/gst_pricing_settings.h"
#include "core/billing/round_off_settings.h"
#include "core/business/business_profile_settings.h"
#include "core/business/public_menu_link.h"
#include "core/catalog/open_food_facts_settings.h"
#include "core/data/stowbox_database.h"
#include "core/i18n/app_language_settings.h"
#include "core/media/platform/desktop_file_export.h"
#include "core/navigation/external_link.h"
#include "core/printer/storage/print_after_save_settings.h"
#include "core/service_locator.h"
#include "core/startup/root_state_holders.h"
#include "core/sync/sync_requests.h"
#include "core/sync/sync_service.h"
#include "core/whatsapp/whatsapp_bill_settings.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/confirm_action.h"
#include "features/billing/domain/pos_stock_policy.h"
#include "features/qr_orders/presentation/qr_order_routes.h"
#include "features/settings/presentation/activity_menu_routes.h"
#include "features/restaurant/data/restaurant_security.h"
#include "features/restaurant/presentation/manager_pin_gate.h"
#include "features/settings/data/admin_portal_gate.h"
#include "features/settings/presentation/pages/backup_restore_page.h"
#include "features/settings/presentation/pages/business_setup_page.h"
#include "features/settings/presentation/pages/delete_account_page.h"
#include "features/settings/presentation/pages/settings_page.h"
#include "features/settings/presentation/portal_token_routes.h"
#include "features/settings/presentation/staff_routes.h"

namespace morvane {

namespace {

// The texts are taken by value so that they live in the coroutine's frame while the question waits
// for its answer.
QCoro::Task<bool> confirmPage(QWidget* context, QString title, QString message, QString confirm) {
    QCoro::Task<bool> asking = askToConfirm(context, {.title = title, .message = message, .confirmLabel = confirm});
    co_return co_await std::move(asking);
}

// Partly a snapshot: the access rights, the flags and the portal's lock are read now and stay as
// they are in the result, while `publicMenuOffered` looks at the profile and the settings each
// time it is called. To see a changed login or flag, call this again.
SettingsFacts currentFacts(std::function<bool(const QString&)> routeExists, const BusinessProfileSettings& profile) {
    return {.routeExists = std::move(routeExists),
            .mayOpen = [access = currentSettingsAccess()](const QString& route) {
                // The printer route lets everyone in, to show its blocked page; the hub offers it
                // only to a login that may print, and the customers only to one that may see them.
                if (route == QLatin1String("/settings/printer")) return access.can && access.can(AppPermission::printer);
                // An unset `access.can` counts as no right, so the entry is left out.
                if (route == QLatin1String("/customers")) return access.can && access.can(AppPermission::customers);
                // Any other route is offered exactly when the route guard has no refusal for it,
                // which keeps the hub and the guard in agreement.
                return !settingsRefusal(route, access).has_value();
            },
            .translate = [](const QString& english) { return t(english); },
            .flags = profile.flags(),
            .publicMenuOffered = [&profile] {
                // A shop that already has a link keeps the entry even when its type and flags
                // would no longer offer one.
                return PublicMenu::availableFor(profile.type(), profile.flags()) ||
                       PublicMenuLink(StowboxDatabase::settingsBox()).hasLink();
            },
            .adminPortalUnlocked = AdminPortalGate::listenable().value()};
}

// The token is read first because the server call needs it and clearing the session comes last.
// Without a token there is no device to log out at the server, and only the local session is
// cleared.
QCoro::Task<> signOutHere() {
    const QString token = AuthSession::instance().token().value_or(QString());
    if (!token.isEmpty()) {
        QCoro::Task<> leaving = AuthApi().logoutCurrentDevice(token);
        co_await std::move(leaving);
    }
    AuthSession::instance().clear();
}

// When the link cannot be opened, the text goes to the clipboard and is also shown, so the user
// sees what was copied.
void openLink(const QUrl& link, const QString& fallback, QWidget* context) {
    if (openExternalLink(link)) return;
    QApplication::clipboard()->setText(fallback);
    AppToast::info(context, fallback, t(QStringLiteral("Copied to clipboard")));
}

}  // namespace

SwitchTileStores appSwitchStores(BusinessProfileSettings& profile) {
    // A function and not a stored box: the settings box is fetched anew at each read or write, so
    // the closures hold no box between calls.
    const auto settings = [] { return StowboxDatabase::settingsBox(); };
    return {
        .roundOff = [] { return RoundOffSettings::enabled(); },
        .setRoundOff = [&profile](bool on) {
            // Stored before the change is announced, so that whoever reacts to the announcement
            // reads the new value.
            RoundOffSettings::setEnabled(on);
            profile.noteShopChange();
        },
        .tracksStock = [&profile, settings] { return PosStockPolicy(settings(), profile).tracksStock(); },
        .setTracksStock = [&profile, settings](bool on) {
            // Stock tracking goes through the policy object, which needs both the box and the
            // profile, and asks for a sync after the write. The three switches below only write
            // their own setting and tell nobody.
            PosStockPolicy(settings(), profile).setTracksStock(on);
            scheduleSync();
        },
        .printAfterSave = [settings] { return PrintAfterSaveSettings(settings()).enabled(); },
        .setPrintAfterSave = [settings](bool on) { PrintAfterSaveSettings(settings()).setEnabled(on); },
        .whatsAppBill = [settings] { return WhatsAppBillSettings(settings()).enabled(); },
        .setWhatsAppBill = [settings](bool on) { WhatsAppBillSettings(settings()).setEnabled(on); },
        .barcodeLookup = [settings] { return OpenFoodFactsSettings(settings()).enabled(); },
        .setBarcodeLookup = [settings](bool on) { OpenFoodFactsSettings(settings()).setEnabled(on); },
    };
}

// Same order as the round-off switch: store, then announce.
void setGstInclusive(BusinessProfileSettings& profile, bool on) {
    GstPricingSettings::setInclusive(on);
    profile.noteShopChange();
}

// Each build function keeps its own copy of `s`. The references in it still point to the shared
// objects, so those must live as long as the routes, while the struct passed in need not.
std::vector<RouteDefinition> settingsRoutes(SettingsRouteServices s) {
    RouteDefinition businessSetup{
        .path = QStringLiteral("business-setup"),
        .build = [s](const RouteState&) -> QWidget* {
            // Only pops: opened with no page beneath it, this callback leaves the page where it
            // is.
            return new BusinessSetupPage(s.businessProfile, [nav = s.navigation] { nav.popIfPossible(); });
        },
        .children = {}};
    RouteDefinition backup{
        .path = QStringLiteral("backup"),
        .build = [s](const RouteState&) -> QWidget* {
            return new BackupRestorePage({.backup = LocalBackupService::instance(),
                                          .files = DesktopFileExport::instance(),
                                          .confirm = confirmPage,
                                          .scheduleSync = scheduleSync,
                                          .navigation = s.navigation});
        },
        .children = {}};
    RouteDefinition deleteAccount{
        .path = QStringLiteral("delete-account"),
        .build = [s](const RouteState&) -> QWidget* {
            return new DeleteAccountPage({.timers = s.timers, .navigation = s.navigation});
        },
        .children = {}};
    return {{.path = QStringLiteral("/settings"),
             .build = [s](const RouteState&) -> QWidget* {
                 // Named here so that the callbacks capture the shared objects themselves and not
                 // the copy of `s` inside the route.
                 RootStateHolders& holders = s.holders;
                 BusinessProfileSettings& profile = s.businessProfile;
                 return new SettingsPage({
                     .businessProfile = profile,
                     .activityLog = s.activityLog,
                     .switches = appSwitchStores(profile),
                     .gstInclusive = [] { return GstPricingSettings::inclusive(); },
                     .setGstInclusive = [&profile](bool on) { setGstInclusive(profile, on); },
                     .facts = [routeExists = s.routeExists, &profile] { return currentFacts(routeExists, profile); },
                     .syncNow = [] {
                         // Forced, as the user asked for this sync by hand.
                         return SyncService::instance().syncNow(SyncService::SyncOptions{.force = true});
                     },
                     .reloadAppData = [&holders] { holders.reloadAppData(true); },
                     .signOut = signOutHere,
                     .confirm = confirmPage,
                     .openLink = openLink,
                     .refresh = appPullToRefresh(holders),
                     .navigation = s.navigation,
                     .clock = s.clock,
                     .managerPin = {.security = &sl().get<RestaurantSecurity>(),
                                    .requireManagerPin = sl().get<ManagerPinGate>().asCallback()},
                 });
             },
             .children = [&] {
                 // The local routes are moved from here on and must not be used again below.
                 std::vector<RouteDefinition> children{std::move(businessSetup), std::move(backup),
                                                       qrOrdersRoute(s.holders, s.navigation)};
                 children.push_back(std::move(deleteAccount));
                 // The returned list lives until its loop ends, so its routes can be moved out one
                 // by one. The same holds for the three loops below.
                 for (RouteDefinition& route : printerAndLookRoutes(s.printers)) children.push_back(std::move(route));
                 for (RouteDefinition& route : staffRoutes(s.holders, s.businessProfile, s.navigation))
                     children.push_back(std::move(route));
                 for (RouteDefinition& route : activityAndMenuRoutes(s.activityLog, s.clock, s.businessProfile, s.navigation))
                     children.push_back(std::move(route));
                 for (RouteDefinition& route : portalAndTokenRoutes(s.businessProfile, s.navigation))
                     children.push_back(std::move(route));
                 return children;
             }()}};
}

}  // namespace morvane

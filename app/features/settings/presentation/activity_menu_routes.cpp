/*
 * Builds the route table for the audit log page and the digital menu page. Nothing is shown when
 * the table is made: the build functions run later and create a new page per call. They capture
 * the log, clock and business profile by reference and the navigation by copy, so the first three
 * must live as long as the routes. The menu page reaches sync, the browser and the printer only
 * through callbacks bound here.
 */
#include "features/settings/presentation/activity_menu_routes.h"

#include <QDesktopServices>
#include <QUrl>

#include "core/sync/sync_service.h"
#include "features/settings/data/digital_menu_sheet.h"
#include "features/settings/presentation/pages/activity_log_page.h"
#include "features/settings/presentation/pages/digital_menu_page.h"

namespace morvane {

std::vector<RouteDefinition> activityAndMenuRoutes(const ActivityLog& log, const Clock& clock,
                                                   const BusinessProfileSettings& businessProfile,
                                                   PageNavigation navigation) {
    std::vector<RouteDefinition> routes;
    routes.push_back({.path = QStringLiteral("activity-log"),
                      .build = [&log, &clock, navigation](const RouteState&) -> QWidget* {
                          return new ActivityLogPage({.log = log, .clock = clock, .navigation = navigation});
                      },
                      .children = {}});
    routes.push_back(
        {.path = QStringLiteral("digital-menu"),
         .build = [&businessProfile, navigation](const RouteState& state) -> QWidget* {
             // The final argument is true only when the "welcome" query parameter is exactly "1".
             return new DigitalMenuPage(
                 {.businessProfile = businessProfile,
                  .syncNow = [] { return SyncService::instance().syncNow(SyncService::SyncOptions{.force = true}); },
                  .addSyncListener =
                      [](std::function<void()> listener) {
                          // Without a sync service there is nothing to register with, and -1
                          // stands for "no listener".
                          return SyncService::exists() ? SyncService::instance().addSyncListener(std::move(listener)) : -1;
                      },
                  .removeSyncListener =
                      [](int id) {
                          // The id test keeps that -1 from reaching the service, and existence is
                          // asked again because it may have changed since the listener was added.
                          if (id >= 0 && SyncService::exists()) SyncService::instance().removeSyncListener(id);
                      },
                  .openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); },
                  .askPrinter = askSystemPrinter,
                  .sheetFonts = digitalMenuSheetFonts(),
                  .navigation = navigation},
                 state.queryParameter(QStringLiteral("welcome")) == QLatin1StringView("1"));
         },
         .children = {}});
    return routes;
}

}  // namespace morvane

// What a test of the start-up stands on: a temporary shop database, the stand-in server answering
// the status check, a scripted sync exchange, timers only the test fires, and the start-up's
// services over them.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <ostream>
#include <vector>

#include "core/auth/auth_api.h"
#include "core/auth/auth_session.h"
#include "core/auth/auth_user.h"
#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "core/network/http_client.h"
#include "core/startup/app_bootstrap.h"
#include "core/startup/desktop_startup.h"
#include "core/startup/open_shop.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/sync/sync_service.h"
#include "features/order/data/bill_model.h"
#include "features/product/data/product_model.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "features/shop/data/shop_model.h"
#include "stowbox/binary/value.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_connectivity_monitor.h"
#include "tests/support/fake_sync_exchange.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/temp_shop_database.h"

namespace morvane::test {

// One step the start-up showed: its text and the bar's fraction.
struct Step {
    QString text;
    double fraction = 0;

    // Both parts must match exactly, the fraction too, so an expected step has to name a fraction
    // that gives the very same double.
    friend bool operator==(const Step&, const Step&) = default;
    // GoogleTest finds this by argument-dependent lookup, so a failed comparison of Steps prints
    // each one readably: the text Loading with the fraction 0.5 comes out as "Loading" at 0.5.
    friend void PrintTo(const Step& step, std::ostream* out) {
        *out << '"' << step.text.toStdString() << "\" at " << step.fraction;
    }
};
using Steps = std::vector<Step>;

// The members build one another from the top down, so their declaration order is the wiring order
// and must be kept when one is added. The constructor only scripts the server; a test calls the
// static helpers for the sign-in and the records it needs before it runs the start-up.
class StartupTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, and the status check has its answer
    // before the test's own body begins.
    StartupTest() {
        server.becomeBackOffice();
        server.on("GET", "/api/status", confirmed(TempShopDatabase::owner()));
    }

    // The status check confirming the user.
    static ScriptedReply confirmed(const AuthUser& user) {
        return ScriptedReply::json(200, {{"ok", true}, {"user", user.toJson()}});
    }
    // The error text is the same for each refusal, so tests tell refusals apart by status and
    // code.
    static ScriptedReply refused(int status, const char* code) {
        return ScriptedReply::json(status, {{"ok", false}, {"error", "No"}, {"code", code}});
    }

    // The owner, signed in, with the first set-up of this device done.
    static void signInSetUp() {
        TempShopDatabase::signIn(TempShopDatabase::owner());
        // The key is spelled out, not built from the owner signed in above, so the two have to be
        // kept in step by hand.
        StowboxDatabase::settingsBox().put("initial_setup_done_u12", stowbox::Value(true));
    }
    // Only the name is filled in; the other fields stay as ShopModel makes them. Each call uses
    // the same key.
    static void saveShopRecord(const QString& name = QStringLiteral("Chai Point")) {
        auto shop = std::make_shared<ShopModel>();
        shop->name = name;
        StowboxDatabase::shopBox().put("shop_details", shop);
    }
    // A model as its constructor leaves it: enough for the box not to be empty, with no details a
    // test could rely on.
    static void saveProduct() { StowboxDatabase::productBox().put("p1", std::make_shared<ProductModel>()); }
    static void saveBill() { StowboxDatabase::billBox().put("b1", std::make_shared<BillModel>()); }
    // Comparing with a filled optional makes a missing key answer false, just as a stored false
    // does, with nothing to unwrap.
    static bool settingTrue(const char* key) {
        return StowboxDatabase::settingsBox().get(key) == std::optional<stowbox::Value>(stowbox::Value(true));
    }

    qsizetype statusRequests() const {
        qsizetype count = 0;
        // The comparison adds 0 or 1, so two status checks among five requests give 2. The path
        // must match in full; the method is not looked at.
        for (const RecordedRequest& request : server.requests()) count += request.path == "/api/status";
        return count;
    }
    int syncCalls() const { return static_cast<int>(exchange.calls().size()); }

    TempShopDatabase database;  // first: everything below stands on it
    FakeBackOffice server;
    FakeTimerSource timers;
    FakeClock clock;
    SyncQueue queue{StowboxDatabase::syncQueueBox(), clock};
    SyncMeta meta{StowboxDatabase::settingsBox(), StowboxDatabase::billStampsBox(),
                  StowboxDatabase::stockStampsBox(), queue, clock};
    FakeConnectivityMonitor connectivity;
    FakeSyncExchange exchange;
    // The service gets the address of the same exchange that syncCalls() counts, and being
    // declared after it, is destroyed before it.
    SyncService sync{{queue, meta, connectivity, timers, clock, &exchange}};
    RestaurantModeSettings restaurantMode{StowboxDatabase::settingsBox()};
    BusinessProfileSettings businessProfile{StowboxDatabase::settingsBox(), restaurantMode, clock};
    // The HTTP client shares the fake timers with the sync and the bootstrap, so a test moves all
    // three through one source.
    AppBootstrap bootstrap{{sync, timers, AuthApi(HttpClient(HttpClient::Options{.timers = &timers}))}};
    DesktopStartup startup{sync, bootstrap};
    OpenShop openShop{sync, businessProfile};
};

}  // namespace morvane::test

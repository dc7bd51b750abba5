// What a test of the sign-in and sign-up screens stands on: the account-call fixture, the business
// profile, and services that record where the screen went and which shop it entered.
#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>

#include "core/business/business_profile_settings.h"
#include "features/auth/presentation/sign_in_services.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "tests/support/account_call_test.h"
#include "tests/support/fake_clock.h"

namespace morvane::test {

// One recorded call of enterShop. An entry with both fields empty still shows that the call came,
// which an empty list would not.
struct EnteredShop {
    std::optional<nlohmann::ordered_json> shop;
    std::optional<nlohmann::ordered_json> businessProfile;
};

class SignInScreenTest : public AccountCallTest {
protected:
    // Wires the screen to this fixture: its callbacks write into the lists and the counter below
    // through the captured pointer, so the services must not be used after the fixture is gone.
    SignInServices services() {
        return {.timers = timers,
                .clock = clock,
                .businessProfile = businessProfile,
                .enterShop = [this](std::optional<nlohmann::ordered_json> shop,
                                    std::optional<nlohmann::ordered_json> profile) -> QCoro::Task<> {
                    // The coroutine never suspends and a QCoro task starts at once, so the entry
                    // is in the list by the time the call returns.
                    entered.append({std::move(shop), std::move(profile)});
                    co_return;
                },
                .go = [this](const QString& location) { visited.append(location); },
                .http = http,
                .checkAccountNow = [this] { ++accountChecks; },
                .openUrl = [this](const QUrl& url) { opened.append(url); }};
    }

    // The stand-in's answer to a successful sign-in of `user`.
    static nlohmann::ordered_json signedInReply(nlohmann::ordered_json user) {
        // Only the user varies; the token, shop and profile are fixed. A braced list of pairs that
        // start with a string becomes a JSON object, so the shop reads {"name": "Chai Point"}.
        return {{"ok", true},
                {"token", "tok-new"},
                {"user", std::move(user)},
                {"shop", {{"name", "Chai Point"}}},
                {"business_profile", {{"type", "cafe"}}}};
    }
    static nlohmann::ordered_json ownerJson() {
        return {{"id", 12}, {"username", "9876543210"}, {"shop_name", "Chai Point"}, {"is_active", true}};
    }

    FakeClock clock;
    // Declared ahead of businessProfile, which takes it and the clock in its constructor; members
    // are built in declaration order.
    RestaurantModeSettings restaurantMode{database.settings()};
    BusinessProfileSettings businessProfile{database.settings(), restaurantMode, clock};
    QStringList visited;
    QList<EnteredShop> entered;
    int accountChecks = 0;
    QList<QUrl> opened;
};

}  // namespace morvane::test

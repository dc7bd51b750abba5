// The set-up gates: where each state of the flags and the shop's data sends a location, the
// flags being per user, what counts as existing data, and the pending shop profile.
#include "core/startup/onboarding_gate.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/auth/auth_session.h"
#include "core/data/stowbox_database.h"
#include "features/product/data/product_model.h"
#include "features/shop/data/shop_model.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

using stowbox::Value;
using test::TempShopDatabase;

// Who the session holds after arrange(). The owner and the kitchen login share id 12, so the flag
// keys of the fixture fit both.
enum class Who { nobody, owner, kitchen };

// One starting point for a case. The defaults are a signed-in owner with nothing stored, so a case
// names just what differs. Designated initializers must follow the order of these fields, so
// moving a field breaks the cases that name it together with others.
struct State {
    Who who = Who::owner;
    bool setupDone = false;
    bool onboardingDone = false;
    bool hasProduct = false;
};

// gtest builds a new fixture for each test, so m_db is new per test; within a test, arrange() does
// the resetting between cases.
class OnboardingGateTest : public ::testing::Test {
protected:
    // Starts from a bare device and builds the state; flags are stored for the signed-in user 12.
    void arrange(const State& state) {
        // Who::nobody takes neither sign-in branch below, so without this the user of the previous
        // case would stay signed in.
        AuthSession::instance().clear();
        // The gates store flags while they answer, so a case with a product leaves both keys
        // behind and would turn the next bare case into a finished one. The shop record and the
        // pending profile key are not reset here.
        for (const char* key : {"initial_setup_done_u12", "onboarding_done_u12"}) m_db.settings().deleteKey(key);
        StowboxDatabase::productBox().clear();
        if (state.who == Who::owner) TempShopDatabase::signIn(TempShopDatabase::owner(12));
        if (state.who == Who::kitchen) TempShopDatabase::signIn(TempShopDatabase::staff("kitchen", 12));
        if (state.setupDone) m_db.settings().put("initial_setup_done_u12", Value(true));
        if (state.onboardingDone) m_db.settings().put("onboarding_done_u12", Value(true));
        if (state.hasProduct) StowboxDatabase::productBox().put("p1", std::make_shared<ProductModel>());
    }
    // Replaces the one shop record, so a second call in a test renames the shop. arrange() keeps
    // the name.
    void nameShop(const char* name) {
        auto shop = std::make_shared<ShopModel>();
        shop->name = QString::fromUtf8(name);
        StowboxDatabase::shopBox().put("shop_details", shop);
    }
    // Empty when the key is absent, so comparing with Value(true) fails for a missing key as well
    // as for another value.
    std::optional<Value> setting(const char* key) { return m_db.settings().get(key); }

    TempShopDatabase m_db;
};

// Runs the last redirect rule over a table of states and locations; std::nullopt means the
// location is kept.
TEST_F(OnboardingGateTest, RedirectPathSendsEachStateWhereItBelongs) {
    const State bare{};
    // Without a product on purpose: existing data would count as onboarded and skip the page this
    // state is meant to reach.
    const State setUp{.setupDone = true};
    const State done{.setupDone = true, .onboardingDone = true};
    const State kitchenDone{.who = Who::kitchen, .setupDone = true, .onboardingDone = true};
    const State withData{.hasProduct = true};
    struct Case {
        const char* name;
        State state;
        const char* location;
        std::optional<QString> target;
    };
    // Read together, the rows show that a redirect settles. A finished kitchen login at "/" goes
    // to "/kitchen", and "/kitchen" gives none; a set-up owner at "/initial-setup" goes to
    // "/onboarding", which gives none. A target that redirected again would loop.
    const Case cases[] = {
        {"signed out never moves", {.who = Who::nobody}, "/settings", std::nullopt},
        {"signed out at home", {.who = Who::nobody}, "/", std::nullopt},
        {"the splash is left alone", bare, "/splash", std::nullopt},
        {"the sign-in is left alone", bare, "/login", std::nullopt},
        {"no set-up goes to the set-up", bare, "/settings", "/initial-setup"},
        {"no set-up stays on the set-up", bare, "/initial-setup", std::nullopt},
        {"set up, not onboarded, home", setUp, "/", "/onboarding"},
        {"set up, not onboarded, onboarding", setUp, "/onboarding", std::nullopt},
        {"set up, not onboarded, set-up page", setUp, "/initial-setup", "/onboarding"},
        {"done, set-up page", done, "/initial-setup", "/"},
        {"done, onboarding page", done, "/onboarding", "/"},
        {"done, home", done, "/", std::nullopt},
        {"done, settings", done, "/settings", std::nullopt},
        {"kitchen done, onboarding page", kitchenDone, "/onboarding", "/kitchen"},
        {"kitchen done, home", kitchenDone, "/", "/kitchen"},
        {"kitchen done, empty location", kitchenDone, "", "/kitchen"},
        {"kitchen done, settings", kitchenDone, "/settings", std::nullopt},
        {"kitchen done, kitchen", kitchenDone, "/kitchen", std::nullopt},
        {"existing data needs no set-up", withData, "/", std::nullopt},
        {"existing data skips the onboarding", withData, "/onboarding", "/"},
        {"existing data, kitchen", {.who = Who::kitchen, .hasProduct = true}, "/", "/kitchen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrange(c.state);
        EXPECT_EQ(OnboardingGate::redirectPath(QString::fromUtf8(c.location)), c.target);
    }
}

// Starts with one product and no flags, so a stored true can come from nothing but the gates' own
// answers.
TEST_F(OnboardingGateTest, ExistingDataStoresBothFlagsOnTheWay) {
    arrange({.hasProduct = true});
    EXPECT_TRUE(OnboardingGate::isInitialSetupComplete());
    EXPECT_EQ(setting("initial_setup_done_u12"), Value(true));
    EXPECT_EQ(OnboardingGate::redirectPath("/"), std::nullopt);
    // Read after both calls, so this shows that the flag is stored by then, not which of the two
    // stored it.
    EXPECT_EQ(setting("onboarding_done_u12"), Value(true));
}

TEST_F(OnboardingGateTest, ResolveDestinationAfterSync) {
    struct Case {
        const char* name;
        State state;
        const char* target;
    };
    const Case cases[] = {
        {"no set-up", {}, "/initial-setup"},
        {"set up, not onboarded", {.setupDone = true}, "/onboarding"},
        {"set up with data", {.setupDone = true, .hasProduct = true}, "/"},
        {"done", {.setupDone = true, .onboardingDone = true}, "/"},
        {"kitchen done", {.who = Who::kitchen, .setupDone = true, .onboardingDone = true}, "/kitchen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrange(c.state);
        EXPECT_EQ(OnboardingGate::resolveDestinationAfterSync(), c.target);
    }
    // The loop ended with a finished kitchen login whose onboarding flag was stored by arrange().
    // Arranging anew deletes that flag, so the true found below was written by
    // resolveDestinationAfterSync().
    arrange({.setupDone = true, .hasProduct = true});
    OnboardingGate::resolveDestinationAfterSync();
    EXPECT_EQ(setting("onboarding_done_u12"), Value(true));
}

TEST_F(OnboardingGateTest, SignedOutEveryGateIsOpen) {
    arrange({.who = Who::nobody});
    // Stored directly so that the key is really there: the false below then comes from being
    // signed out, not from a missing key.
    m_db.settings().put("trial_shop_profile_pending_v1", Value(true));
    EXPECT_TRUE(OnboardingGate::isComplete());
    EXPECT_TRUE(OnboardingGate::isInitialSetupComplete());
    EXPECT_FALSE(OnboardingGate::shopProfilePending());
}

// User 12 passes both gates through the mark functions, which also pins the key names. User 15
// then signs in on the same database, finds no flags under the own id and starts at the set-up.
TEST_F(OnboardingGateTest, TheFlagsBelongToEachUser) {
    TempShopDatabase::signIn(TempShopDatabase::owner(12));
    OnboardingGate::markInitialSetupComplete();
    OnboardingGate::markComplete();
    EXPECT_EQ(setting("initial_setup_done_u12"), Value(true));
    EXPECT_EQ(setting("onboarding_done_u12"), Value(true));
    EXPECT_EQ(OnboardingGate::redirectPath("/"), std::nullopt);

    TempShopDatabase::signIn(TempShopDatabase::owner(15));
    EXPECT_FALSE(OnboardingGate::isComplete());
    EXPECT_EQ(OnboardingGate::redirectPath("/"), "/initial-setup");
}

// The number 1 and the text "true" are stored values that a loose conversion would accept. There
// is no product or shop name here, since existing data would open the set-up gate whatever the
// flag holds.
TEST_F(OnboardingGateTest, OnlyAStoredTrueCountsAsDone) {
    arrange({});
    m_db.settings().put("initial_setup_done_u12", Value(1));
    m_db.settings().put("onboarding_done_u12", Value("true"));
    EXPECT_FALSE(OnboardingGate::isInitialSetupComplete());
    EXPECT_FALSE(OnboardingGate::isComplete());
}

// Three blanks leave the owner at the set-up, while a name with blanks around it counts. The blank
// name is tested first because the second call overwrites it.
TEST_F(OnboardingGateTest, AShopNameOfBlanksIsNoBusinessData) {
    arrange({});
    nameShop("   ");
    EXPECT_FALSE(OnboardingGate::hasExistingBusinessData());
    EXPECT_EQ(OnboardingGate::redirectPath("/"), "/initial-setup");
    nameShop(" Chai Point ");
    EXPECT_TRUE(OnboardingGate::hasExistingBusinessData());
}

TEST_F(OnboardingGateTest, APendingShopProfileIsSetAndThenDeleted) {
    arrange({});
    OnboardingGate::setShopProfilePending(true);
    EXPECT_TRUE(OnboardingGate::shopProfilePending());
    OnboardingGate::setShopProfilePending(false);
    // Asks for the key itself, since a stored false would also make shopProfilePending() answer
    // false.
    EXPECT_FALSE(m_db.settings().containsKey("trial_shop_profile_pending_v1"));
    EXPECT_FALSE(OnboardingGate::shopProfilePending());
}

}  // namespace
}  // namespace morvane

// The initial setup screen: the shop entry starts after the first frame with what the navigation
// handed over and without a background sync, and the splash follows only while the screen is open.
#include "features/onboarding/presentation/pages/initial_setup_page.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QTest>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

struct Entry {
    std::optional<Json> shop;
    std::optional<Json> businessProfile;
    bool syncInBackground;
};

class InitialSetupPageTest : public ::testing::Test {
protected:
    // The entry waits until the test finishes `m_done`, then answers "/onboarding" or throws.
    std::unique_ptr<InitialSetupPage> open(std::optional<Json> shop, std::optional<Json> profile) {
        m_done.start();
        // Not a coroutine itself: the closure goes with the page, the coroutine may outlive both.
        auto enter = [this](std::optional<Json> s, std::optional<Json> p, bool background) {
            return fakeEntry(this, std::move(s), std::move(p), background);
        };
        return std::make_unique<InitialSetupPage>(
            enter, std::move(shop), std::move(profile),
            PageNavigation{.go = [this](const QString& to) { m_went.push_back(to); }, .canPop = {}, .pop = {}});
    }
    static QCoro::Task<QString> fakeEntry(InitialSetupPageTest* test, std::optional<Json> shop,
                                          std::optional<Json> profile, bool background) {
        test->m_entries.push_back({std::move(shop), std::move(profile), background});
        QFuture<void> done = test->m_done.future();
        co_await done;
        if (test->m_throw) throw std::runtime_error("disk full");
        co_return QStringLiteral("/onboarding");
    }
    void finishEntry() {
        m_done.finish();
        QCoreApplication::processEvents();
    }

    QPromise<void> m_done;
    bool m_throw = false;
    std::vector<Entry> m_entries;
    std::vector<QString> m_went;
};

TEST_F(InitialSetupPageTest, OpensTheShopAfterTheFirstFrameThenShowsTheSplash) {
    const Json shop = {{"name", "Kirana Stores"}};
    auto page = open(shop, std::nullopt);
    EXPECT_TRUE(m_entries.empty());  // not while the page is being built

    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_entries.empty(); }));
    EXPECT_EQ(m_entries.front().shop, shop);
    EXPECT_EQ(m_entries.front().businessProfile, std::nullopt);
    EXPECT_FALSE(m_entries.front().syncInBackground);
    EXPECT_TRUE(m_went.empty());

    finishEntry();
    // The entry's own answer is not where the screen goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_went.empty(); }));
    EXPECT_EQ(m_went, std::vector<QString>{"/splash"});
    EXPECT_EQ(m_entries.size(), 1u);
}

TEST_F(InitialSetupPageTest, AFailedEntryStillLeavesForTheSplash) {
    m_throw = true;
    auto page = open(std::nullopt, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_entries.empty(); }));
    finishEntry();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_went.empty(); }));
    EXPECT_EQ(m_went, std::vector<QString>{"/splash"});
}

TEST_F(InitialSetupPageTest, AScreenClosedDuringTheEntryGoesNowhere) {
    auto page = open(std::nullopt, Json{{"business_type", "grocery"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_entries.empty(); }));
    page.reset();
    finishEntry();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_went.empty());
}

}  // namespace
}  // namespace morvane

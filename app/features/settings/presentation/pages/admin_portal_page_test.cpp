// The admin portal page: closed at once without the unlock, and a browser that will not open the
// portal said aloud, with the page left open.
#include "features/settings/presentation/pages/admin_portal_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QUrl>
#include <QtTest/QTest>

#include <stdexcept>

#include "core/widgets/app_toast.h"
#include "core/widgets/primary_button.h"
#include "features/settings/data/admin_portal_gate.h"
#include "features/settings/domain/admin_portal_address.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/screen_png.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

// Runs the page on fake services: pop only counts, and openLink records the link and then answers
// from the browser field. The lambdas capture the fixture, so a page has to be gone before the
// fixture is; the tests hold it in a local unique_ptr.
class AdminPortalPageTest : public ::testing::Test {
protected:
    // The database member already exists when SetUp runs, so the gate loads with it in place. The
    // first test counts on the gate being locked after this.
    void SetUp() override { AdminPortalGate::load(); }
    // The toast is reached through static calls and belongs to no page, so one left showing would
    // carry over into the next test.
    void TearDown() override { AppToast::dismiss(); }

    // The locked page queues its pop with a zero timer, which needs a turn of the event loop.
    // Without processEvents() the count would still be 0 on return.
    std::unique_ptr<AdminPortalPage> open() {
        auto page = std::make_unique<AdminPortalPage>(
            AdminPortalPageServices{.navigation = {.canPop = [] { return true; }, .pop = [this] { ++pops; }},
                                    .openLink = [this](const QUrl& link) {
                                        // Recorded before the answer, so a launch that throws
                                        // still counts as one attempt.
                                        opened << link;
                                        if (!browser) throw std::runtime_error("no browser");
                                        return *browser;
                                    }});
        page->resize(1280, 800);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }

    test::TempShopDatabase database;
    test::AppThemeScope theme;
    int pops = 0;
    std::optional<bool> browser = true;  // what the launcher answers; none: it fails
    QList<QUrl> opened;
};

// The fake pop destroys nothing, so the page can still be searched for its controls after it has
// asked to close.
TEST_F(AdminPortalPageTest, WithoutTheUnlockThePageClosesAtOnceAndOffersNothing) {
    auto page = open();
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("admin_portal_open")), nullptr);
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("admin_portal_open_action")), nullptr);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(AdminPortalPageTest, TheButtonOpensThePortalInTheBrowserOrSaysItCouldNot) {
    AdminPortalGate::unlock();
    auto page = open();
    for (const auto& [size, label] :
         {std::pair{QSize(1440, 900), "1440x900_admin_portal"}, {QSize(1280, 800), "1280x800_admin_portal"}})
        test::saveScreenPng(*page, QStringLiteral("settings_screens"), QString::fromLatin1(label), size);
    EXPECT_EQ(pops, 0);
    auto* button = page->findChild<PrimaryButton*>(QStringLiteral("admin_portal_open"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->label(), "Open " + adminPortalHost());
    // Spelled out here instead of taken from adminPortalAddress(), so a change of scheme or path
    // fails the test.
    const QString address = "https://" + adminPortalHost() + "/";

    // The three runs cover true, false and a throw, and between them use both the page's button
    // and the bar's action.
    const struct {
        const char* name;
        std::optional<bool> browser;
        const char* via;
        bool says;  // "Could not open " and the address
    } runs[] = {
        {"the browser takes it", true, "admin_portal_open", false},
        {"the browser refuses it", false, "admin_portal_open", true},
        {"the launcher fails", std::nullopt, "admin_portal_open_action", true},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        // Each run starts with no toast and no links, so the checks below see only what its own
        // click did.
        AppToast::dismiss();
        opened.clear();
        browser = run.browser;
        // The two names belong to different widget types. For the bar's action this lookup gives
        // null, and the click goes to the QAbstractButton instead.
        if (auto* primary = page->findChild<PrimaryButton*>(QString::fromLatin1(run.via)))
            primary->button()->click();
        else
            page->findChild<QAbstractButton*>(QString::fromLatin1(run.via))->click();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.front().toString(), address);
        const std::optional<ToastData>& shown = AppToast::data().value();
        // Has to be an ASSERT: the message is read through the optional just below.
        ASSERT_EQ(shown.has_value(), run.says);
        if (run.says) {
            EXPECT_EQ(shown->message, "Could not open " + address);
        }
    }
    EXPECT_EQ(pops, 0);  // the page stays open
}

}  // namespace
}  // namespace morvane

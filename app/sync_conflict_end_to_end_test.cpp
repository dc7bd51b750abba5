// A counter whose change the server did not keep says so the moment the push's reply is in: a
// toast over the screen that is open and a notice in the notifications, each naming the record and
// the value of this counter's that another device's copy replaced. Driven through the whole
// program against the stand-in server.
#include "main.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "core/data/stowbox_database.h"
#include "core/push/notification_inbox.h"
#include "core/sync/sync_service.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/pos_toast.h"
#include "features/product/data/product_model.h"
#include "tests/support/program_rig.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::ScriptedReply;
using test::shownChild;

class SyncConflictEndToEnd : public ::testing::Test, public test::ProgramRig {
protected:
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000))
            << "a sync still runs";
    }

    const Product salt{.id = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .stock = 10};
};

TEST_F(SyncConflictEndToEnd, ThePriceAnotherCounterKeptIsToldOnScreenAndInTheNotifications) {
    // This counter's salt at ₹28 goes with its push; the server had taken ₹30 from another counter.
    server.on("POST", "/api/sync_push",
              ScriptedReply::json(200, {{"ok", true},
                                        {"conflicts",
                                         {{{"type", "product"},
                                           {"id", "p-salt"},
                                           {"version", 4},
                                           {"name", "Tata Salt 1 kg"},
                                           {"server", {{"id", "p-salt"}, {"name", "Tata Salt 1 kg"}, {"price", 30.0},
                                                       {"stock", 10.0}, {"updated_at_ms", 1'000}}}}}}}));
    startOnShop({salt});
    signIn();
    ASSERT_NE(shownChild<QPushButton>(window, QStringLiteral("nav_new_bill")), nullptr) << "no home screen after sign-in";

    const QString said = QStringLiteral("Tata Salt 1 kg: your price 28.0 was not kept. Another device saved 30.0.");
    const bool toasted = test::waitInEventLoop([&] {
        const PosToast* toast = AppToast::view();
        return toast && toast->isVisible() && toast->bodyText() == said;
    });
    EXPECT_TRUE(toasted) << "no toast said " << said.toStdString();
    bool noticed = false;
    for (const AppNotice& notice : NotificationInbox::instance().items())
        noticed = noticed || (notice.title == "Your change was not kept" && notice.body == said);
    EXPECT_TRUE(noticed) << "no notice in the notifications";
    const std::shared_ptr<ProductModel> stored = StowboxDatabase::productBox().get(stowbox::Key("p-salt"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->price, 30.0);
}

}  // namespace
}  // namespace morvane

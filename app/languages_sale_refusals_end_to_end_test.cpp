// The refusals a cashier meets most at the counter and the checkout read in Hindi and in Marathi,
// each as one sentence with its numbers and names in place: a code that finds no item, and a save
// the stock check refuses after stock was taken meanwhile, which shows as the low stock warning,
// told by its kind, not by English words. Driven through the whole program as a person drives it, against the stand-in server, on a
// grocery that counts its stock and sells none below zero.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/service_locator.h"
#include "core/sync/sync_service.h"
#include "core/utils/number_text.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/primary_button.h"
#include "features/inventory/domain/inventory_repository.h"
#include "tests/support/event_loop_click.h"
#include "tests/support/program_rig.h"

namespace morvane {
namespace {

using test::shownChild;

// What the shop owner reads, written out here so that a sentence missing from a language file
// shows as the English it falls back to.
struct Refusals {
    const char* lang;
    const char* notFound;     // %1 the code typed
    const char* saveRefused;  // %1 left, %2 the item
    const char* lowStockTitle;
};

const Refusals kRefusals[] = {
    {"hi", "उत्पाद नहीं मिला: %1",
     "%2 के लिए सिर्फ़ %1 बचा है। मात्रा कम करें या आइटम हटाएँ, फिर दोबारा सहेजें।", "कम स्टॉक"},
    {"mr", "उत्पादन सापडले नाही: %1",
     "%2 साठी फक्त %1 शिल्लक आहे. प्रमाण कमी करा किंवा आयटम काढा, मग पुन्हा जतन करा.", "कमी स्टॉक"},
};

class SaleRefusalsInALanguage : public ::testing::Test,
                                public test::ProgramRig,
                                public ::testing::WithParamInterface<Refusals> {
protected:
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000))
            << "a sync still runs";
    }

    static QString shownToast() {
        const auto& shown = AppToast::data().value();
        return shown ? shown->message : QStringLiteral("none");
    }

    // Waits for the toast of `message`, and checks it is the low stock warning when `lowStock`.
    static void expectToast(const QString& message, bool lowStock) {
        ASSERT_TRUE(test::waitInEventLoop([&] { return shownToast() == message; }, 10'000))
            << "wanted '" << message.toStdString() << "', the screen says '" << shownToast().toStdString() << "'";
        if (!lowStock) return;
        EXPECT_EQ(AppToast::data().value()->type, ToastType::warning);
        EXPECT_EQ(AppToast::data().value()->title, QString::fromUtf8(GetParam().lowStockTitle));
    }

    const Product chai{.id = "p-chai", .name = "Masala Chai", .price = 20, .stock = 2, .shortCode = "201"};
};

TEST_P(SaleRefusalsInALanguage, TheCountersAndTheCheckoutsRefusalsReadInTheLanguage) {
    const Refusals& texts = GetParam();
    startOnShop({chai}, {{"app_language_v1", stowbox::Value(std::string(texts.lang))},
                         {"app_language_user_choice_v1", stowbox::Value(true)},
                         {"stock_tracking_choice_v1", stowbox::Value(true)},
                         {"stock_tracking_enabled_v1", stowbox::Value(true)}});
    signIn();
    QPushButton* newBill = shownChild<QPushButton>(window, QStringLiteral("nav_new_bill"));
    ASSERT_NE(newBill, nullptr) << "no home screen after sign-in";
    test::clickInEventLoop(newBill);

    // A code no item has, typed and sent as the cashier does.
    QLineEdit* search = shownChild<QLineEdit>(window, QStringLiteral("home_search"));
    ASSERT_NE(search, nullptr) << "no counter";
    AppToast::dismiss();
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("99999"));
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(expectToast(QString::fromUtf8(texts.notFound).arg(QStringLiteral("99999")), false));
    search->clear();

    // Both chais the shop holds.
    QWidget* tile = shownChild<QWidget>(window, QStringLiteral("terminal_product_p-chai"));
    ASSERT_NE(tile, nullptr);
    test::clickInEventLoop(tile);
    test::clickInEventLoop(tile);

    // At the checkout, a chai taken from the shelf meanwhile: the save is refused.
    QPushButton* charge = shownChild<QPushButton>(window, QStringLiteral("terminalCharge"));
    ASSERT_NE(charge, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([charge] { return charge->isEnabled(); }));
    test::clickInEventLoop(charge);
    PrimaryButton* save = shownChild<PrimaryButton>(window, QStringLiteral("checkoutSave"));
    ASSERT_NE(save, nullptr) << "no checkout";
    ASSERT_TRUE(sl().get<InventoryRepository>().createMovement(
        {.productId = chai.id, .type = StockMovementType::stockOut, .quantity = 1}));
    ASSERT_EQ(storedStock(chai.id), 1);
    AppToast::dismiss();
    QTest::mouseMove(&window, QPoint(5, 5));
    test::clickInEventLoop(save->button());
    ASSERT_NO_FATAL_FAILURE(
        expectToast(QString::fromUtf8(texts.saveRefused).arg(shortestNumberText(1), chai.name), true));
}

INSTANTIATE_TEST_SUITE_P(HindiAndMarathi, SaleRefusalsInALanguage, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.lang); });

}  // namespace
}  // namespace morvane

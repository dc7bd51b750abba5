// A counter whose disk fills up at any write of a sale and then gets its space back, run through
// the program's own start and sale engine: a sale is in the books, once, with its own number and
// its stock, exactly when the counter showed it as saved; and the sales after the space returns,
// in the same run and after a restart, take numbers that no stored bill holds.
#include "main.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "core/auth/device_identity.h"
#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "core/window/window_channel.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/inventory/data/stock_boxes.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/product/data/product_model.h"
#include "stowbox/binary/value.h"
#include "stowbox/testing/fault_injecting_file_system.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/memory_secure_store.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

using Disk = stowbox::FaultInjectingFileSystem;
// Product id to quantity: a cart the counter sold, or the lines of a stored bill.
using Lines = std::map<QString, double>;

constexpr double kStartingStock = 1000;
const Lines kCart{{QStringLiteral("p-tea"), 2}, {QStringLiteral("p-salt"), 3}};
const Lines kCartOnceSpaceIsBack{{QStringLiteral("p-tea"), 1}};

class NoWindow final : public WindowChannel {
public:
    bool setFullScreen(bool) override { return false; }
    bool isFullScreen() const override { return false; }
};

Lines linesOf(const Bill& bill) {
    Lines lines;
    for (const BillLineItem& item : bill.items) lines[item.productId] += item.quantity;
    return lines;
}

class CounterFullDiskTest : public ::testing::Test {
protected:
    CounterFullDiskTest() {
        test::needApplication();
        m_server.becomeBackOffice();
        // The first start makes the shop; the one after it reads its stock switch as any start does.
        start();
        stowbox::Box<stowbox::Value> settings = StowboxDatabase::settingsBox();
        settings.put("stock_tracking_choice_v1", stowbox::Value(true));
        settings.put("stock_tracking_enabled_v1", stowbox::Value(true));
        DeviceIdentity(settings).deviceId();
        for (const auto& [id, quantity] : kCart) {
            const Product product{.id = id, .name = id.mid(2), .price = 20, .stock = kStartingStock};
            StowboxDatabase::productBox().put(recordKey(id),
                                              std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
        }
        restart();
    }
    ~CounterFullDiskTest() override { stop(); }

    void start() {
        m_window = std::make_unique<QMainWindow>();
        ASSERT_TRUE(startApp(m_app, *m_window, m_channel, {{}, m_store, m_home.path(), m_disk}));
    }
    // The window first, then the pages it let go of, while the program's services still stand.
    void stop() {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app.stop();
    }
    void restart() {
        stop();
        start();
    }

    // Sells the cart as the counter's tiles and checkout do, and lets the turn after the save run,
    // as the program's own loop would; the bill the counter then shows as saved, or none.
    std::optional<Bill> sell(const Lines& cart) {
        BillingBloc& bloc = sl().get<BillingBloc>();
        bloc.add(ClearCartEvent{});
        for (const auto& [id, quantity] : cart)
            bloc.add(AddProductToCartEvent{.product = StowboxDatabase::productBox().get(recordKey(id))->toEntity(),
                                           .quantity = quantity});
        bloc.add(CompleteBillEvent{});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !bloc.isSaving(); }, 60'000)) << "the save did not end";
        QCoreApplication::processEvents();
        const BillingState& state = bloc.state();
        if (!state.billCompleted || !state.lastCompletedBill) return std::nullopt;
        m_shownSaved[state.lastCompletedBill->id] = {state.lastCompletedBill->billNo, cart};
        return *state.lastCompletedBill;
    }

    // The books hold the sales the counter showed as saved, each once under its own number, and
    // nothing of any other; with `stockSettled`, the stock and the ledger took exactly theirs.
    void expectTheBooks(bool stockSettled) {
        std::set<QString> numbers;
        Lines sold;
        for (const std::shared_ptr<BillModel>& model : StowboxDatabase::billBox().values()) {
            const Bill bill = model->toEntity();
            EXPECT_TRUE(numbers.insert(bill.billNo).second) << "two bills numbered " << bill.billNo.toStdString();
            const auto shown = m_shownSaved.find(bill.id);
            if (shown == m_shownSaved.end()) {
                ADD_FAILURE() << "the bill " << bill.billNo.toStdString() << " is of a sale shown as failed";
                continue;
            }
            EXPECT_EQ(bill.billNo, shown->second.billNo);
            EXPECT_EQ(linesOf(bill), shown->second.lines) << bill.billNo.toStdString();
            for (const auto& [productId, quantity] : linesOf(bill)) sold[productId] += quantity;
        }
        for (const auto& [id, shown] : m_shownSaved)
            EXPECT_TRUE(StowboxDatabase::billBox().containsKey(stowbox::Key(id.toStdString())))
                << "the bill " << shown.billNo.toStdString() << " shown as saved is not in the books";
        if (!stockSettled) return;
        Lines ledger;
        for (const std::shared_ptr<StockMovementModel>& model : StowboxDatabase::stockMovementBox().values()) {
            const StockMovement movement = model->toEntity();
            if (movement.type == StockMovementType::sale) ledger[movement.productId] += movement.quantity;
            if (movement.type == StockMovementType::saleVoid) ledger[movement.productId] -= movement.quantity;
        }
        for (const auto& [productId, quantity] : kCart) {
            EXPECT_DOUBLE_EQ(StowboxDatabase::productBox().get(recordKey(productId))->stock,
                             kStartingStock - sold[productId])
                << productId.toStdString() << ": the stock the bills took";
            EXPECT_DOUBLE_EQ(ledger[productId], sold[productId]) << productId.toStdString() << ": what the ledger took";
        }
    }

    std::shared_ptr<Disk> m_disk = std::make_shared<Disk>();

private:
    struct Shown {
        QString billNo;
        Lines lines;
    };

    test::FakeBackOffice m_server;
    QTemporaryDir m_home;
    test::MemorySecureStore m_store;
    NoWindow m_channel;
    RunningApp m_app;  // outlives the window, whose screens stand on it
    std::unique_ptr<QMainWindow> m_window;
    std::map<QString, Shown> m_shownSaved;  // by bill id
};

TEST_F(CounterFullDiskTest, ASaleOnADiskThatFillsUpAtAnyWriteIsSavedAndShownSavedOrNotSavedAtAll) {
    int failed = 0;
    int savedThroughAFault = 0;
    for (std::size_t nth = 1;; ++nth) {
        SCOPED_TRACE(testing::Message() << "the disk is full from the sale's write " << nth << " on");
        const std::size_t faultsBefore = m_disk->faultsFired();
        m_disk->failNth(Disk::Operation::Write, nth, Disk::Persistence::Persistent);
        const std::optional<Bill> shown = sell(kCart);
        const bool fired = m_disk->faultsFired() > faultsBefore;
        m_disk->clearFaults();
        if (!shown) ++failed;
        if (shown && fired) ++savedThroughAFault;
        ASSERT_NO_FATAL_FAILURE(expectTheBooks(false));

        // The space is back: the next sale finishes what the full disk left, and takes a number
        // of its own.
        EXPECT_TRUE(sell(kCartOnceSpaceIsBack)) << "a sale once the space is back is saved";
        ASSERT_NO_FATAL_FAILURE(expectTheBooks(true));
        if (!fired) break;
    }
    EXPECT_GT(failed, 3) << "the disk filled up before the bill landed";
    EXPECT_GT(savedThroughAFault, 3) << "the disk filled up after the bill landed";

    restart();
    ASSERT_NO_FATAL_FAILURE(expectTheBooks(true));
    EXPECT_TRUE(sell(kCartOnceSpaceIsBack));
    ASSERT_NO_FATAL_FAILURE(expectTheBooks(true));
}

}  // namespace
}  // namespace morvane

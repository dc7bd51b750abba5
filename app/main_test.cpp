// The start's failure guard: what the window shows when opening the shop fails, and for a second copy.
#include "main.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/auth/auth_session.h"
#include "core/backup/backup_restore.h"
#include "core/backup/local_backup_service.h"
#include "core/data/box_files_sync.h"
#include "core/data/stowbox_database.h"
#include "core/media/picture_folders.h"
#include "core/printer/share/receipt_share_helper.h"
#include "core/service_locator.h"
#include "core/window/window_channel.h"
#include "features/billing/data/checkout_journal.h"
#include "features/inventory/data/stock_boxes.h"
#include "features/inventory/data/stock_journal.h"
#include "features/inventory/data/movement_index_rebuild.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/order/data/bill_summaries_rebuild.h"
#include "features/order/data/order_repository_impl.h"
#include "features/recipe/data/recipe_index_rebuild.h"
#include "features/splash/presentation/pages/splash_page.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/stowbox_impl.h"
#include "stowbox/testing/fault_injecting_file_system.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/logged_messages.h"
#include "tests/support/memory_secure_store.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

QString failureText(const QMainWindow& window) {
    const auto* label = window.findChild<QLabel*>(QStringLiteral("startFailure"));
    return label ? label->text() : QString();
}

TEST(AppStart, ASecondCopyOnTheSameShopIsToldTheShopIsAlreadyOpen) {
    QTemporaryDir home;
    test::MemorySecureStore store;
    stowbox::StowboxImpl running;
    StowboxDatabase::init({running, home.path(), store, {}});

    stowbox::StowboxImpl second;
    test::needApplication();
    QMainWindow window;
    EXPECT_FALSE(runGuarded(window, [&] { StowboxDatabase::init({second, home.path(), store, {}}); }));
    EXPECT_EQ(failureText(window),
              "Morvane is already open.\n\n"
              "Use the window that is already running. A second copy cannot open the same shop.");
    EXPECT_TRUE(running.isBoxOpen("products"));
}

TEST(AppStart, AnyOtherFailureShowsTheErrorAndNothingElse) {
    test::needApplication();
    QMainWindow window;
    EXPECT_FALSE(runGuarded(window, [] { throw std::runtime_error("The secure store could not be read: no service"); }));
    EXPECT_EQ(failureText(window), "Morvane failed to start.\n\nThe secure store could not be read: no service");
    EXPECT_EQ(window.centralWidget()->findChildren<QWidget*>().size(), 1);
}

class NoWindow final : public WindowChannel {
public:
    bool setFullScreen(bool full) override {
        asked.push_back(full);
        return full;
    }
    bool isFullScreen() const override { return false; }
    std::vector<bool> asked;
};

TEST(AppStart, AStartOpensTheShopRestoresTheWindowModeAndTheSession) {
    QTemporaryDir home;
    test::MemorySecureStore store;
    store.entries().insert("p_front_auth_token", "token-9");
    // What the started app asks of its server stays on this machine.
    test::FakeBackOffice server;
    RunningApp app;
    QMainWindow window;
    NoWindow channel;

    ASSERT_TRUE(startApp(app, window, channel, {{"--profile", "front"}, store, home.path()}));
    EXPECT_TRUE(QFileInfo::exists(home.filePath("morvane_front/settings.stowbox")));
    EXPECT_EQ(PictureFolders::path(PictureFolder::productImages), home.filePath("morvane_front/product_images"));
    EXPECT_EQ(channel.asked, std::vector<bool>{true});
    EXPECT_EQ(AuthSession::instance().token(), "token-9");
    EXPECT_EQ(failureText(window), "");
    // The root view shows the router at its first location.
    EXPECT_NE(window.findChild<SplashPage*>(), nullptr);
}

TEST(AppStart, AFreshShopsFirstStartSaysNothingOfTheIndexesItMakesEmpty) {
    QTemporaryDir home;
    test::MemorySecureStore store;
    test::FakeBackOffice server;
    const test::LoggedMessages logged;
    {
        RunningApp app;
        QMainWindow window;
        NoWindow channel;
        ASSERT_TRUE(startApp(app, window, channel, {{}, store, home.path()}));
        // The makings start once the first screen after the splash stands and end on a later turn.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return app.makingsStarted() && !app.billSummariesRebuild()->running() &&
                   !app.movementIndexRebuild()->running() && !app.recipeIndexRebuild()->running();
        }, 20'000));
        // The pages the turns let go are deleted while what they stand on still stands.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (const QString& line : logged.lines()) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_FALSE(line.contains("index", Qt::CaseInsensitive) || line.contains("made again") ||
                     line.contains("mended"));
    }
}

// A receipt made to be handed over holds the customer's name and mobile; one a stop left in the
// middle of its hand-over is not kept.
TEST(AppStart, AStartRemovesTheReceiptsAStopLeftInTheMiddleOfAHandOver) {
    QTemporaryDir home;
    test::MemorySecureStore store;
    test::FakeBackOffice server;
    const QString outgoing = ReceiptShareHelper::temporaryFolderIn(home.path());
    ASSERT_TRUE(QDir().mkpath(outgoing));
    for (const char* name : {"Receipt_INV_0001.pdf", "Receipt_INV_0001.jpg"}) {
        QFile left(QDir(outgoing).filePath(name));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write("Asha 9876543210");
    }
    RunningApp app;
    QMainWindow window;
    NoWindow channel;
    ASSERT_TRUE(startApp(app, window, channel, {{}, store, home.path()}));
    EXPECT_EQ(QDir(outgoing).entryList(QDir::Files), QStringList());
}

// The program stopped with a sale's bill on disk and its stock not yet deducted: the next start
// finishes the sale before any screen can sell the same units again.
TEST(AppStart, AStartFinishesASaleThatAStopCutShort) {
    QTemporaryDir home;
    test::MemorySecureStore store;
    test::FakeBackOffice server;
    {
        stowbox::StowboxImpl earlierRun;
        StowboxDatabase::init({earlierRun, home.path(), store, {}});
        StowboxDatabase::settingsBox().put("stock_tracking_choice_v1", stowbox::Value(true));
        StowboxDatabase::settingsBox().put("stock_tracking_enabled_v1", stowbox::Value(true));
        const Product tea{.id = QStringLiteral("tea"), .name = QStringLiteral("Tea"), .price = 120, .stock = 10};
        StowboxDatabase::productBox().put(recordKey(tea.id), std::make_shared<ProductModel>(ProductModel::fromEntity(tea)));
    }
    RunningApp app;
    NoWindow channel;
    {
        QMainWindow window;
        ASSERT_TRUE(startApp(app, window, channel, {{}, store, home.path()}));
        auto& orders = static_cast<OrderRepositoryImpl&>(sl().get<OrderRepository>());
        Bill bill{.id = QStringLiteral("bill-1"), .billNo = QStringLiteral("INV-1"),
                  .createdAt = QDateTime::currentDateTime()};
        bill.items.append({.productId = QStringLiteral("tea"), .name = QStringLiteral("Tea"), .price = 120, .quantity = 2});
        orders.checkoutJournal().begin(bill.id, bill.billNo, false, {{.productId = QStringLiteral("tea"), .quantity = 2}});
        ASSERT_TRUE(orders.saveBill(bill));
        orders.checkoutJournal().markSaved();
    }
    app.stop();

    QMainWindow window;
    ASSERT_TRUE(startApp(app, window, channel, {{}, store, home.path()}));
    EXPECT_EQ(StowboxDatabase::productBox().get(recordKey(QStringLiteral("tea")))->stock, 8);
    EXPECT_FALSE(StowboxDatabase::settingsBox().get(CheckoutJournal::kSaleKey).has_value());
    EXPECT_FALSE(CheckoutJournal::isWriting());
}

// A stock change cut short outside a sale left its journal, which no start settled: the stock
// stayed as the half-made change left it, for every later change to build on.
TEST(AppStart, AStartSettlesAStockChangeThatAStopCutShort) {
    QTemporaryDir home;
    test::MemorySecureStore store;
    test::FakeBackOffice server;
    {
        stowbox::StowboxImpl earlierRun;
        StowboxDatabase::init({earlierRun, home.path(), store, {}});
        // Three tea were taken out of ten, and the change stopped before its point of commit.
        const Product tea{
            .id = QStringLiteral("tea"), .name = QStringLiteral("Tea"), .price = 120, .stock = 7};
        StowboxDatabase::productBox().put(recordKey(tea.id),
                                          std::make_shared<ProductModel>(ProductModel::fromEntity(tea)));
        const StockMovement out{.id = QStringLiteral("m1"),
                                .productId = tea.id,
                                .type = StockMovementType::stockOut,
                                .quantity = 3,
                                .previousStock = 10,
                                .newStock = 7,
                                .createdAt = QDateTime::currentDateTime()};
        StowboxDatabase::stockMovementBox().put(
            recordKey(out.id), std::make_shared<StockMovementModel>(StockMovementModel::fromEntity(out)));
        StowboxDatabase::settingsBox().put(StockJournal::kKey,
                                           stowbox::Value(R"({"state":"undo","movements":["m1"],)"
                                                          R"("products":[{"id":"tea","stock":10}]})"));
    }
    RunningApp app;
    NoWindow channel;
    QMainWindow window;
    ASSERT_TRUE(startApp(app, window, channel, {{}, store, home.path()}));
    EXPECT_EQ(StowboxDatabase::productBox().get(recordKey(QStringLiteral("tea")))->stock, 10);
    EXPECT_FALSE(StowboxDatabase::stockMovementBox().containsKey(recordKey(QStringLiteral("m1"))));
    EXPECT_FALSE(StowboxDatabase::settingsBox().containsKey(StockJournal::kKey));
}

TEST(AppStart, AnUnreadableSecureStoreShowsTheFailureScreenWithItsReason) {
    QTemporaryDir home;
    test::MemorySecureStore store;
    store.failWith("The secret service is locked");
    RunningApp app;
    QMainWindow window;
    NoWindow channel;

    EXPECT_FALSE(startApp(app, window, channel, {{}, store, home.path()}));
    EXPECT_TRUE(failureText(window).startsWith("Morvane failed to start.\n\n"));
    EXPECT_TRUE(failureText(window).contains("The secret service is locked"));
    EXPECT_TRUE(channel.asked.empty());
}

// A backup whose last customer has an id too long for the boxes' keys: the restore refuses it
// before writing anything, and the next start opens the shop.
TEST(AppStart, ARestoreOfAFileTheBoxesCannotHoldWritesNothingAndTheNextStartOpens) {
    QTemporaryDir home;
    test::MemorySecureStore store;
    test::FakeBackOffice server;
    RunningApp app;
    NoWindow channel;
    {
        QMainWindow window;
        ASSERT_TRUE(startApp(app, window, channel, {{}, store, home.path()}));
        const std::string crafted = R"({"format":"morvane_shop_backup","products":{"p-new":{"name":"Tea"}},)"
                                    R"("customers":{")" + std::string(300, 'c') + R"(":{"name":"Asha"}}})";
        EXPECT_THROW(LocalBackupService::instance().restoreFromJsonString(QString::fromStdString(crafted)),
                     BackupRestoreError);
        EXPECT_FALSE(StowboxDatabase::productBox().containsKey(recordKey(QStringLiteral("p-new"))));
    }
    app.stop();

    QMainWindow window;
    ASSERT_TRUE(startApp(app, window, channel, {{}, store, home.path()}));
    EXPECT_EQ(failureText(window), "");
}

// Whatever an earlier restore left as its journal, the start goes on: a journal of a file that no
// longer reads is dropped, one that cannot be read at all is left for a later start.
TEST(AppStart, NoRestoreJournalStopsAStart) {
    const struct {
        const char* name;
        std::optional<QByteArray> text;  // none: a folder stands where the journal is
        bool kept;
    } journals[] = {
        {"a file that no longer reads", QByteArray(R"({"format":"morvane_shop_backup","customers":{"c":{"name":5}}})"), false},
        {"nested 65,000 deep", QByteArray(65'000, '[') + QByteArray(65'000, ']'), false},
        {"unreadable", std::nullopt, true},
    };
    for (const auto& journal : journals) {
        SCOPED_TRACE(journal.name);
        QTemporaryDir home;
        test::MemorySecureStore store;
        test::FakeBackOffice server;
        RunningApp app;
        NoWindow channel;
        QString path;
        {
            QMainWindow window;
            ASSERT_TRUE(startApp(app, window, channel, {{}, store, home.path()}));
            path = QDir(StowboxDatabase::folder()).filePath(QStringLiteral("backups/restore_journal.json"));
        }
        app.stop();
        if (journal.text) {
            QFile file(path);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*journal.text);
        } else {
            ASSERT_TRUE(QDir().mkpath(path));
        }

        QMainWindow window;
        ASSERT_TRUE(startApp(app, window, channel, {{}, store, home.path()})) << failureText(window).toStdString();
        EXPECT_EQ(QFileInfo::exists(path), journal.kept);
    }
}

using Op = stowbox::FaultInjectingFileSystem::Operation;

// The program on a disk that counts its syncs.
struct ProgramOnACountingDisk {
    // Started, and settled: the box files the start found synced, no checkpoint step waiting.
    void start(const QString& home, test::MemorySecureStore& store) {
        ASSERT_TRUE(startApp(app, window, channel, {{}, store, home, disk}));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return app.boxFilesSync()->done() && !app.boxFilesSync()->checkpointing(); }, 10'000));
    }

    std::shared_ptr<stowbox::FaultInjectingFileSystem> disk =
        std::make_shared<stowbox::FaultInjectingFileSystem>();
    RunningApp app;
    NoWindow channel;
    QMainWindow window;
};

// Once the window shows, the box files the start found are synced a turn at a time, so that the
// first save after a start waits for the disk once, as every later one does, and not once for
// each file besides.
TEST(AppStart, AfterTheStartTheFirstFlushOfTheShopsBoxesWaitsForTheDiskOnce) {
    QTemporaryDir home;
    test::MemorySecureStore store;
    test::FakeBackOffice server;
    {
        stowbox::StowboxImpl earlierRun;
        StowboxDatabase::init({earlierRun, home.path(), store, {}});
        // Boxes that only a save writes, as the bills' and the movements' stamps.
        StowboxDatabase::billStampsBox().put("earlier", stowbox::Value(1));
        StowboxDatabase::stockStampsBox().put("earlier", stowbox::Value(1));
    }
    ProgramOnACountingDisk program;
    ASSERT_NO_FATAL_FAILURE(program.start(home.path(), store));
    const auto& disk = program.disk;

    stowbox::LazyBox<stowbox::Value> billStamps = StowboxDatabase::billStampsBox();
    stowbox::LazyBox<stowbox::Value> stockStamps = StowboxDatabase::stockStampsBox();
    billStamps.put("after_start", stowbox::Value(2));
    stockStamps.put("after_start", stowbox::Value(2));
    const std::size_t before = disk->count(Op::Sync);
    stowbox::flushTogether(billStamps, stockStamps);
    EXPECT_EQ(disk->count(Op::Sync) - before, 1u);
}

// A box busy enough for the compaction rule, as the settings and the sync queue are every few
// bills: its compaction would sync every box file the commit log holds bytes of, all at once in
// the write that called for it, and a file a turn would still be as many syncs for every
// compaction. The program's compactions wait for the checkpoint the log takes a file a turn once
// half full, and run after it.
TEST(AppStart, ACompactionAWriteCallsForWaitsForTheCheckpointTheLogTakesAFileATurn) {
    QTemporaryDir home;
    test::MemorySecureStore store;
    test::FakeBackOffice server;
    ProgramOnACountingDisk program;
    ASSERT_NO_FATAL_FAILURE(program.start(home.path(), store));
    const auto& disk = program.disk;
    const BoxFilesSync& boxFiles = *program.app.boxFilesSync();

    stowbox::LazyBox<stowbox::Value> billStamps = StowboxDatabase::billStampsBox();
    stowbox::LazyBox<stowbox::Value> stockStamps = StowboxDatabase::stockStampsBox();
    std::size_t costliest = 0;
    const auto flushCostingAtMostOneSync = [&] {
        const std::size_t before = disk->count(Op::Sync);
        stowbox::flushTogether(billStamps, stockStamps);
        costliest = std::max(costliest, disk->count(Op::Sync) - before);
    };
    for (std::int64_t round = 0; round < 100; ++round) {
        billStamps.put("same", stowbox::Value(round));
        stockStamps.put("beside", stowbox::Value(round));
        flushCostingAtMostOneSync();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(boxFiles.checkpointing()) << "a checkpoint was taken for the compaction";
    ASSERT_GT(billStamps.impl()->deletedEntries(), 60u) << "the compaction waits";

    const std::string large(1 << 20, 'x');
    for (int round = 0; !boxFiles.checkpointing(); ++round) {
        ASSERT_LT(round, 8) << "the log never asked for its checkpoint";
        stockStamps.put("large_" + std::to_string(round), stowbox::Value(large));
        flushCostingAtMostOneSync();
    }
    EXPECT_EQ(costliest, 1u) << "a write or a flush checkpointed all at once";

    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxFiles.checkpointing(); }, 10'000));
    EXPECT_EQ(billStamps.impl()->deletedEntries(), 0u) << "compacted after the checkpoint";
    EXPECT_EQ(billStamps.get("same"), stowbox::Value(std::int64_t{99}));
}

}  // namespace
}  // namespace morvane

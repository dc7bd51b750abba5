// A counter selling sale after sale through the program's start is killed at random changes of
// its files, now and then again in the restart's recovery, and its power is cut now and then: a
// cut keeps of each file at least what it held at its last sync. After every round the next start
// holds every sale the counter showed as saved, once, with its lines, its own number, its stock
// and its place in the push, and nothing of the sales it did not.
//
// Seeded: the seed is printed, and MORVANE_CRASH_SEED replays it. MORVANE_CRASH_ROUNDS runs more
// rounds than the default.
#include "main.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/auth/device_identity.h"
#include "core/data/stowbox_database.h"
#include "core/sync/bill_stamps.h"
#include "core/sync/stock_stamps.h"
#include "core/sync/sync_queue.h"
#include "core/window/window_channel.h"
#include "features/billing/data/checkout_journal.h"
#include "features/inventory/data/stock_journal.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/order/data/return_journal.h"
#include "features/product/data/product_model.h"
#include "stowbox/binary/value.h"
#include "tests/support/crash_dice.h"
#include "tests/support/crash_disk.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/memory_secure_store.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

constexpr int kDefaultRounds = 20;
constexpr int kSalesPerRun = 2;
constexpr double kStartingStock = 100'000;
const char* const kProducts[] = {"p-rice", "p-dal", "p-tea", "p-salt"};

QString childProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/support/counter_crash_child");
}

class NoWindow final : public WindowChannel {
public:
    bool setFullScreen(bool) override { return false; }
    bool isFullScreen() const override { return false; }
};

// Product id to quantity: a cart the counter sold, or the lines of a stored bill.
using Lines = std::map<QString, double>;

Lines linesOf(const Bill& bill) {
    Lines lines;
    for (const BillLineItem& item : bill.items) lines[item.productId] += item.quantity;
    return lines;
}

// A sale the counter showed as saved.
struct SoldBill {
    QString id;
    QString billNo;
    Lines lines;
};

// What one run of the counter said.
struct CounterRun {
    std::optional<Lines> inFlight;  // announced and never shown as saved
    long startChanges = 0;
    long changesAtEnd = 0;  // after its last sale
    bool stopped = false;
    test::SyncedLengths synced;
};

class CounterCrashTest : public ::testing::Test {
protected:
    CounterCrashTest() {
        test::needApplication();
        m_server.becomeBackOffice();
        std::cout << "[ counter crash ] seed " << m_dice.seed() << " (MORVANE_CRASH_SEED=" << m_dice.seed()
                  << " replays it), " << m_dice.rounds() << " rounds (MORVANE_CRASH_ROUNDS sets more)" << std::endl;
        RecordProperty("seed", std::to_string(m_dice.seed()));
    }

    // A shop that tracks stock, with four products, set up by the program's start, whose key the
    // counter's secure store is given.
    void openTheShop() {
        RunningApp app;  // outlives the window, whose screens stand on it
        QMainWindow window;
        ASSERT_TRUE(startApp(app, window, m_channel, {{}, m_store, home()}));
        stowbox::Box<stowbox::Value> settings = StowboxDatabase::settingsBox();
        settings.put("stock_tracking_choice_v1", stowbox::Value(true));
        settings.put("stock_tracking_enabled_v1", stowbox::Value(true));
        DeviceIdentity(settings).deviceId();
        int price = 0;
        for (const char* id : kProducts) {
            const Product product{.id = QString::fromLatin1(id),
                                  .name = QString::fromLatin1(id + 2),
                                  .price = double(price += 15),
                                  .stock = kStartingStock};
            StowboxDatabase::productBox().put(
                recordKey(product.id), std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
        }
        m_dataFolder = QDir(home()).relativeFilePath(StowboxDatabase::folder());
        m_store.saveTo(storeFile());
    }

    // One round: a run killed at a change picked from the span a start and its sales take, or,
    // the first time, a run to its end that measures that span; after a kill, now and then a
    // power cut, and now and then a restart killed within its start, where the recovery runs.
    void playRound(int round) {
        const bool measuring = round == 0;
        CounterRun run =
            runCounter(home(), measuring ? 0 : m_dice.between(1, m_startSpan + kSalesPerRun * m_saleSpan));
        if (measuring) {
            m_startSpan = run.startChanges;
            m_saleSpan = std::max(1L, (run.changesAtEnd - run.startChanges) / kSalesPerRun);
        }
        for (int again = 0; run.stopped; ++again) {
            ++m_kills;
            cutThePowerNowAndThen(run);
            if (again == 2 || !m_dice.chance(3)) break;
            ++m_recoveryKills;
            run = runCounter(home(), m_dice.between(1, measureAStart()));
        }
    }

    // The shop as the next start leaves it, opened in a copy so that this round's own start,
    // and its recovery, still lie ahead of the counter.
    void checkTheShop() {
        QTemporaryDir copy;
        ASSERT_TRUE(copy.isValid());
        test::copyFiles(home() + u'/' + m_dataFolder, copy.path() + u'/' + m_dataFolder);
        RunningApp app;  // outlives the window, whose screens stand on it
        QMainWindow window;
        // On the boot the counter would start again on: after a power cut, the system's next.
        ASSERT_TRUE(startApp(app, window, m_channel,
                             {{}, m_store, copy.path(), std::make_shared<test::CrashDisk>(test::SyncedLengths{}, m_powerCuts)}));

        std::map<QString, Bill> bills;
        std::set<QString> numbers;
        for (const std::shared_ptr<BillModel>& model : StowboxDatabase::billBox().values()) {
            const Bill bill = model->toEntity();
            EXPECT_TRUE(numbers.insert(bill.billNo).second)
                << "two bills numbered " << bill.billNo.toStdString();
            bills.emplace(bill.id, bill);
        }
        for (const auto& [id, sold] : m_sold) {
            const auto found = bills.find(id);
            if (found == bills.end()) {
                ADD_FAILURE() << "the saved bill " << sold.billNo.toStdString() << " is gone";
                continue;
            }
            EXPECT_EQ(found->second.billNo, sold.billNo);
            EXPECT_EQ(linesOf(found->second), sold.lines) << sold.billNo.toStdString();
            EXPECT_FALSE(found->second.isVoided);
        }
        for (const auto& [id, bill] : bills) {
            if (m_sold.contains(id)) continue;
            EXPECT_TRUE(std::ranges::count(m_inFlight, linesOf(bill)) > 0)
                << "the bill " << bill.billNo.toStdString() << " is no sale the counter began whole";
        }

        Lines sold;
        for (const auto& [id, bill] : bills)
            for (const auto& [productId, qty] : linesOf(bill)) sold[productId] += qty;
        std::vector<StockMovement> movements;
        for (const std::shared_ptr<StockMovementModel>& model : StowboxDatabase::stockMovementBox().values())
            movements.push_back(model->toEntity());
        Lines ledger;
        for (const StockMovement& movement : movements) {
            if (movement.type == StockMovementType::sale) ledger[movement.productId] += movement.quantity;
            if (movement.type == StockMovementType::saleVoid) ledger[movement.productId] -= movement.quantity;
        }
        for (const char* id : kProducts) {
            const QString productId = QString::fromLatin1(id);
            const std::shared_ptr<ProductModel> product =
                StowboxDatabase::productBox().get(recordKey(productId));
            ASSERT_TRUE(product);
            EXPECT_DOUBLE_EQ(product->stock, kStartingStock - sold[productId])
                << id << ": the stock the bills took";
            EXPECT_DOUBLE_EQ(ledger[productId], sold[productId]) << id << ": what the ledger took";
        }
        for (const auto& [id, bill] : bills)
            for (const auto& [productId, qty] : linesOf(bill)) {
                const auto ofLine = [&](const StockMovement& movement) {
                    return movement.type == StockMovementType::sale && movement.productId == productId &&
                           isOfBill(movement, id, bill.billNo);
                };
                EXPECT_EQ(std::ranges::count_if(movements, ofLine), 1)
                    << bill.billNo.toStdString() << ' ' << productId.toStdString()
                    << ": one sale movement a line";
            }

        const stowbox::Box<stowbox::Value> settings = StowboxDatabase::settingsBox();
        const stowbox::Box<stowbox::Value> queue = StowboxDatabase::syncQueueBox();
        const BillStamps billStamps(StowboxDatabase::billStampsBox());
        const StockStamps stockStamps(StowboxDatabase::stockStampsBox());
        const auto expectInThePush = [&](const QString& entity, const QString& id) {
            const bool stamped =
                entity == QLatin1String("bill") ? billStamps.find(id.toStdString()).has_value()
                : entity == QLatin1String("stock")
                    ? stockStamps.find(id.toStdString()).has_value()
                    : settings.containsKey(("sync_updated_" + entity + '_' + id).toStdString());
            EXPECT_TRUE(stamped) << entity.toStdString() << ' ' << id.toStdString() << " has no stamp";
            EXPECT_TRUE(queue.containsKey(SyncQueue::coalesceKey(entity, id).toStdString()))
                << entity.toStdString() << ' ' << id.toStdString() << " is not queued";
        };
        for (const auto& [id, bill] : bills) expectInThePush(QStringLiteral("bill"), id);
        for (const StockMovement& movement : movements) expectInThePush(QStringLiteral("stock"), movement.id);
        for (const char* journal :
             {CheckoutJournal::kSaleKey, CheckoutJournal::kVoidKey, ReturnJournal::kKey, StockJournal::kKey})
            EXPECT_FALSE(settings.containsKey(journal)) << journal << " was left";
    }

    int rounds() const { return m_dice.rounds(); }
    void report(std::chrono::steady_clock::duration took) const {
        std::cout << "[ counter crash ] " << m_dice.rounds() << " rounds, " << m_sold.size()
                  << " sales shown as saved, " << m_kills << " kills (" << m_recoveryKills
                  << " of a restart), " << m_powerCuts << " power cuts that took " << m_bytesCut
                  << " bytes, in "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                  << " ms; a start made " << m_startSpan << " changes of its files, a sale about " << m_saleSpan
                  << std::endl;
    }
    std::uint64_t seed() const { return m_dice.seed(); }

private:
    QString home() const { return m_root.path() + QStringLiteral("/home"); }
    QString storeFile() const { return m_root.path() + QStringLiteral("/secure_store.json"); }
    QString unsyncedFile() const { return m_root.path() + QStringLiteral("/unsynced"); }


    // Runs the counter on `folder` until its change `stopBefore` (0: to its end) and kills it there.
    CounterRun runCounter(const QString& folder, long stopBefore, int sales = kSalesPerRun) {
        QFile unsynced(unsyncedFile());
        EXPECT_TRUE(unsynced.open(QIODevice::WriteOnly | QIODevice::Truncate));
        unsynced.write(QByteArray::fromStdString(test::syncedLengthsText(m_unsynced)));
        unsynced.close();

        QProcess child;
        child.start(childProgram(), {folder, storeFile(), QString::number(stopBefore),
                                     QString::number(m_dice.next()), QString::number(sales), unsyncedFile(),
                                     QString::number(m_powerCuts)});
        EXPECT_TRUE(child.waitForStarted()) << childProgram().toStdString();
        CounterRun run;
        QByteArray said;
        bool ended = false;
        while (!ended) {
            const qsizetype end = said.indexOf('\n');
            if (end < 0) {
                if (child.state() == QProcess::NotRunning || !child.waitForReadyRead(120'000)) break;
                said += child.readAllStandardOutput();
                continue;
            }
            const QList<QByteArray> fields = said.left(end).split('\t');
            const QByteArray line = said.left(end);
            said.remove(0, end + 1);
            const QByteArray& word = fields[0];
            if (word == "started") {
                run.startChanges = run.changesAtEnd = fields.value(1).toLong();
            } else if (word == "selling") {
                Lines cart;
                for (qsizetype i = 1; i + 1 < fields.size(); i += 2)
                    cart[QString::fromUtf8(fields[i])] += fields[i + 1].toDouble();
                run.inFlight = cart;
                m_inFlight.push_back(cart);
            } else if (word == "sold" && run.inFlight) {
                const SoldBill sold{QString::fromUtf8(fields.value(1)),
                                            QString::fromUtf8(fields.value(2)), *run.inFlight};
                m_sold.emplace(sold.id, sold);
                run.inFlight.reset();
                run.changesAtEnd = fields.value(3).toLong();
            } else if (word == "stopped" || word == "done") {
                run.stopped = word == "stopped";
                run.synced = test::syncedLengthsOf(line.mid(word.size()).toStdString());
                EXPECT_FALSE(run.synced.empty()) << "the counter told no file's length at its last sync";
                if (run.stopped) child.kill();  // SIGKILL: nothing of the counter runs after this
                ended = true;
            }
        }
        EXPECT_TRUE(ended) << "the counter ended without a word: "
                           << child.readAllStandardError().toStdString();
        EXPECT_TRUE(child.waitForFinished(120'000));
        if (ended && !run.stopped) {
            EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        }
        m_unsynced = run.synced;
        return run;
    }

    // Half of the kills are power cuts too: each file keeps what it held at its last sync, and of
    // what it was given since all, none or a part picked at random, whatever the other files keep;
    // the system then starts again, and the next run sees another boot.
    void cutThePowerNowAndThen(const CounterRun& run) {
        if (!m_dice.chance(2)) return;
        ++m_powerCuts;
        test::cutAsAPowerCut(run.synced, [this](std::uint64_t synced, std::uint64_t now) {
            const std::uint64_t kept = m_dice.keptByAPowerCut(synced, now);
            m_bytesCut += now - kept;
            return kept;
        });
        // What the cut left is all there is on the disk.
        m_unsynced.clear();
    }

    // How many changes a start of the shop as it now stands makes: measured on a copy, where the
    // recovery runs to its end.
    long measureAStart() {
        QTemporaryDir copy;
        EXPECT_TRUE(copy.isValid());
        test::copyFiles(home() + u'/' + m_dataFolder, copy.path() + u'/' + m_dataFolder);
        const test::SyncedLengths unsynced = m_unsynced;
        const long changes = runCounter(copy.path(), 0, 0).startChanges;
        m_unsynced = unsynced;
        return changes;
    }

    QTemporaryDir m_root;
    test::MemorySecureStore m_store;
    test::FakeBackOffice m_server;  // what the program started here asks of its back office stays here
    NoWindow m_channel;
    QString m_dataFolder;  // of the box files, within a home folder
    test::CrashDice m_dice{kDefaultRounds};

    std::map<QString, SoldBill> m_sold;  // by bill id: every sale shown as saved
    std::vector<Lines> m_inFlight;               // every sale begun, saved or not
    test::SyncedLengths m_unsynced;              // what the last run left unsynced
    long m_startSpan = 0;                        // changes of a start, then of a sale
    long m_saleSpan = 1;
    int m_kills = 0;
    int m_recoveryKills = 0;
    int m_powerCuts = 0;
    std::uint64_t m_bytesCut = 0;
};

TEST_F(CounterCrashTest, EverySaleShownAsSavedSurvivesKillsAndPowerCutsOnceWithItsNumberStockAndSync) {
    const auto started = std::chrono::steady_clock::now();
    openTheShop();
    for (int round = 0; round < rounds() && !HasFailure(); ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round << " of seed " << seed());
        playRound(round);
        checkTheShop();
    }
    report(std::chrono::steady_clock::now() - started);
}

}  // namespace
}  // namespace morvane

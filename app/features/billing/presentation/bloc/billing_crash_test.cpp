// A counter killed at any write of a sale's save leaves a shop that the next start repairs: the
// bill exists once or not at all, and its stock is deducted exactly once or not at all. A power
// cut may also take back what was written since a file's last sync, in any file apart from the
// others.
#include "features/billing/presentation/bloc/billing_bloc.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "features/billing/data/checkout_journal.h"
#include "stowbox/backend/backend_manager.h"
#include "stowbox/stowbox_impl.h"
#include "stowbox/testing/fault_injecting_file_system.h"
#include "tests/support/crash_disk.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recipe_test_kitchen.h"
#include "tests/support/sale_test_shop.h"

namespace morvane {
namespace {

QString childProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/support/sale_crash_child");
}

void stockTheShop(const QString& folder) {
    test::SaleTestShop shop(folder);
    shop.stored(QStringLiteral("tea"), 10);
    shop.stored(QStringLiteral("salt"), 10);
}

// What the child said: "paused" with each written file's length at its last sync (by file
// name), or "done"; and whether a receipt had reached the printer before.
struct ChildStop {
    bool paused = false;
    bool printed = false;
    std::map<QString, qint64> synced;
};

// Runs the child's sale up to its nth change of a file and kills it there; `more`: the child's
// further arguments.
ChildStop cutSaleAt(const QString& folder, int n, const QStringList& more = {}) {
    QProcess child;
    child.start(childProgram(), QStringList{folder, QString::number(n)} + more);
    EXPECT_TRUE(child.waitForStarted()) << childProgram().toStdString();
    QByteArray said;
    ChildStop stop;
    // Its last line says how it ended; a receipt's line may come before.
    const auto ended = [&said] {
        return said.startsWith("done\n") || said.startsWith("paused") || said.contains("\ndone\n") ||
               said.contains("\npaused");
    };
    while (!(ended() && said.endsWith('\n')) && child.state() != QProcess::NotRunning)
        if (child.waitForReadyRead(30'000)) said += child.readAllStandardOutput();
    said += child.readAllStandardOutput();
    if (said.startsWith("printed\n")) {
        stop.printed = true;
        said = said.mid(8);
    }
    stop.paused = said.startsWith("paused");
    if (stop.paused) {
        child.kill();  // SIGKILL: nothing of the child runs after this
        const QList<QByteArray> fields = said.trimmed().split('\t');
        for (qsizetype i = 1; i + 1 < fields.size(); i += 2)
            stop.synced[QFileInfo(QString::fromLocal8Bit(fields[i])).fileName()] = fields[i + 1].toLongLong();
    }
    EXPECT_TRUE(child.waitForFinished(30'000));
    if (!stop.paused) {
        EXPECT_EQ(said, "done\n") << child.readAllStandardError().toStdString();
    }
    return stop;
}

// The next start repairs the shop in `folder` to the sale whole or not at all.
void expectOneSaleOrNone(const QString& folder) {
    test::SaleTestShop next(folder);
    next.orders().repository().checkoutJournal().recover(next.stock().repository(), true);
    const QList<Bill> bills = next.bills();
    ASSERT_LE(bills.size(), 1);
    constexpr std::int64_t kYear2100Ms = 4'102'444'800'000;
    EXPECT_EQ(next.orders().bills().between(0, kYear2100Ms).size(), std::size_t(bills.size()))
        << "the index by day finds the bills the box holds";
    const double tea = next.stock().product(QStringLiteral("tea")).stock;
    const double salt = next.stock().product(QStringLiteral("salt")).stock;
    if (bills.isEmpty()) {
        EXPECT_EQ(tea, 10);
        EXPECT_EQ(salt, 10);
    } else {
        EXPECT_EQ(tea, 8);
        EXPECT_EQ(salt, 7);
        EXPECT_EQ(bills[0].items.size(), 2);
    }
    EXPECT_FALSE(next.stock().boxes().settings.containsKey(CheckoutJournal::kSaleKey));
}

// Cuts the sale of a freshly stocked shop at its first write, then at its second, and so on
// until the sale runs to its end; `check` looks at each shop a cut left.
template <class Check>
void cutTheSaleAtEveryWrite(Check check, void (*stock)(const QString&) = stockTheShop, const QStringList& more = {}) {
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        stock(folder.path());
        const ChildStop stop = cutSaleAt(folder.path(), n, more);
        check(folder.path(), stop);
        if (!stop.paused) return;
    }
}

// The shop just opened, whose first save flushes its journal before the bill, and the shop past
// its first commit, whose save makes the journal durable in its one flush with all it guards.
const QStringList kShopStates[] = {{}, {QStringLiteral("past-first-commit")}};

TEST(BillingCrashTest, AKillAtEveryWriteOfASaveIsRepairedAtTheNextStart) {
    for (const QStringList& state : kShopStates) {
        SCOPED_TRACE(state.join(u' ').toStdString());
        int kills = 0;
        cutTheSaleAtEveryWrite(
            [&](const QString& folder, const ChildStop& stop) {
                if (stop.paused) ++kills;
                expectOneSaleOrNone(folder);
            },
            stockTheShop, state);
        EXPECT_GT(kills, 5) << "the save was cut at every write it makes";
    }
}

// A sale whose receipt is to print, killed at every write of its save and its print: at the next
// start, a bill that stands and whose receipt never reached the printer is named as not printed,
// and one whose receipt reached it is never said to be unprinted: it is named only when the kill
// came between the print and the durable note of it, and then as perhaps printed. Nothing is ever
// printed again by itself.
TEST(BillingCrashTest, AKillAtEveryWriteLeavesABillUnprintedOnlyWhereTheCounterNamesIt) {
    for (const char* mode : {"quickprint", "printafter"}) {
        SCOPED_TRACE(mode);
        int unprinted = 0;
        int printed = 0;
        cutTheSaleAtEveryWrite(
            [&](const QString& folder, const ChildStop& stop) {
                test::SaleTestShop next(folder);
                next.orders().repository().checkoutJournal().recover(next.stock().repository(), true);
                next.pendingReceipts().settle();
                const QList<Bill> bills = next.bills();
                const QStringList named = next.pendingReceipts().leftOver();
                ASSERT_LE(bills.size(), 1);
                if (bills.isEmpty()) {
                    EXPECT_TRUE(named.isEmpty()) << "a bill that never landed is not named";
                } else if (!stop.printed) {
                    EXPECT_EQ(named, QStringList{bills[0].id}) << "a saved bill that did not print is named";
                    ++unprinted;
                } else if (!stop.paused) {
                    EXPECT_TRUE(named.isEmpty()) << "a printed bill is struck off for good";
                } else {
                    ++printed;
                    if (!named.isEmpty()) {
                        EXPECT_EQ(named, QStringList{bills[0].id});
                        EXPECT_TRUE(next.pendingReceipts().mayHavePrinted(bills[0].id))
                            << "a receipt that reached the printer is not said to be unprinted";
                    }
                }
                EXPECT_TRUE(next.printer.receipts.isEmpty());
            },
            stockTheShop, {QString::fromLatin1(mode)});
        EXPECT_GT(unprinted, 2) << "the save was cut after its bill landed and before its receipt";
        EXPECT_GT(printed, 0) << "the print was cut before its note";
    }
}

// Which of the files written since their last sync lose those bytes to the power cut.
using LostTails = std::vector<QString>;

// The cuts that matter: every unsynced tail lost, and each file alone losing its tail or alone
// keeping it (a later write of one file reaching the disk while an earlier one of another did not).
std::vector<LostTails> powerCutsOf(const std::vector<QString>& unsynced) {
    std::vector<LostTails> cuts{unsynced};
    if (unsynced.size() < 2) return cuts;
    for (const QString& file : unsynced) {
        cuts.push_back({file});
        LostTails allBut;
        for (const QString& other : unsynced)
            if (other != file) allBut.push_back(other);
        cuts.push_back(allBut);
    }
    return cuts;
}

// Hands `check` each shop that a power cut where the child stopped could leave: a copy of
// `folder` with the lost tails cut back, for each cut `cutsOf` names among the unsynced files.
template <class Check>
void forEachPowerCut(const QString& folder, const ChildStop& stop, Check check,
                     std::vector<LostTails> (*cutsOf)(const std::vector<QString>&) = powerCutsOf) {
    std::vector<QString> unsynced;
    for (const auto& [name, length] : stop.synced)
        if (QFileInfo(folder + u'/' + name).size() > length) unsynced.push_back(name);
    for (const LostTails& lost : cutsOf(unsynced)) {
        SCOPED_TRACE(QStringList(lost.begin(), lost.end()).join(u' ').toStdString());
        QTemporaryDir after;
        ASSERT_TRUE(after.isValid());
        test::copyFiles(folder, after.path());
        for (const QString& name : lost) {
            QFile file(after.path() + u'/' + name);
            ASSERT_TRUE(file.resize(stop.synced.at(name)));
        }
        check(after.path());
    }
}

// The first open of the folder once the system started again, which replays its commit log.
void openAfterARestart(const QString& folder) {
    auto restarted = std::make_shared<stowbox::FaultInjectingFileSystem>();
    restarted->cutAsAPowerCut();
    stowbox::StowboxImpl engine(std::make_shared<stowbox::BackendManager>(restarted));
    engine.init(folder.toStdString());
    engine.openBox<stowbox::Value>("settings");
}

// A power cut is followed by a start of the system, whose first open of the folder replays the
// commit log: every file losing its unsynced bytes, or each alone losing or keeping them, the
// next start has the sale whole or not at all.
TEST(BillingCrashTest, APowerCutAtEveryWriteOfASaveIsRepairedAtTheNextStart) {
    for (const QStringList& state : kShopStates) {
        SCOPED_TRACE(state.join(u' ').toStdString());
        int cuts = 0;
        cutTheSaleAtEveryWrite(
            [&](const QString& folder, const ChildStop& stop) {
                if (!stop.paused) return;
                forEachPowerCut(folder, stop, [&](const QString& after) {
                    openAfterARestart(after);
                    expectOneSaleOrNone(after);
                    ++cuts;
                });
            },
            stockTheShop, state);
        EXPECT_GT(cuts, 10) << "the save was cut at every write it makes";
    }
}

// The shop of the child's recipe sale: chai made of 1 sugar and 2 milk a cup.
struct RecipeShop {
    explicit RecipeShop(const QString& folder)
        : shop(folder, nullptr, [this](test::TempStowbox& box, test::StockTestShop& stock) { kitchen.open(box, stock); }) {}

    test::FakeClock clock;
    test::RecipeTestKitchen kitchen{clock};
    test::SaleTestShop shop;
};

void stockTheRecipeShop(const QString& folder) {
    RecipeShop made(folder);
    made.shop.stored(QStringLiteral("tea"), 10);
    made.shop.stored(QStringLiteral("chai"), 0);
    made.shop.stored(QStringLiteral("sugar"), 10);
    made.shop.stored(QStringLiteral("milk"), 10);
    made.kitchen.addRecipe(QStringLiteral("r-chai"), QStringLiteral("chai"),
                           {{.ingredientId = "sugar", .quantity = 1, .unit = "pcs"},
                            {.ingredientId = "milk", .quantity = 2, .unit = "pcs"}});
}

// The next start repairs the recipe shop in `folder` to the sale whole or not at all, each
// ingredient taken out once with it.
void expectOneRecipeSaleOrNone(const QString& folder) {
    RecipeShop next(folder);
    next.shop.orders().repository().checkoutJournal().recover(next.shop.stock().repository(), true);
    const QList<Bill> bills = next.shop.bills();
    ASSERT_LE(bills.size(), 1);
    const auto stock = [&](const char* id) {
        return next.shop.stock().product(QString::fromLatin1(id)).stock;
    };
    if (bills.isEmpty()) {
        EXPECT_EQ(stock("tea"), 10);
        EXPECT_EQ(stock("sugar"), 10);
        EXPECT_EQ(stock("milk"), 10);
    } else {
        EXPECT_EQ(stock("tea"), 8);
        EXPECT_EQ(stock("sugar"), 8);
        EXPECT_EQ(stock("milk"), 6);
        EXPECT_EQ(next.kitchen.store().postedMenuQty(bills[0].billNo, QStringLiteral("chai")), 2);
    }
}

// Once the system starts again, the commit log cuts every box file back whatever the system wrote
// back of it: the cuts between losing every unsynced tail and keeping them all end the same.
std::vector<LostTails> allOrNoneLost(const std::vector<QString>& unsynced) {
    return {unsynced, {}};
}

TEST(BillingCrashTest, AKillAtEveryWriteOfARecipeSaleTakesEachIngredientOutOnceOrNotAtAll) {
    int kills = 0;
    cutTheSaleAtEveryWrite(
        [&](const QString& folder, const ChildStop& stop) {
            if (stop.paused) ++kills;
            expectOneRecipeSaleOrNone(folder);
        },
        stockTheRecipeShop, {QStringLiteral("recipe")});
    EXPECT_GT(kills, 5) << "the save was cut at every write it makes";
}

// After a power cut the system starts again, and the commit log then cuts every box it names
// back to where its last durable record ends them: what the sale wrote after that is gone from
// every file together, whatever the system had written back of it.
TEST(BillingCrashTest, APowerCutAtEveryWriteOfARecipeSaleTakesEachIngredientOutOnceOrNotAtAll) {
    int cuts = 0;
    cutTheSaleAtEveryWrite(
        [&](const QString& folder, const ChildStop& stop) {
            if (!stop.paused) return;
            forEachPowerCut(
                folder, stop,
                [&](const QString& after) {
                    openAfterARestart(after);
                    expectOneRecipeSaleOrNone(after);
                    ++cuts;
                },
                allOrNoneLost);
        },
        stockTheRecipeShop, {QStringLiteral("recipe")});
    EXPECT_GT(cuts, 10) << "the save was cut at every write it makes";
}

}  // namespace
}  // namespace morvane

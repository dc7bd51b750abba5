// A restaurant's counter serving tables through the program's start is killed at random changes
// of its files, now and then again in the restart's recovery, and its power is cut now and then.
// After every round the next start agrees with what the counter showed as saved: each order line
// the floor saved, each kitchen ticket and its token, each bill once with its stock taken once,
// every billed session closed on its bill and never billed again, and every table either free or
// held by an open session, the tables of a merged chain included.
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
#include <QSet>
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

#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "core/startup/root_state_holders.h"
#include "core/window/window_channel.h"
#include "features/billing/data/checkout_journal.h"
#include "features/inventory/data/stock_boxes.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/order/data/bill_model.h"
#include "features/product/data/product_model.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "stowbox/binary/value.h"
#include "tests/support/crash_dice.h"
#include "tests/support/crash_disk.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_secure_store.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

constexpr int kDefaultRounds = 6;
constexpr int kActionsPerRun = 8;
constexpr double kStartingStock = 100'000;
const char* const kMenu[] = {"p-tea", "p-dosa", "p-lassi", "p-idli"};

QString childProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/support/table_crash_child");
}

class NoWindow final : public WindowChannel {
public:
    bool setFullScreen(bool) override { return false; }
    bool isFullScreen() const override { return false; }
};

// Product id to quantity: an order as the counter saw it saved, or the lines of a stored bill.
using Lines = std::map<QString, double>;

Lines linesAt(const QList<QByteArray>& fields, qsizetype from) {
    Lines lines;
    for (qsizetype i = from; i + 1 < fields.size(); i += 2) lines[QString::fromUtf8(fields[i])] += fields[i + 1].toDouble();
    return lines;
}

Lines linesOf(const Bill& bill) {
    Lines lines;
    for (const BillLineItem& item : bill.items) lines[item.productId] += item.quantity;
    return lines;
}

Lines linesOf(const TableSession& session) {
    Lines lines;
    for (const TableOrderLine& line : session.lines) lines[line.productId] += line.quantity;
    return lines;
}

// A table session as the counter last showed it saved.
struct SeenSession {
    enum class End { open, billed, merged };
    std::optional<Lines> lines;  // none: no order shown saved yet
    std::set<QString> kots;
    QString token;
    QString tokenDay;  // the day its token was handed out on: tokens start again each day
    End end = End::open;
    QString billId;
    bool unsure = false;  // an action on it was cut: the floor may hold it before or after that action
};

// A bill the counter showed as saved.
struct SeenBill {
    QString billNo;
    QString sessionId;
    Lines lines;
};

class TableCrashTest : public ::testing::Test {
protected:
    TableCrashTest() {
        test::needApplication();
        m_server.becomeBackOffice();
        std::cout << "[ table crash ] seed " << m_dice.seed() << " (MORVANE_CRASH_SEED=" << m_dice.seed()
                  << " replays it), " << m_dice.rounds() << " rounds (MORVANE_CRASH_ROUNDS sets more)" << std::endl;
        RecordProperty("seed", std::to_string(m_dice.seed()));
    }

    // A restaurant that tracks stock and gives tokens, with four dishes, set up by the program's
    // start, whose key the counter's secure store is given.
    void openTheRestaurant() {
        RunningApp app;  // outlives the window, whose screens stand on it
        QMainWindow window;
        ASSERT_TRUE(startApp(app, window, m_channel, {{}, m_store, home()}));
        stowbox::Box<stowbox::Value> settings = StowboxDatabase::settingsBox();
        settings.put("stock_tracking_choice_v1", stowbox::Value(true));
        settings.put("stock_tracking_enabled_v1", stowbox::Value(true));
        test::FakeClock clock;
        RestaurantModeSettings mode(settings);
        BusinessProfileSettings(settings, mode, clock).setFlag({.tables = true, .kot = true, .token = true});
        int price = 0;
        for (const char* id : kMenu) {
            const Product product{.id = QString::fromLatin1(id),
                                  .name = QString::fromLatin1(id + 2),
                                  .price = double(price += 40),
                                  .stock = kStartingStock};
            StowboxDatabase::productBox().put(
                recordKey(product.id), std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
        }
        m_dataFolder = QDir(home()).relativeFilePath(StowboxDatabase::folder());
        m_store.saveTo(storeFile());
    }

    // One round: a run killed at a change picked from the span a start and its actions take, or,
    // the first time, a run to its end that measures that span; after a kill, now and then a
    // power cut, and now and then a restart killed within its start, where the recovery runs.
    void playRound(int round) {
        const bool measuring = round == 0;
        bool stopped = runCounter(home(), measuring ? 0 : m_dice.between(1, m_startSpan + kActionsPerRun * m_actionSpan));
        if (measuring) m_actionSpan = std::max(1L, (m_changesAtEnd - m_startSpan) / kActionsPerRun);
        for (int again = 0; stopped; ++again) {
            ++m_kills;
            cutThePowerNowAndThen();
            if (again == 2 || !m_dice.chance(3)) break;
            ++m_recoveryKills;
            stopped = runCounter(home(), m_dice.between(1, measureAStart()));
        }
    }

    // The restaurant as the next start leaves it, opened in a copy so that this round's own
    // start, and its recovery, still lie ahead of the counter.
    void checkTheRestaurant() {
        QTemporaryDir copy;
        ASSERT_TRUE(copy.isValid());
        test::copyFiles(home() + u'/' + m_dataFolder, copy.path() + u'/' + m_dataFolder);
        RunningApp app;  // outlives the window, whose screens stand on it
        QMainWindow window;
        // On the boot the counter would start again on: after a power cut, the system's next.
        ASSERT_TRUE(startApp(app, window, m_channel,
                             {{}, m_store, copy.path(), std::make_shared<test::CrashDisk>(test::SyncedLengths{}, m_powerCuts)}));
        const std::map<QString, Bill> bills = checkTheBills();
        checkTheStock(bills);
        RestaurantBloc& floor = app.holders()->restaurantBloc();
        ASSERT_TRUE(floor.state().loaded);
        checkTheFloor(floor.state(), bills);
        const stowbox::Box<stowbox::Value> settings = StowboxDatabase::settingsBox();
        EXPECT_FALSE(settings.containsKey(CheckoutJournal::kSaleKey)) << "the sale's journal was left";
    }

    int rounds() const { return m_dice.rounds(); }
    void report(std::chrono::steady_clock::duration took) const {
        std::cout << "[ table crash ] " << m_dice.rounds() << " rounds, " << m_actions << " actions shown as done ("
                  << m_bills.size() << " bills, " << m_kotsSeen << " tickets, " << m_merges << " merges), " << m_kills
                  << " kills (" << m_recoveryKills << " of a restart), " << m_powerCuts << " power cuts that took "
                  << m_bytesCut << " bytes, in "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms; the last start made "
                  << m_startSpan << " changes of its files, an action about " << m_actionSpan << std::endl;
    }
    std::uint64_t seed() const { return m_dice.seed(); }

private:
    QString home() const { return m_root.path() + QStringLiteral("/home"); }
    QString storeFile() const { return m_root.path() + QStringLiteral("/secure_store.json"); }
    QString unsyncedFile() const { return m_root.path() + QStringLiteral("/unsynced"); }


    SeenSession& session(const QByteArray& id) { return m_sessions[QString::fromUtf8(id)]; }

    // Every bill once, numbered once; each the counter showed as it showed it, any other one
    // of a bill the counter began and was cut in; never two of one session.
    std::map<QString, Bill> checkTheBills() {
        std::map<QString, Bill> bills;
        std::set<QString> numbers, sessions;
        for (const std::shared_ptr<BillModel>& model : StowboxDatabase::billBox().values()) {
            const Bill bill = model->toEntity();
            EXPECT_TRUE(numbers.insert(bill.billNo).second) << "two bills numbered " << bill.billNo.toStdString();
            EXPECT_FALSE(bill.sessionId.isEmpty()) << bill.billNo.toStdString() << " names no table session";
            EXPECT_TRUE(sessions.insert(bill.sessionId).second)
                << "the session " << bill.sessionId.toStdString() << " was billed twice";
            bills.emplace(bill.id, bill);
        }
        for (const auto& [id, seen] : m_bills) {
            const auto found = bills.find(id);
            if (found == bills.end()) {
                ADD_FAILURE() << "the saved bill " << seen.billNo.toStdString() << " is gone";
                continue;
            }
            EXPECT_EQ(found->second.billNo, seen.billNo);
            EXPECT_EQ(found->second.sessionId, seen.sessionId);
            EXPECT_EQ(linesOf(found->second), seen.lines) << seen.billNo.toStdString();
        }
        for (const auto& [id, bill] : bills) {
            if (!m_bills.contains(id)) {
                EXPECT_TRUE(m_cutBills.contains(bill.sessionId))
                    << "the bill " << bill.billNo.toStdString() << " is of no table the counter began to bill";
            }
        }
        return bills;
    }

    // The stock the bills took, once each, in the figures and in the ledger.
    void checkTheStock(const std::map<QString, Bill>& bills) {
        Lines sold;
        for (const auto& [id, bill] : bills)
            for (const auto& [productId, qty] : linesOf(bill)) sold[productId] += qty;
        Lines ledger;
        std::map<std::pair<QString, QString>, int> movementsOfLine;  // (bill number, product)
        for (const std::shared_ptr<StockMovementModel>& model : StowboxDatabase::stockMovementBox().values()) {
            const StockMovement movement = model->toEntity();
            if (movement.type == StockMovementType::sale) {
                ledger[movement.productId] += movement.quantity;
                ++movementsOfLine[{movement.referenceNo, movement.productId}];
            }
            if (movement.type == StockMovementType::saleVoid) ledger[movement.productId] -= movement.quantity;
        }
        for (const char* id : kMenu) {
            const QString productId = QString::fromLatin1(id);
            const std::shared_ptr<ProductModel> product = StowboxDatabase::productBox().get(recordKey(productId));
            ASSERT_TRUE(product);
            EXPECT_DOUBLE_EQ(product->stock, kStartingStock - sold[productId]) << id << ": the stock the bills took";
            EXPECT_DOUBLE_EQ(ledger[productId], sold[productId]) << id << ": what the ledger took";
        }
        for (const auto& [id, bill] : bills)
            for (const auto& [productId, qty] : linesOf(bill))
                EXPECT_EQ((movementsOfLine[{bill.billNo, productId}]), 1)
                    << bill.billNo.toStdString() << ' ' << productId.toStdString() << ": one sale movement a line";
    }

    void checkTheFloor(const RestaurantState& floor, const std::map<QString, Bill>& bills) {
        // A stored bill closed its session on itself: none is left open to be billed again.
        for (const auto& [id, bill] : bills) {
            const TableSession* billed = floor.sessionById(bill.sessionId);
            if (!billed) {
                ADD_FAILURE() << "the session of " << bill.billNo.toStdString() << " is gone";
                continue;
            }
            EXPECT_EQ(billed->status, TableSessionStatus::billed) << bill.billNo.toStdString();
            EXPECT_EQ(billed->billId, std::optional<QString>(id)) << bill.billNo.toStdString();
        }
        // Every table free, or held by an open session that holds it too, merged tables included.
        for (const DiningTable& table : floor.tables) {
            SCOPED_TRACE(table.label.toStdString());
            if (!table.activeSessionId) {
                EXPECT_EQ(table.status, TableStatus::available);
                continue;
            }
            const TableSession* holder = floor.sessionById(*table.activeSessionId);
            ASSERT_TRUE(holder) << "the table points at the missing session " << table.activeSessionId->toStdString();
            EXPECT_EQ(holder->status, TableSessionStatus::open) << "the table is held by an ended session";
            EXPECT_TRUE(holder->tableId == table.id || holder->mergedTableIds.contains(table.id));
        }
        for (const TableSession& open : floor.sessions) {
            if (open.status != TableSessionStatus::open) continue;
            QStringList held = open.mergedTableIds;
            held.append(open.tableId);
            for (const QString& tableId : held) {
                const DiningTable* table = floor.tableById(tableId);
                ASSERT_TRUE(table);
                EXPECT_EQ(table->activeSessionId, std::optional<QString>(open.id))
                    << table->label.toStdString() << " has left its open session";
            }
        }
        std::set<std::pair<QString, QString>> tokensGiven;  // (day, token)
        for (const auto& [id, seen] : m_sessions) {
            SCOPED_TRACE(id.toStdString());
            const TableSession* stored = floor.sessionById(id);
            if (!stored) {
                ADD_FAILURE() << "a session the counter showed saved is gone";
                continue;
            }
            for (const QString& kot : seen.kots)
                EXPECT_TRUE(std::ranges::any_of(stored->kots, [&](const KotTicket& t) { return t.id == kot; }))
                    << "the kitchen's ticket " << kot.toStdString() << " is gone";
            if (!seen.token.isEmpty()) {
                EXPECT_EQ(stored->tokenNo, seen.token);
                // A session merged into another hands its token on with its order: the kept
                // session's later tickets carry it, and the two hold it rightly.
                if (seen.end != SeenSession::End::merged) {
                    EXPECT_TRUE(tokensGiven.insert({seen.tokenDay, seen.token}).second)
                        << "two sessions hold the token " << seen.token.toStdString();
                }
            }
            if (seen.unsure) continue;
            switch (seen.end) {
                case SeenSession::End::open:
                    EXPECT_EQ(stored->status, TableSessionStatus::open);
                    if (seen.lines) {
                        EXPECT_EQ(linesOf(*stored), *seen.lines) << "the order shown saved";
                    }
                    break;
                case SeenSession::End::billed:
                    EXPECT_EQ(stored->status, TableSessionStatus::billed);
                    EXPECT_EQ(stored->billId, std::optional<QString>(seen.billId));
                    break;
                case SeenSession::End::merged: EXPECT_EQ(stored->status, TableSessionStatus::cancelled); break;
            }
        }
    }

    // Runs the counter on `folder` until its change `stopBefore` (0: to its end) and kills it
    // there; whether it was stopped.
    bool runCounter(const QString& folder, long stopBefore, int actions = kActionsPerRun) {
        QFile unsynced(unsyncedFile());
        EXPECT_TRUE(unsynced.open(QIODevice::WriteOnly | QIODevice::Truncate));
        unsynced.write(QByteArray::fromStdString(test::syncedLengthsText(m_unsynced)));
        unsynced.close();

        QProcess child;
        child.start(childProgram(), {folder, storeFile(), QString::number(stopBefore),
                                     QString::number(m_dice.next()), QString::number(actions), unsyncedFile(),
                                     QString::number(m_powerCuts)});
        EXPECT_TRUE(child.waitForStarted()) << childProgram().toStdString();
        QByteArray said;
        bool ended = false, stopped = false;
        QList<QByteArray> doing;  // the action begun and not yet shown done
        QSet<QByteArray> shownSinceBegun;  // sessions of that action shown saved since it began
        while (!ended) {
            const qsizetype end = said.indexOf('\n');
            if (end < 0) {
                if (child.state() == QProcess::NotRunning || !child.waitForReadyRead(120'000)) break;
                said += child.readAllStandardOutput();
                continue;
            }
            const QByteArray line = said.left(end);
            said.remove(0, end + 1);
            const QList<QByteArray> fields = line.split('\t');
            const QByteArray& word = fields[0];
            if (word == "started") {
                m_startSpan = m_changesAtEnd = fields.value(1).toLong();
            } else if (word == "doing") {
                doing = fields;
                shownSinceBegun.clear();
            } else if (word == "opened") {
                session(fields.value(1));
            } else if (word == "saved") {
                shownSinceBegun.insert(fields.value(1));
                SeenSession& seen = session(fields.value(1));
                seen.lines = linesAt(fields, 2);
                seen.unsure = false;
            } else if (word == "kot") {
                SeenSession& seen = session(fields.value(1));
                seen.kots.insert(QString::fromUtf8(fields.value(2)));
                seen.token = QString::fromUtf8(fields.value(3));
                seen.tokenDay = QString::fromUtf8(fields.value(4));
                ++m_kotsSeen;
            } else if (word == "merged") {
                SeenSession& kept = session(fields.value(1));
                kept.lines = linesAt(fields, 3);
                kept.unsure = false;
                SeenSession& other = session(fields.value(2));
                other.end = SeenSession::End::merged;
                other.unsure = false;
                ++m_merges;
            } else if (word == "billed") {
                SeenSession& seen = session(fields.value(1));
                seen.end = SeenSession::End::billed;
                seen.billId = QString::fromUtf8(fields.value(2));
                seen.unsure = false;
                m_bills[seen.billId] = {QString::fromUtf8(fields.value(3)), QString::fromUtf8(fields.value(1)),
                                        linesAt(fields, 4)};
            } else if (word == "done-action") {
                doing.clear();
                ++m_actions;
                m_changesAtEnd = fields.value(1).toLong();
            } else if (word == "stopped" || word == "done") {
                stopped = word == "stopped";
                m_unsynced = test::syncedLengthsOf(line.mid(word.size()).toStdString());
                EXPECT_FALSE(m_unsynced.empty()) << "the counter told no file's length at its last sync";
                if (stopped) child.kill();  // SIGKILL: nothing of the counter runs after this
                ended = true;
            }
        }
        EXPECT_TRUE(ended) << "the counter ended without a word: " << child.readAllStandardError().toStdString();
        EXPECT_TRUE(child.waitForFinished(120'000));
        if (ended && !stopped) {
            EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        }
        if (stopped) noteCut(doing, shownSinceBegun);
        return stopped;
    }

    // The action the kill cut may have landed whole or not at all: the sessions it touches are
    // known again only once an action shows them saved. One it already showed saved before the
    // kill is held to that: an order the waiter saw on the table stays, whatever the action was
    // still doing after.
    void noteCut(const QList<QByteArray>& doing, const QSet<QByteArray>& shownSaved) {
        if (doing.size() < 3) return;
        if (doing[1] == "open") return;  // a session no one was told of yet
        for (qsizetype i = 2; i < doing.size(); ++i)
            if (!shownSaved.contains(doing[i])) session(doing[i]).unsure = true;
        if (doing[1] == "bill") m_cutBills.insert(QString::fromUtf8(doing[2]));
    }

    // Half of the kills are power cuts too: each file keeps what it held at its last sync, and of
    // what it was given since all, none or a part picked at random, whatever the other files keep;
    // the system then starts again, and the next run sees another boot.
    void cutThePowerNowAndThen() {
        if (!m_dice.chance(2)) return;
        ++m_powerCuts;
        test::cutAsAPowerCut(m_unsynced, [this](std::uint64_t synced, std::uint64_t now) {
            const std::uint64_t kept = m_dice.keptByAPowerCut(synced, now);
            m_bytesCut += now - kept;
            return kept;
        });
        // What the cut left is all there is on the disk.
        m_unsynced.clear();
    }

    // How many changes a start of the restaurant as it now stands makes: measured on a copy,
    // where the recovery runs to its end.
    long measureAStart() {
        QTemporaryDir copy;
        EXPECT_TRUE(copy.isValid());
        test::copyFiles(home() + u'/' + m_dataFolder, copy.path() + u'/' + m_dataFolder);
        const test::SyncedLengths unsynced = m_unsynced;
        const long startSpan = m_startSpan, changesAtEnd = m_changesAtEnd;
        runCounter(copy.path(), 0, 0);
        const long changes = m_startSpan;
        m_startSpan = startSpan;
        m_changesAtEnd = changesAtEnd;
        m_unsynced = unsynced;
        return changes;
    }

    QTemporaryDir m_root;
    test::MemorySecureStore m_store;
    test::FakeBackOffice m_server;  // what the program started here asks of its back office stays here
    NoWindow m_channel;
    QString m_dataFolder;  // of the box files, within a home folder
    test::CrashDice m_dice{kDefaultRounds};

    std::map<QString, SeenSession> m_sessions;  // by id: every session the counter told of
    std::map<QString, SeenBill> m_bills;        // by bill id: every bill shown as saved
    std::set<QString> m_cutBills;               // sessions whose bill a kill cut
    test::SyncedLengths m_unsynced;             // what the last run left unsynced
    long m_startSpan = 0;                       // changes of a start, then of an action
    long m_changesAtEnd = 0;
    long m_actionSpan = 1;
    int m_actions = 0;
    int m_kotsSeen = 0;
    int m_merges = 0;
    int m_kills = 0;
    int m_recoveryKills = 0;
    int m_powerCuts = 0;
    std::uint64_t m_bytesCut = 0;
};

TEST_F(TableCrashTest, EveryTableActionShownAsSavedSurvivesKillsAndPowerCutsAndEachTableIsBilledOnce) {
    const auto started = std::chrono::steady_clock::now();
    openTheRestaurant();
    for (int round = 0; round < rounds() && !HasFailure(); ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round << " of seed " << seed());
        playRound(round);
        checkTheRestaurant();
    }
    report(std::chrono::steady_clock::now() - started);
}

}  // namespace
}  // namespace morvane

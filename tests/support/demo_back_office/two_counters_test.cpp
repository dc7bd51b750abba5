// Two counters of one shop, each its own process with its own database and session, syncing
// through the shop's back-office server, itself a process on SQLite or on a PostgreSQL of the
// test's own: one counter is offline for a while and killed mid-way, or the server itself is killed
// and started again; afterwards both hold the same bills once each under numbers of the shop's one
// series, the same stock, and a conflict that came of two edits of one record is told on the
// counter whose copy lost. Each counter's time moves only when the test says so.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "core/auth/auth_api.h"
#include "core/sync/sync_ids.h"
#include "server/process/process_calls.h"
#include "server/storage/database.h"
#include "server/testing/server_process.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// A sync under both sanitizers, through a loaded machine, may take a while; a counter that never
// answers fails the test instead of hanging it.
constexpr int kAnswerWithinMs = 120'000;

class Counter final {
public:
    Counter(QString folder, QUrl server, LoginResult session)
        : m_folder(std::move(folder)), m_server(std::move(server)), m_session(std::move(session)) {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { m_output += m_process.readAllStandardOutput(); });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~Counter() { kill(); }

    void start() {
        m_output.clear();
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/demo_counter_agent"),
                        {m_folder, m_server.toString(), m_session.token,
                         QString::fromStdString(m_session.user.toJson().dump())});
        if (!m_process.waitForStarted()) throw std::runtime_error("the counter did not start");
        if (!nextLine().value("ready", false)) throw std::runtime_error("the counter did not get ready");
    }
    Json send(const Json& command) {
        m_process.write(QByteArray::fromStdString(command.dump() + "\n"));
        Json answer = nextLine();
        if (answer.contains("error")) ADD_FAILURE() << command.dump() << " → " << answer.dump();
        return answer;
    }
    Json sync() {
        const Json answer = send({{"do", "sync"}});
        EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
        return answer;
    }
    Json state() { return send({{"do", "state"}}); }
    // That much of the counter's time goes by, its window the active one all along.
    void pass(std::int64_t ms) { send({{"do", "pass"}, {"ms", ms}}); }
    // Gone at once, as when the computer loses power: nothing of it runs to an end.
    void kill() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    Json nextLine() {
        if (!QTest::qWaitFor([this] { return m_output.contains('\n') || m_process.state() == QProcess::NotRunning; },
                             kAnswerWithinMs) ||
            !m_output.contains('\n'))
            throw std::runtime_error("the counter gave no answer");
        const qsizetype end = m_output.indexOf('\n');
        const QByteArray line = m_output.left(end);
        m_output.remove(0, end + 1);
        return Json::parse(line.constBegin(), line.constEnd());
    }

    QString m_folder;
    QUrl m_server;
    LoginResult m_session;
    QProcess m_process;
    QByteArray m_output;
};

using server::testing::Backend;

class TwoCountersTest : public ::testing::TestWithParam<Backend> {
protected:
    TwoCountersTest() : m_serverDatabase(GetParam()), m_previousServerUrl(qgetenv("MORVANE_SERVER_URL")) {
        startServer(0);
        m_login = m_server->passwordSignIn();
        // Two sign-ins of the shop's account: two counters with sessions of their own.
        for (const char* name : {"counter-a", "counter-b"}) signIn(name);
    }
    ~TwoCountersTest() override {
        m_counters.clear();
        qputenv("MORVANE_SERVER_URL", m_previousServerUrl);
    }

    // Another sign-in of the shop's account, on a computer of its own, started.
    Counter& signIn(const char* name) {
        const LoginResult session = test::finish(
            AuthApi(HttpClient()).login(QString::fromStdString(m_login.first), QString::fromStdString(m_login.second)));
        m_counters.push_back(std::make_unique<Counter>(m_folder.filePath(QString::fromLatin1(name)), serverUrl(), session));
        m_counters.back()->start();
        return *m_counters.back();
    }

    // The server's program on `port` (0: one the system picks) over the database its earlier
    // runs left.
    void startServer(int port) {
        m_server = std::make_unique<server::testing::ServerProcess>(std::vector<std::string>{
            server::testing::databaseArgument(m_serverDatabase), "--port=" + std::to_string(port)});
        qputenv("MORVANE_SERVER_URL", serverUrl().toString().toUtf8());
    }
    // The server's process is killed, as by a power cut; its port is closed until it starts again.
    int stopServer() {
        const int port = m_server->port();
        m_server.reset();
        return port;
    }
    QUrl serverUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->port())); }
    // The pushes the server answered: it keeps each one's reply under its id, for a retry.
    std::int64_t pushesReceived() const {
        server::Database database(m_serverDatabase.url(), 1);
        std::int64_t pushes = 0;
        database.read([&](server::SqlConnection& sql) {
            pushes = sql.exec("SELECT COUNT(*) FROM push_replies").at(0).integer(0);
        });
        return pushes;
    }

    Counter& a() { return *m_counters[0]; }
    Counter& b() { return *m_counters[1]; }

    test::TempShopDatabase m_database;  // the session store this process's sign-ins go through
    QTemporaryDir m_folder;
    server::testing::TestDatabase m_serverDatabase;
    QByteArray m_previousServerUrl;
    std::unique_ptr<server::testing::ServerProcess> m_server;
    std::pair<std::string, std::string> m_login;  // the password account's, as the first start told it
    std::vector<std::unique_ptr<Counter>> m_counters;
};

std::set<std::string> billIdsOf(const Json& state) {
    std::set<std::string> ids;
    for (const Json& bill : state["bills"]) ids.insert(bill["id"].get<std::string>());
    return ids;
}

TEST_P(TwoCountersTest, AfterAnOfflineCounterIsKilledAndBackBothHoldTheSameBillsAndStock) {
    // Counter A opens the shop's catalogue; B takes it over.
    a().send({{"do", "product"}, {"id", "tea"}, {"name", "Tea"}, {"price", 10.0}, {"stock", 20.0}});
    a().sync();
    b().sync();
    ASSERT_EQ(b().send({{"do", "state"}})["products"]["tea"]["stock"], 20.0);

    // B's network goes; both go on selling, and both change the price of tea.
    b().send({{"do", "offline"}});
    std::set<std::string> sold;
    for (int sale = 0; sale < 2; ++sale)
        sold.insert(a().send({{"do", "sale"}, {"items", {{{"id", "tea"}, {"qty", 3.0}}}}})["id"].get<std::string>());
    a().send({{"do", "price"}, {"id", "tea"}, {"price", 11.0}});
    // Its bills went ahead with the live push: sent again with the push, they are no conflict.
    EXPECT_EQ(a().sync()["message"], "Synced");
    b().send({{"do", "product"}, {"id", "sugar"}, {"name", "Sugar"}, {"price", 40.0}, {"stock", 5.0}});
    for (int sale = 0; sale < 3; ++sale) {
        const Json bill = b().send({{"do", "sale"}, {"items", {{{"id", "tea"}, {"qty", 1.0}}, {{"id", "sugar"}, {"qty", 1.0}}}}});
        EXPECT_TRUE(SyncIds::isProvisional(QString::fromStdString(bill["bill_no"].get<std::string>()))) << bill.dump();
        sold.insert(bill["id"].get<std::string>());
    }
    b().send({{"do", "price"}, {"id", "tea"}, {"price", 12.0}});
    EXPECT_FALSE(b().send({{"do", "sync"}})["ok"]);

    // B is killed with everything unsent, and started again on the same data.
    b().kill();
    b().start();
    b().send({{"do", "online"}});
    const Json bSynced = b().sync();
    // B's price edit was made on an older copy than A's: A's copy was kept, and B says so.
    EXPECT_EQ(bSynced["message"], "Another device saved Tea. That copy was kept.");
    a().sync();
    b().sync();

    const Json stateA = a().send({{"do", "state"}});
    const Json stateB = b().send({{"do", "state"}});
    EXPECT_EQ(billIdsOf(stateA), sold);
    EXPECT_EQ(billIdsOf(stateB), sold);
    EXPECT_EQ(stateA["bills"].size(), sold.size());
    std::set<std::string> numbers;
    for (const Json& bill : stateA["bills"]) {
        const std::string number = bill["bill_no"].get<std::string>();
        EXPECT_FALSE(SyncIds::isProvisional(QString::fromStdString(number))) << number;
        EXPECT_TRUE(numbers.insert(number).second) << number << " twice";
    }
    std::set<std::string> numbersOnB;
    for (const Json& bill : stateB["bills"]) numbersOnB.insert(bill["bill_no"].get<std::string>());
    EXPECT_EQ(numbersOnB, numbers);

    EXPECT_EQ(stateA["products"], stateB["products"]);
    EXPECT_EQ(stateA["products"]["tea"]["stock"], 20.0 - 6 - 3);
    EXPECT_EQ(stateA["products"]["sugar"]["stock"], 5.0 - 3);
    EXPECT_EQ(stateA["products"]["tea"]["price"], 11.0);
    EXPECT_EQ(stateA["unsynced"], 0);
    EXPECT_EQ(stateB["unsynced"], 0);
}

TEST_P(TwoCountersTest, ALotSoldOutOnOneCounterIsGoneOnTheOtherWithTheSameStock) {
    a().send({{"do", "product"}, {"id", "rice"}, {"name", "Rice"}, {"price", 50.0}, {"stock", 4.0}});
    a().sync();
    b().sync();
    const Json lotsBefore = b().send({{"do", "state"}})["lots"];
    ASSERT_EQ(lotsBefore.size(), 1u) << lotsBefore.dump();
    EXPECT_EQ(a().send({{"do", "state"}})["lots"], lotsBefore);

    a().send({{"do", "sale"}, {"items", {{{"id", "rice"}, {"qty", 4.0}}}}});
    ASSERT_TRUE(a().send({{"do", "state"}})["lots"].empty());
    a().sync();
    b().sync();

    const Json stateB = b().send({{"do", "state"}});
    EXPECT_TRUE(stateB["lots"].empty()) << stateB["lots"].dump();
    EXPECT_EQ(stateB["products"]["rice"]["stock"], 0.0);
    EXPECT_EQ(stateB["products"], a().send({{"do", "state"}})["products"]);
    // B took the removal as the server's, not as a change of its own to send back.
    EXPECT_EQ(stateB["unsynced"], 0);
}

// The shop's one series: "INV/26-27/0001" and on, every number once and none left out.
void expectOneSeries(const std::vector<std::string>& numbers) {
    std::set<std::int64_t> sequences;
    std::set<std::string> years;
    for (const std::string& number : numbers) {
        const QStringList parts = QString::fromStdString(number).split(u'/');
        ASSERT_EQ(parts.size(), 3) << number;
        EXPECT_EQ(parts[0], "INV") << number;
        years.insert(parts[1].toStdString());
        EXPECT_TRUE(sequences.insert(parts[2].toLongLong()).second) << number << " twice";
    }
    EXPECT_EQ(years.size(), 1u);
    EXPECT_EQ(sequences.size(), numbers.size());
    if (!sequences.empty()) {
        EXPECT_EQ(*sequences.rbegin(), static_cast<std::int64_t>(numbers.size()));
    }
}

std::vector<std::string> billNumbersOf(const Json& state) {
    std::vector<std::string> numbers;
    for (const Json& bill : state["bills"]) numbers.push_back(bill["bill_no"].get<std::string>());
    return numbers;
}

TEST_P(TwoCountersTest, BillsMadeWhileTheServerWasDownReachItWithinAMinuteAndAHalfOfItsReturnInTheOneSeries) {
    a().send({{"do", "product"}, {"id", "tea"}, {"name", "Tea"}, {"price", 10.0}, {"stock", 50.0}});
    a().sync();
    b().sync();
    std::set<std::string> sold;
    sold.insert(a().send({{"do", "sale"}, {"items", {{{"id", "tea"}, {"qty", 1.0}}}}})["id"].get<std::string>());
    a().send({{"do", "rhythm"}});
    b().send({{"do", "rhythm"}});

    const int port = stopServer();
    for (int sale = 0; sale < 3; ++sale)
        for (Counter* counter : {&a(), &b()}) {
            const Json bill = counter->send({{"do", "sale"}, {"items", {{{"id", "tea"}, {"qty", 1.0}}}}});
            EXPECT_TRUE(SyncIds::isProvisional(QString::fromStdString(bill["bill_no"].get<std::string>()))) << bill.dump();
            sold.insert(bill["id"].get<std::string>());
        }
    // Five minutes without the server: every try failed, and the pause before the next has grown
    // to its longest.
    a().pass(300'000);
    b().pass(300'000);
    ASSERT_GT(a().state()["unsynced"], 0);
    ASSERT_GT(b().state()["unsynced"], 0);

    startServer(port);
    a().pass(90'000);
    b().pass(90'000);
    const Json aBack = a().state();
    const Json bBack = b().state();
    EXPECT_EQ(aBack["unsynced"], 0) << "A's bills still wait a minute and a half after the server came back";
    EXPECT_EQ(bBack["unsynced"], 0) << "B's bills still wait a minute and a half after the server came back";
    EXPECT_EQ(aBack["last_error"], "");
    EXPECT_EQ(bBack["last_error"], "");

    // A's next pull brings B's bills.
    a().pass(20'000);
    const Json stateA = a().state();
    const Json stateB = b().state();
    EXPECT_EQ(billIdsOf(stateA), sold);
    EXPECT_EQ(billIdsOf(stateB), sold);
    EXPECT_EQ(stateA["bills"].size(), sold.size());
    EXPECT_EQ(stateB["bills"].size(), sold.size());
    expectOneSeries(billNumbersOf(stateA));
    std::vector<std::string> numbersA = billNumbersOf(stateA);
    std::vector<std::string> numbersB = billNumbersOf(stateB);
    std::ranges::sort(numbersA);
    std::ranges::sort(numbersB);
    EXPECT_EQ(numbersA, numbersB);
    // The counters online draw their next numbers from the same series.
    const Json next = a().send({{"do", "sale"}, {"items", {{{"id", "tea"}, {"qty", 1.0}}}}});
    numbersA.push_back(next["bill_no"].get<std::string>());
    expectOneSeries(numbersA);
}

TEST_P(TwoCountersTest, TheShopRecordEditedOnBothCountersKeepsTheCopyThatCameFirstAndTheOtherSaysSo) {
    a().send({{"do", "shop"}, {"name", "Chai Point"}, {"footer", "Thank you"}});
    a().sync();
    b().sync();
    ASSERT_EQ(b().state()["shop"]["name"], "Chai Point");

    a().send({{"do", "shop"}, {"footer", "Visit again"}});
    b().send({{"do", "shop"}, {"footer", "See you soon"}});
    EXPECT_EQ(a().sync()["message"], "Synced");
    EXPECT_EQ(b().sync()["message"], "Another device saved Chai Point. That copy was kept.");
    a().sync();
    b().sync();

    const Json stateA = a().state();
    const Json stateB = b().state();
    EXPECT_EQ(stateA["shop"]["footer"], "Visit again");
    EXPECT_EQ(stateB["shop"], stateA["shop"]);
    EXPECT_EQ(stateA["unsynced"], 0);
    EXPECT_EQ(stateB["unsynced"], 0);
}

TEST_P(TwoCountersTest, WhatACounterPulledIsNeverPushedBack) {
    a().sync();
    b().sync();
    for (const char* id : {"tea", "sugar", "rice", "salt", "milk"})
        a().send({{"do", "product"}, {"id", id}, {"name", id}, {"price", 10.0}, {"stock", 5.0}});
    a().sync();
    b().sync();
    ASSERT_EQ(b().state()["products"].size(), 5u);

    const std::int64_t before = pushesReceived();
    b().sync();
    EXPECT_EQ(pushesReceived(), before) << "B sent back what it had pulled";
    EXPECT_EQ(b().state()["unsynced"], 0);
}

// Every record the server holds for the shop, as entity|id, with its version.
std::map<std::string, std::int64_t> versionsOf(const server::testing::TestDatabase& serverDatabase) {
    server::Database database(serverDatabase.url(), 1);
    std::map<std::string, std::int64_t> versions;
    database.read([&](server::SqlConnection& sql) {
        const auto rows = sql.exec("SELECT entity, id, version FROM records");
        for (std::size_t row = 0; row < rows.size(); ++row)
            versions[rows.at(row).text(0) + "|" + rows.at(row).text(1)] = rows.at(row).integer(2);
    });
    return versions;
}

TEST_P(TwoCountersTest, ACounterThatSignsInAndRestoresTheShopSendsBackNothingButWhatItChangesAfterwards) {
    a().send({{"do", "product"}, {"id", "tea"}, {"name", "Tea"}, {"price", 10.0}, {"stock", 20.0}});
    a().send({{"do", "product"}, {"id", "milk"}, {"name", "Milk"}, {"price", 30.0}, {"stock", 5.0}});
    a().send({{"do", "shop"}, {"name", "Sharma Kirana"}, {"footer", "Thank you"}});
    a().send({{"do", "sale"}, {"items", {{{"id", "tea"}, {"qty", 2.0}}}}});
    a().sync();
    std::map<std::string, std::int64_t> expected = versionsOf(m_serverDatabase);
    ASSERT_TRUE(expected.contains("product|tea") && expected.contains("shop|main")) << expected.size();

    // Counters sign in as a user does, each entering the sign-in's shop: one takes the shop with
    // the start-up's sync, the other with the quick pull of the other counters' changes that the
    // window runs, and then syncs.
    struct Route {
        const char* name;
        bool startup;
    };
    for (const Route route : {Route{"counter-c", true}, Route{"counter-d", false}}) {
        SCOPED_TRACE(route.name);
        Counter& counter = signIn(route.name);
        const LoginResult login = test::finish(AuthApi(HttpClient()).login(
            QString::fromStdString(m_login.first), QString::fromStdString(m_login.second)));
        Json enter{{"do", "enter"}, {"startup", route.startup}};
        if (login.shop) enter["shop"] = *login.shop;
        EXPECT_TRUE(counter.send(enter)["ok"]);
        if (!route.startup) counter.send({{"do", "peers"}});
        ASSERT_EQ(counter.state()["products"].size(), 2u);
        EXPECT_EQ(counter.state()["bills"].size(), 1u);
        counter.sync();
        EXPECT_EQ(versionsOf(m_serverDatabase), expected) << "the counter sent back what it restored";
        EXPECT_EQ(counter.state()["unsynced"], 0);

        // A change made there afterwards goes, and only it.
        counter.send({{"do", "price"}, {"id", "tea"}, {"price", route.startup ? 12.0 : 13.0}});
        counter.sync();
        ++expected["product|tea"];
        EXPECT_EQ(versionsOf(m_serverDatabase), expected);
        a().sync();
        EXPECT_EQ(a().state()["products"]["tea"]["price"], route.startup ? 12.0 : 13.0);
    }
}

// What a counter holds of the records a user can delete.
Json deletableOf(const Json& state) {
    return {{"payments", state["payments"]}, {"dues", state["dues"]}, {"expenses", state["expenses"]},
            {"suppliers", state["suppliers"]}, {"products", state["products"]}};
}

TEST_P(TwoCountersTest, RecordsDeletedOnOneCounterAreGoneOnEveryOtherAndNoPullOrPushBringsThemBack) {
    a().send({{"do", "product"}, {"id", "tea"}, {"name", "Tea"}, {"price", 10.0}, {"stock", 20.0}});
    a().send({{"do", "product"}, {"id", "milk"}, {"name", "Milk"}, {"price", 30.0}, {"stock", 5.0}});
    a().send({{"do", "customer"}, {"id", "ravi"}, {"name", "Ravi"}, {"mobile", "9876543210"}, {"due", 500.0}});
    const std::string payment =
        a().send({{"do", "collect"}, {"customer", "ravi"}, {"mobile", "9876543210"}, {"amount", 250.0}})["id"];
    a().send({{"do", "expense"}, {"id", "rent"}, {"title", "Rent"}, {"amount", 900.0}});
    a().send({{"do", "supplier"}, {"id", "dairy"}, {"name", "Dairy"}});
    a().sync();
    b().sync();
    ASSERT_EQ(b().state()["payments"].size(), 1u);

    // B is offline while A deletes them all; the server is stopped and started in between.
    b().send({{"do", "offline"}});
    for (const auto& [kind, id] : {std::pair<const char*, std::string>{"payment", payment},
                                   {"expense", "rent"}, {"supplier", "dairy"}, {"product", "milk"}})
        a().send({{"do", "delete"}, {"kind", kind}, {"id", id}});
    a().sync();
    const Json kept = deletableOf(a().state());
    ASSERT_TRUE(kept["payments"].empty());
    ASSERT_EQ(kept["dues"]["ravi"], 500.0);
    startServer(stopServer());

    // B, killed and back, still holds them all and pushes in full before it pulls.
    b().kill();
    b().start();
    b().send({{"do", "online"}});
    b().sync();
    a().sync();
    b().sync();
    EXPECT_EQ(deletableOf(b().state()), kept) << "a deletion of A's did not reach B";
    EXPECT_EQ(deletableOf(a().state()), kept) << "B brought back what A deleted";

    // A counter signed in afterwards starts from the server's copy: none of them there either.
    Counter& c = signIn("counter-c");
    c.sync();
    EXPECT_EQ(deletableOf(c.state()), kept);
    EXPECT_EQ(c.state()["unsynced"], 0);
}

TEST_P(TwoCountersTest, ACounterSignedInLaterStartsWithTheShopsSettingsAndAChangeReachesEveryCounter) {
    a().send({{"do", "product"}, {"id", "tea"}, {"name", "Tea"}, {"price", 10.0}, {"stock", 20.0}});
    a().send({{"do", "settings"}, {"gst", true}, {"inclusive", true}, {"round_off", true}, {"stock", true},
              {"print_after_save", false}});
    const Json shops = a().state()["settings"];
    ASSERT_EQ(shops, (Json{{"gst", true}, {"inclusive", true}, {"round_off", true}, {"stock", true},
                           {"print_after_save", false}}));
    a().sync();
    b().sync();
    // Whether this computer prints after a save is its own: B keeps its own choice.
    Json shared = shops;
    shared["print_after_save"] = true;
    EXPECT_EQ(b().state()["settings"], shared);

    Counter& c = signIn("counter-c");
    c.sync();
    EXPECT_EQ(c.state()["settings"], shared) << "a new counter did not take the shop's settings";

    // B turns round-off off; its push carries it to the others, and no pull turns it back.
    b().send({{"do", "settings"}, {"round_off", false}});
    b().sync();
    a().sync();
    c.sync();
    b().sync();
    for (Counter* counter : {&a(), &b(), &c}) EXPECT_FALSE(counter->state()["settings"]["round_off"]);
    EXPECT_TRUE(a().state()["settings"]["gst"]);
    EXPECT_FALSE(a().state()["settings"]["print_after_save"]);
    EXPECT_EQ(b().state()["unsynced"], 0);
}

std::vector<std::string> noticesOf(const Json& state) {
    std::vector<std::string> bodies;
    for (const Json& notice : state["inbox"])
        if (notice["title"] == "Your change was not kept") bodies.push_back(notice["body"].get<std::string>());
    return bodies;
}

TEST_P(TwoCountersTest, AnEditMadeOfflineIsNeverTakenByAPullAndTheCounterWhoseCopyLostSaysWhichValue) {
    a().send({{"do", "product"}, {"id", "tea"}, {"name", "Tea"}, {"price", 10.0}, {"stock", 20.0}});
    a().send({{"do", "expense"}, {"id", "rent"}, {"title", "Rent"}, {"amount", 900.0}});
    a().sync();
    b().sync();

    // B changes both while offline; A changes them after B did, and its changes reach the server.
    b().send({{"do", "offline"}});
    b().send({{"do", "price"}, {"id", "tea"}, {"price", 12.0}});
    b().send({{"do", "expense"}, {"id", "rent"}, {"title", "Rent"}, {"amount", 950.0}});
    a().send({{"do", "price"}, {"id", "tea"}, {"price", 11.0}});
    a().send({{"do", "expense"}, {"id", "rent"}, {"title", "Rent"}, {"amount", 1000.0}});
    a().sync();

    // Back online, B's quick pull of the others' changes comes before its push: it keeps B's own.
    b().send({{"do", "online"}});
    b().send({{"do", "peers"}});
    const Json pulled = b().state();
    EXPECT_EQ(pulled["products"]["tea"]["price"], 12.0) << "a pull took B's unsent price";
    EXPECT_EQ(pulled["expenses"]["rent"], 950.0) << "a pull took B's unsent expense";
    EXPECT_TRUE(noticesOf(pulled).empty());

    // The push takes them to the server, which keeps the copies it has; B says so at once.
    b().sync();
    const Json told = b().state();
    const std::vector<std::string> notices = noticesOf(told);
    EXPECT_NE(std::ranges::find(notices, "Tea: your price 12.0 was not kept. Another device saved 11.0."), notices.end())
        << Json(notices).dump();
    EXPECT_NE(std::ranges::find(notices, "Rent: your amount 950.0 was not kept. Another device saved 1000.0."),
              notices.end())
        << Json(notices).dump();
    EXPECT_EQ(told["products"]["tea"]["price"], 11.0);
    EXPECT_EQ(told["expenses"]["rent"], 1000.0);

    a().sync();
    const Json stateA = a().state();
    EXPECT_EQ(stateA["products"], told["products"]);
    EXPECT_EQ(stateA["expenses"], told["expenses"]);
    EXPECT_TRUE(noticesOf(stateA).empty()) << "A's copies were kept: it has nothing to tell";
}

// A table's order, sent to the kitchen from `counter`: the token it was given, checked against
// the one its printed ticket carries.
std::string sendKot(Counter& counter, int table) {
    const Json sent = counter.send({{"do", "kot"}, {"table", "tbl_" + std::to_string(table)}, {"item", "tea"}});
    EXPECT_EQ(sent.value("printed_token", ""), sent.value("token", "?")) << sent.dump();
    return sent.value("token", "");
}

// Each table order's token, by session id, as a counter holds it.
std::map<std::string, std::string> tokensOf(const Json& state) {
    return state["tokens"].get<std::map<std::string, std::string>>();
}

TEST_P(TwoCountersTest, NoTwoOrdersOfTheShopShowTheSameTokenAndACounterSignedInLaterAgreesOnEach) {
    a().send({{"do", "product"}, {"id", "tea"}, {"name", "Tea"}, {"price", 20.0}, {"stock", 100.0}});
    a().send({{"do", "settings"}, {"token", true}});
    a().sync();
    b().sync();

    // Both counters online: their tables' tokens follow the shop's one series.
    std::vector<std::string> online;
    for (int table = 1; table <= 6; ++table) online.push_back(sendKot(table % 2 ? a() : b(), table));
    EXPECT_EQ(online, (std::vector<std::string>{"001", "002", "003", "004", "005", "006"}));
    EXPECT_EQ(sendKot(a(), 1), "001") << "a second ticket of an order took another token";

    // B's network goes: its tokens carry its mark, which no token of A's or of the series has.
    b().send({{"do", "offline"}});
    const std::string offline = sendKot(b(), 7);
    const QRegularExpression marked(QStringLiteral("^[A-Z0-9]{4}-001$"));
    EXPECT_TRUE(marked.match(QString::fromStdString(offline)).hasMatch()) << offline;
    EXPECT_EQ(sendKot(a(), 8), "007");
    // The server's own restart keeps its series.
    startServer(stopServer());
    EXPECT_EQ(sendKot(a(), 9), "008");

    b().send({{"do", "online"}});
    b().sync();
    a().sync();
    b().sync();
    Counter& c = signIn("counter-c");
    c.sync();
    for (Counter* counter : {&a(), &b(), &c}) counter->send({{"do", "floor"}});

    // Every order keeps the token it was given, and every counter holds the same one for it.
    const std::map<std::string, std::string> tokens = tokensOf(a().state());
    EXPECT_EQ(tokensOf(b().state()), tokens);
    EXPECT_EQ(tokensOf(c.state()), tokens);
    std::set<std::string> seen;
    for (const auto& [session, token] : tokens) EXPECT_TRUE(seen.insert(token).second) << token << " twice";
    std::set<std::string> given(online.begin(), online.end());
    given.insert({offline, "007", "008"});
    EXPECT_EQ(seen, given);
}

// Each database a suite of its own, so that the two run side by side.
INSTANTIATE_TEST_SUITE_P(SQLite, TwoCountersTest, ::testing::Values(Backend::sqlite));
INSTANTIATE_TEST_SUITE_P(PostgreSQL, TwoCountersTest, ::testing::Values(Backend::postgres));

}  // namespace
}  // namespace morvane

// The program's own clients of the back office's smaller services, each against morvane-server
// in a process of its own on SQLite and on a PostgreSQL of the test's own: order tokens, guests'
// QR orders, the print relay, WhatsApp bills, push tokens and the deletion of a shop. Each call
// goes out as the program sends it and is read back as the program reads it, and what one shop
// does never reaches another's.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/auth/auth_api.h"
#include "core/auth/auth_session.h"
#include "core/auth/trial_api.h"
#include "core/business/public_menu_link.h"
#include "core/data/stowbox_database.h"
#include "core/printer/relay/print_relay_api.h"
#include "core/whatsapp/whatsapp_bill_exception.h"
#include "core/whatsapp/whatsapp_bill_sender.h"
#include "features/restaurant/data/qr_order_api.h"
#include "features/restaurant/data/token_number_api.h"
#include "server/process/process_calls.h"
#include "server/storage/database.h"
#include "server/testing/server_process.h"
#include "tests/support/account_call_test.h"
#include "tests/support/demo_back_office/guest_orders_expected.h"
#include "tests/support/started_task.h"
#include "tests/support/sync_test_shop.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using server::testing::Backend;
using test::finish;
using test::Refusal;
using test::refusalOf;

// Each test runs against a server process with a database of its own, once for each backend. The
// clients are built without an address and find the server through MORVANE_SERVER_URL, so that
// variable has to be set before a test makes its first call. Tests look at the results through the
// clients, through the lines the server prints and through direct queries of its database.
class ProgramClientsOnServerTest : public ::testing::TestWithParam<Backend> {
protected:
    // The variable's earlier value is saved here, before the first start overwrites it.
    ProgramClientsOnServerTest() : m_serverDatabase(GetParam()), m_previousServerUrl(qgetenv("MORVANE_SERVER_URL")) {
        startServer(0);
        // The server tells this account's name and password when it first starts on an empty
        // database, so they are kept for later sign-ins, also after a restart.
        m_login = m_server->passwordSignIn();
        token = signInByPassword();
    }
    // The variable belongs to the whole test process, so it is put back for the tests that follow.
    ~ProgramClientsOnServerTest() override { qputenv("MORVANE_SERVER_URL", m_previousServerUrl); }

    // The server's program on `port` (0: one the system picks) over the database its earlier
    // runs left; the program's calls go to it.
    void startServer(int port) {
        // The assignment creates the new process before it destroys an old one, so a restart on
        // the same port has to end the old one beforehand.
        m_server = std::make_unique<server::testing::ServerProcess>(std::vector<std::string>{
            server::testing::databaseArgument(m_serverDatabase), "--port=" + std::to_string(port)});
        qputenv("MORVANE_SERVER_URL", QByteArray::fromStdString(m_server->url()));
    }
    // Killed as by a power cut, and started again on its port and database.
    void restartServer() {
        // The port is read while the process object still exists. Keeping the port means that
        // addresses handed out earlier, such as the menu link, still work.
        const int port = m_server->port();
        m_server.reset();
        startServer(port);
    }
    // Each call opens another session of the same shop, which is how the tests get a second
    // counter or a waiter.
    QString signInByPassword() {
        return finish(AuthApi().login(QString::fromStdString(m_login.first), QString::fromStdString(m_login.second))).token;
    }
    // Another shop, signed up by OTP from `national` and named; its owner's session token.
    QString signUpShop(const QString& national, const QString& name) {
        // Follows the program's own order: ask for a code, activate with the code the server
        // printed, then name the shop.
        const TrialApi trial;
        finish(trial.startOtp(QStringLiteral("91"), national));
        const ActivationResult made =
            finish(trial.activate(QStringLiteral("91"), national, otpSaidFor(national), {.authOnly = true}));
        // The profile call takes no token, so it relies on the saved session. That session remains
        // the new shop's afterwards, which is why the tests pass their tokens explicitly.
        AuthSession::instance().save(made.token, made.user);
        finish(trial.completeProfile(QStringLiteral("restaurant"), name));
        return made.token;
    }
    // The code the server said it would send to +91 `national`.
    QString otpSaidFor(const QString& national, const char* what = "OTP for +91 ") {
        // Returns what follows the prefix on the server's line: "OTP for +91 9123456780: 123456"
        // would give "123456".
        return QString::fromStdString(m_server->lineStartingWith(what + national.toStdString() + ": "));
    }
    std::int64_t countOf(const std::string& query) const {
        // Opens its own connection beside the running server, so it sees what the server has
        // committed. The query must give a row whose first column is an integer, as a COUNT does.
        server::Database database(m_serverDatabase.url(), 1);
        std::int64_t count = 0;
        database.read([&](server::SqlConnection& sql) { count = sql.exec(query).at(0).integer(0); });
        return count;
    }

    test::SyncTestShop shop;  // the counter's database and sync, first: everything below stands on it
    // Declared before the server process, so the process has ended by the time its database is
    // taken away.
    server::testing::TestDatabase m_serverDatabase;
    QByteArray m_previousServerUrl;
    std::unique_ptr<server::testing::ServerProcess> m_server;
    std::pair<std::string, std::string> m_login;  // the password account's, as the first start told it
    QString token;                                // a session of the password account's shop
};

// ---- order tokens ----------------------------------------------------------------------------

// The business day the server takes for today: its own day in India.
QString todayInIndia() {
    // The offset is 19,800 seconds, or 5 hours 30 minutes. At 19:00 UTC it is already 00:30 of the
    // next day in India, so the plain UTC date would be a day behind.
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(5 * 3600 + 1800)).date().toString(QStringLiteral("yyyyMMdd"));
}

// Gives -1 when the server hands out no number. The default day is worked out anew at each call
// that leaves it out.
int nextToken(const QString& session, const QString& day = todayInIndia(), TokenNumberOptions options = {}) {
    return finish(TokenNumberApi().next(session, day, options)).value_or(-1);
}

TEST_P(ProgramClientsOnServerTest, EveryCounterOfAShopDrawsTokensFromOneSeriesThatOutlivesARestart) {
    const QString other = signInByPassword();
    EXPECT_EQ(nextToken(token), 1);
    EXPECT_EQ(nextToken(other), 2);

    // Calls in flight together each get a number of their own.
    std::vector<std::unique_ptr<test::StartedTask<std::optional<int>>>> calls;
    // The calls are all started before the first result is read, so they overlap. Even turns use
    // one counter's session and odd turns the other's.
    for (int i = 0; i < 8; ++i)
        calls.push_back(std::make_unique<test::StartedTask<std::optional<int>>>(
            TokenNumberApi().next(i % 2 ? token : other, todayInIndia(), TokenNumberOptions{})));
    // Order does not matter in a set, but a number given twice would leave fewer than eight
    // entries and a failed call would add -1.
    std::set<int> numbers;
    for (auto& call : calls) numbers.insert(call->result().value_or(-1));
    EXPECT_EQ(numbers, (std::set<int>{3, 4, 5, 6, 7, 8, 9, 10}));

    restartServer();
    EXPECT_EQ(nextToken(other), 11) << "the series did not outlive the restart";
    // A counter whose clock runs years ahead draws from today's series and moves no day.
    EXPECT_EQ(nextToken(token, QStringLiteral("21000101")), 12);
    // Had the year 2100 opened a series of its own, the call before would not have given 12, nor
    // this one 13.
    EXPECT_EQ(nextToken(other), 13);

    // The series stands at 13, below this start, so the next number jumps to 50 and the one after
    // it is 51.
    const TokenNumberOptions shop{.startNumber = 50, .digits = 2, .dailyReset = false};
    EXPECT_EQ(nextToken(token, todayInIndia(), shop), 50) << "below the start of the shop's rules";

    const QString otherShop = signUpShop(QStringLiteral("9123456780"), QStringLiteral("Anand Cafe"));
    EXPECT_EQ(nextToken(otherShop), 1) << "a shop of its own starts its own series";
    // The other shop's draw in between did not move this series.
    EXPECT_EQ(nextToken(token, todayInIndia(), shop), 51);
    EXPECT_EQ(nextToken(QStringLiteral("not-a-session")), -1);
}

// ---- QR orders -------------------------------------------------------------------------------

struct GuestForm {
    // The defaults are Asha's order of two teas at table 5, so a test names only what differs. A
    // dish's field is "qty:" and the product's id, and its value the quantity.
    QString table = QStringLiteral("5");
    QString name = QStringLiteral("Asha");
    QString mobile = QStringLiteral("+91 98765 43210");
    QList<std::pair<QString, QString>> dishes{{QStringLiteral("qty:tea"), QStringLiteral("2")}};
};

// Sends the form as a guest does, without a session token; the menu's path alone says which shop
// it is for.
HttpResponse placeOrder(const QString& path, const GuestForm& form) {
    MultipartBody body{.texts = {{"table", form.table}, {"name", form.name}, {"mobile", form.mobile}}, .files = {}};
    for (const auto& [name, value] : form.dishes) body.texts.append({name, value});
    return finish(HttpClient().send({.method = "POST", .path = path, .timeout = std::chrono::seconds(10), .body = body}));
}

QrOrderApi ordersOf(const QString& session) {
    // The session is captured by value, because the returned client outlives the argument.
    return QrOrderApi({.token = [session] { return std::optional<QString>(session); }});
}

TEST_P(ProgramClientsOnServerTest, AGuestsOrdersFromTheLinkThePullCarriedAreReadChangedAndBilledByTheCounter) {
    shop.storeProduct({.id = "tea", .name = "Masala Chai", .price = 20});
    shop.storeProduct({.id = "dosa", .name = "Dosa <Special>", .price = 90.5});
    shop.storeProduct({.id = "old", .name = "Old Thali", .price = 150, .isActive = false});
    // The push comes first so that the server has the dishes to put on the menu; the pull then
    // brings back the menu's link.
    ASSERT_TRUE(finish(shop.exchange.push(token, true)).ok);
    ASSERT_TRUE(finish(shop.exchange.pull(token, {.sinceMsOverride = 0})).ok);
    const PublicMenuLink link(StowboxDatabase::settingsBox());
    ASSERT_TRUE(link.hasLink());
    const QUrl menu(link.url());
    EXPECT_EQ(menu.port(), m_server->port()) << link.url().toStdString();
    // The client adds the server's address itself, so only the path is passed on.
    const QString path = menu.path();

    const HttpResponse page = finish(HttpClient().send({.path = path, .timeout = std::chrono::seconds(10)}));
    ASSERT_EQ(page.status, 200);
    const QString html = QString::fromUtf8(page.body);
    EXPECT_TRUE(html.contains(QLatin1String("Masala Chai")));
    // The product's name has angle brackets, so finding them escaped shows that the page does not
    // take a name as markup.
    EXPECT_TRUE(html.contains(QLatin1String("Dosa &lt;Special&gt;")));
    EXPECT_FALSE(html.contains(QLatin1String("Old Thali")));

    // The first order is two teas, 2 x 20 = 40, and the second one dosa at 90.5. Ravi's comes from
    // another mobile but for the same table, so it joins Asha's visit and marks it as mismatched,
    // while table 7 gets a visit of its own.
    ASSERT_EQ(placeOrder(path, {}).status, 200);
    ASSERT_EQ(placeOrder(path, {.dishes = {{"qty:dosa", "1"}}}).status, 200);
    ASSERT_EQ(placeOrder(path, {.name = "Ravi", .mobile = "09123456789"}).status, 200);
    ASSERT_EQ(placeOrder(path, {.table = "7", .name = "", .mobile = "9988776655"}).status, 200);
    EXPECT_EQ(placeOrder(path, {.dishes = {{"qty:old", "1"}}}).status, 400) << "a dish off the menu";

    const QrOrderApi api = ordersOf(token);
    QList<QrOrder> orders = finish(api.list());
    test::expectTheGuestsFourOrders(orders);
    // A failed ASSERT in the helper leaves only the helper. Without this line the test would go on
    // and index a list that may be too short.
    if (HasFatalFailure()) return;
    // A copy, as the list is replaced several times below while the first order's id and visit are
    // still needed.
    const QrOrder first = orders[3];  // newest first

    // Another shop's counter sees none of them and changes none.
    const QString otherShop = signUpShop(QStringLiteral("9123456781"), QStringLiteral("Anand Cafe"));
    EXPECT_TRUE(finish(ordersOf(otherShop).list()).isEmpty());
    EXPECT_FALSE(finish(ordersOf(otherShop).setStatus(first.id, "accepted")));

    EXPECT_TRUE(finish(api.setStatus(first.id, "accepted")));
    EXPECT_FALSE(finish(api.setStatus(first.id, "cooking"))) << "a status the counters do not know";
    EXPECT_TRUE(finish(api.setPaid(orders[0].id, true)));
    restartServer();
    orders = finish(api.list());
    ASSERT_EQ(orders.size(), 4);
    EXPECT_EQ(orders[3].status, "accepted");
    EXPECT_TRUE(orders[0].paid);

    // Bills two of the visit's three orders. The whole visit closes, but only the two named become
    // "done"; Ravi's stays "new".
    EXPECT_TRUE(finish(api.closeSession("INV/26-27/0007", {orders[3].id, orders[2].id}, first.sessionId)));
    // Clears table 7's visit without a bill, so the visit closes while its order keeps its status.
    EXPECT_TRUE(finish(api.resetSession(orders[0].sessionId)));
    orders = finish(api.list());
    ASSERT_EQ(orders.size(), 4);
    EXPECT_EQ(orders[3].status, "done");
    EXPECT_EQ(orders[2].status, "done");
    EXPECT_EQ(orders[1].status, "new") << "not on the bill";
    EXPECT_EQ(orders[3].sessionStatus, "CLOSED");
    EXPECT_EQ(orders[0].sessionStatus, "CLOSED");
    EXPECT_EQ(orders[0].status, "new") << "clearing a visit bills nothing";

    // The closed visit's table starts a new one.
    ASSERT_EQ(placeOrder(path, {}).status, 200);
    const QrOrder again = finish(api.list()).value(0);
    EXPECT_NE(again.sessionId, first.sessionId);
    EXPECT_NE(again.sessionNo, first.sessionNo);

    // A staff ring about a kitchen ticket is taken, and a signed-out counter reads nothing.
    finish(api.ringStaff(QStringLiteral("kot_new"), QStringLiteral("T5"), 3));
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM staff_rings"), 1);
    EXPECT_TRUE(finish(ordersOf(QStringLiteral("not-a-session")).list()).isEmpty());
}

// ---- print relay -----------------------------------------------------------------------------

PrintRelayApi relayOf(const QString& session, StaffRole role) {
    return PrintRelayApi({.token = [session] { return std::optional(session); }, .role = [role] { return std::optional(role); }});
}

Bill relayedBill(const char* number) {
    // Everything in the bill follows from its number, so two calls with the same number give equal
    // bills, as a resend would.
    Bill bill;
    bill.id = QStringLiteral("id-") + QString::fromLatin1(number);
    bill.billNo = QString::fromLatin1(number);
    bill.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    return bill;
}

TEST_P(ProgramClientsOnServerTest, AWaitersBillAndTicketWaitForTheOwnersCounterUntilAcknowledgedAndNoOtherShopSeesThem) {
    // A second session of the same shop, so the waiter sends with one token and the owner's
    // counter collects with another.
    const QString waiter = signInByPassword();
    const PrintJobResult sent =
        finish(relayOf(waiter, StaffRole::waiter).sendBill(relayedBill("W-1"), Shop{.name = "Ganesh"}, "customer", {}));
    ASSERT_TRUE(sent.succeeded()) << sent.message.toStdString();
    // Sent again after a lost reply: the same job.
    EXPECT_EQ(finish(relayOf(waiter, StaffRole::waiter).sendBill(relayedBill("W-1"), {}, "customer", {})).jobId, sent.jobId);
    KitchenTicketRequest ticket{.tableLabel = "T2", .waiterName = "Ravi", .dedupeKey = QStringLiteral("kot-T2-1")};
    const PrintJobResult kot = finish(relayOf(waiter, StaffRole::waiter).sendKot(ticket));
    ASSERT_TRUE(kot.succeeded()) << kot.message.toStdString();
    EXPECT_NE(kot.jobId, sent.jobId);

    const QString otherShop = signUpShop(QStringLiteral("9123456782"), QStringLiteral("Anand Cafe"));
    EXPECT_TRUE(finish(relayOf(otherShop, StaffRole::owner).pending()).empty());

    restartServer();
    const std::vector<Json> jobs = finish(relayOf(token, StaffRole::owner).pending());
    // Two jobs from three sends, as the repeated bill added none; they come in the order they were
    // sent.
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0]["kind"], "bill");
    EXPECT_EQ(jobs[0]["payload"]["bill"]["billNo"], "W-1");
    // The resend carried an empty shop, so this name shows that the job kept the payload of the
    // first send.
    EXPECT_EQ(jobs[0]["payload"]["shop"]["name"], "Ganesh");
    EXPECT_EQ(jobs[1]["kind"], "kot");
    EXPECT_EQ(jobs[1]["payload"]["tableLabel"], "T2");

    // Another shop's acknowledgement drops nothing of this one's.
    finish(relayOf(otherShop, StaffRole::owner).ack(jobs[0]["id"].get<std::int64_t>()));
    EXPECT_EQ(finish(relayOf(token, StaffRole::owner).pending()).size(), 2u);
    finish(relayOf(token, StaffRole::owner).ack(jobs[0]["id"].get<std::int64_t>()));
    const std::vector<Json> left = finish(relayOf(token, StaffRole::owner).pending());
    // Acknowledging the bill removed that one job and left the kitchen ticket waiting.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["kind"], "kot");

    // A job the server will not keep is refused in words the counter shows, under the server's code.
    const KitchenTicketRequest huge{.tableLabel = "T3", .waiterName = QString(3 * 1024 * 1024, u'x')};
    // The waiter's name alone is 3,145,728 characters, which makes the job larger than the server
    // accepts.
    const PrintJobResult refused = finish(relayOf(waiter, StaffRole::waiter).sendKot(huge));
    EXPECT_FALSE(refused.succeeded());
    EXPECT_EQ(refused.message.toStdString(), "The job is too large to print.");
    EXPECT_EQ(refused.code.value_or(QString()).toStdString(), "too_large");
    // The refused job was not queued: the earlier kitchen ticket is still the only one.
    EXPECT_EQ(finish(relayOf(token, StaffRole::owner).pending()).size(), 1u);

    EXPECT_FALSE(finish(relayOf(QStringLiteral("not-a-session"), StaffRole::waiter)
                            .sendBill(relayedBill("W-2"), {}, "customer", {}))
                     .succeeded());
}

// ---- WhatsApp bills and push tokens ----------------------------------------------------------

TEST_P(ProgramClientsOnServerTest, ACountersWhatsAppBillIsHandedOverAndNotedForASignedInCounterOnly) {
    test::needApplication();
    QTemporaryDir pictures;
    QString session = token;
    WhatsAppBillSender sender{{.http = HttpClient(),
                               .token = [&session] { return std::optional<QString>(session); },
                               .profile = shop.businessProfile,
                               .clock = shop.clock,
                               .imageFolder = pictures.filePath(QStringLiteral("bills"))}};
    // An empty result means the bill was taken; otherwise it is the text of the failure.
    const auto failureOf = [&sender](Bill bill) {
        try {
            finish(sender.send(std::move(bill), Shop{.name = "Ganesh Stores"}));
        } catch (const WhatsAppBillException& failure) {
            return failure.message();
        }
        return QString();
    };
    Bill bill;
    bill.id = "b-1";
    bill.billNo = "INV/26-27/0001";
    bill.items.append(BillLineItem{.name = "Tea", .price = 20, .quantity = 3, .unit = "pcs"});
    bill.subtotal = bill.total = bill.cashAmount = 60;
    bill.customerName = "Asha";
    bill.customerMobile = "98765 43210";

    EXPECT_EQ(failureOf(bill), "");
    // The number appears without the space it has on the bill, and the amount 60 with two
    // decimals. The rest of the line is compared with what the server says when no sender is set
    // up.
    EXPECT_EQ(m_server->lineStartingWith("WhatsApp bill INV/26-27/0001 (Rs. 60.00) for 9876543210: "),
              "noted; no WhatsApp sender is set up, so no message is delivered.");
    // All the columns are matched in one query, so a single wrong value gives 0 instead of 1.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM whatsapp_bills WHERE invoice_no = 'INV/26-27/0001' AND phone = '9876543210' "
                      "AND amount = '60.00' AND customer_name = 'Asha' AND shop_name = 'Ganesh Stores' AND image_bytes > 1000"),
              1);

    session = QStringLiteral("not-a-session");
    EXPECT_FALSE(failureOf(bill).isEmpty());
    // Counts every row, so it also shows that the refused bill left none.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM whatsapp_bills"), 1);
}

TEST_P(ProgramClientsOnServerTest, ACountersPushTokenIsKeptForItsSessionOnly) {
    EXPECT_TRUE(finish(AuthApi().registerFcmToken(QStringLiteral("push-token-A"), token)));
    EXPECT_TRUE(finish(AuthApi().registerFcmToken(QStringLiteral("push-token-B"), token))) << "a new token replaces the old";
    EXPECT_FALSE(finish(AuthApi().registerFcmToken(QStringLiteral("push-token-C"), QStringLiteral("not-a-session"))));
    // Three registrations leave one row: B took the place of A under the same session, and C had
    // no valid session to belong to.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM push_tokens"), 1);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM push_tokens WHERE push_token = 'push-token-B'"), 1);
}

// ---- the deletion of a shop ------------------------------------------------------------------

TEST_P(ProgramClientsOnServerTest, AnOtpShopIsCountedConfirmedWithItsCodeAndErasedWhileAnotherShopStays) {
    // The password account's shop has the counter's products; the shop to delete a staff login.
    shop.storeProduct({.id = "tea", .name = "Masala Chai", .price = 20});
    shop.storeProduct({.id = "salt", .name = "Salt", .price = 28});
    ASSERT_TRUE(finish(shop.exchange.push(token, true)).ok);
    // This sign-up also accounts for the one device the preview counts, and the waiter created
    // next for the one staff login.
    const QString doomed = signUpShop(QStringLiteral("9876543210"), QStringLiteral("Sharma Kirana"));
    const AuthApi api;
    finish(api.createStaff(QStringLiteral("Ravi"), QStringLiteral("9876543212"), QStringLiteral("waiter"), doomed));

    const AccountDeletePreview preview = finish(api.accountDeletePreview(doomed));
    // The masked phone is copied from the answer itself, so this comparison covers the other
    // fields and the mask is checked on its own below.
    EXPECT_EQ(preview, (AccountDeletePreview{.shopName = "Sharma Kirana", .phoneMasked = preview.phoneMasked,
                                             .otpAvailable = true, .staff = 1, .devices = 1}));
    EXPECT_TRUE(preview.phoneMasked.endsWith(QLatin1String("10"))) << preview.phoneMasked.toStdString();
    // These are the middle digits of 9876543210; the mask may show the ending but not them.
    EXPECT_FALSE(preview.phoneMasked.contains(QLatin1String("765432")));

    const DeleteOtpResult sent = finish(api.requestAccountDeleteOtp(doomed));
    EXPECT_TRUE(sent.sent);
    const QString code = otpSaidFor(QStringLiteral("9876543210"), "Shop deletion OTP for +91 ");
    // Picks a code that cannot be the real one: if the server happened to send 000000, the test
    // uses 111111.
    const QString wrong = code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    // If the call were not refused, the empty Refusal would fail the comparison. The real code
    // still works after this wrong try.
    EXPECT_EQ(refusalOf(api.confirmAccountDelete(wrong, {}, doomed)).value_or(Refusal{}).code, "BAD_OTP");
    EXPECT_EQ(finish(api.confirmAccountDelete(code, {}, doomed)).status, "requested");

    // The counter's deletion page asks on until the erasure is done; the answer that says so is the
    // last its token gets.
    QString status;
    // Ten questions at most, so an erasure that never finishes fails the test instead of hanging
    // it. The loop stops at "completed" because the token is refused from then on.
    for (int question = 0; question < 10 && status != QLatin1String("completed"); ++question)
        status = finish(api.accountDeletePreview(doomed)).deletion.status;
    EXPECT_EQ(status, "completed");
    EXPECT_EQ(refusalOf(api.accountDeletePreview(doomed)).value_or(Refusal{}).status, 401);
    EXPECT_EQ(refusalOf(api.checkStatus(doomed)).value_or(Refusal{}).status, 401);

    // Looks for the owner's and the waiter's numbers anywhere in the column, so a stored country
    // code in front would not hide a row that was left behind.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM users WHERE mobile LIKE '%9876543212%' OR mobile LIKE '%9876543210%'"), 0);
    // The password account's shop is whole.
    EXPECT_EQ(finish(api.accountDeletePreview(token)).products, 2);
    // The query covers the whole database, and both rows are the products pushed for the password
    // account's shop.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM records WHERE entity = 'product'"), 2);
}

TEST_P(ProgramClientsOnServerTest, ThePasswordShopIsConfirmedWithItsPasswordAndErasedAcrossARestart) {
    shop.storeProduct({.id = "tea", .name = "Masala Chai", .price = 20});
    shop.storeProduct({.id = "salt", .name = "Salt", .price = 28}, 1'000);
    ASSERT_TRUE(finish(shop.exchange.push(token, true)).ok);
    const AuthApi api;
    finish(api.createStaff(QStringLiteral("Ravi"), QStringLiteral("9876543211"), QStringLiteral("cashier"), token));

    const AccountDeletePreview preview = finish(api.accountDeletePreview(token));
    EXPECT_EQ(preview.products, 2);
    EXPECT_EQ(preview.staff, 1);
    EXPECT_EQ(preview.devices, 1);
    // This account has no mobile to send a code to, so asking for one is refused with NO_MOBILE
    // and the password is what confirms the deletion.
    EXPECT_FALSE(preview.otpAvailable);
    EXPECT_EQ(refusalOf(api.requestAccountDeleteOtp(token)).value_or(Refusal{}).code, "NO_MOBILE");
    EXPECT_EQ(refusalOf(api.confirmAccountDelete({}, QStringLiteral("guess"), token)).value_or(Refusal{}).code, "BAD_PASSWORD");
    // No deletion has been requested yet, so there is nothing to retry and the server answers with
    // a conflict.
    EXPECT_EQ(refusalOf(api.retryAccountDelete(token)).value_or(Refusal{}).status, 409);
    EXPECT_EQ(finish(api.confirmAccountDelete({}, QString::fromStdString(m_login.second), token)).status, "requested");

    // The restart comes after the request was accepted, so the erasure can only be completed if
    // the request is kept in the database and not just in the process.
    restartServer();
    QString status;
    for (int question = 0; question < 10 && status != QLatin1String("completed"); ++question)
        status = finish(api.accountDeletePreview(token)).deletion.status;
    EXPECT_EQ(status, "completed");
    EXPECT_EQ(refusalOf(api.listStaff(token)).value_or(Refusal{}).status, 401);
    // No other shop was signed up in this test, so nothing at all may remain in either table.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM records"), 0);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM users"), 0);
}

// Runs each test above once for each backend and puts the backend's name into the test's name, so
// a failure shows which database it happened on.
INSTANTIATE_TEST_SUITE_P(Databases, ProgramClientsOnServerTest, ::testing::ValuesIn(server::testing::kBackends),
                         [](const ::testing::TestParamInfo<Backend>& info) { return server::testing::backendName(info.param); });

}  // namespace
}  // namespace morvane

// The demo server's deletion of a shop, called through the program's own account client: the
// shop's real counts, the OTP that only its console shows, the password of the password account,
// the status walking to "completed" across a restart, a failed erasure retried, and an account
// whose token is refused once its shop is gone.
#include "tests/support/demo_back_office/demo_account_deletion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "core/auth/auth_api.h"
#include "core/auth/auth_session.h"
#include "core/auth/trial_api.h"
#include "tests/support/account_call_test.h"
#include "tests/support/demo_back_office/demo_invoice_numbers.h"
#include "tests/support/demo_back_office/demo_json_file.h"
#include "tests/support/demo_back_office/demo_shop.h"
#include "tests/support/demo_back_office/demo_staff.h"
#include "tests/support/demo_back_office/demo_sync.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using test::finish;
using test::Refusal;
using test::refusalOf;

// Runs the real parts of the demo server against the program's clients. The parts are rebuilt by
// restart() over the same files, while `said`, `nowMs` and the folder live on in the fixture.
// `said` collects the console lines, which is where the tests get the one-time codes.
class DemoAccountDeletionTest : public test::AccountCallTest {
protected:
    // The first start takes the same path as a later restart, so the parts are wired in one place.
    DemoAccountDeletionTest() { restart(); }

    // A new server process over the same files.
    void restart() {
        // Torn down in reverse order of dependency: the deletion holds references to the other
        // parts, and the shop is used by all of them. The old objects are gone before new ones
        // read the files.
        deletion.reset();
        sync.reset();
        numbers.reset();
        staff.reset();
        shop.reset();
        const auto say = [this](const QString& line) { said.append(line); };
        shop = std::make_unique<demo::DemoShop>(stateFile(), say);
        staff = std::make_unique<demo::DemoStaff>(stateFile(), *shop, say);
        numbers = std::make_unique<demo::DemoInvoiceNumbers>(stateFile(), *shop);
        sync = std::make_unique<demo::DemoSync>(demo::besideStateFile(stateFile(), "sync.json"), *shop, *numbers, say);
        // Must be repeated for each new shop object. The lambda goes through the fixture's `sync`
        // pointer, so it reaches whichever DemoSync stands at the time of the call.
        shop->nameShopsBy([this](int account) { return sync->shopName(account); });
        // The clock reads `nowMs` on each call, so a test moves time by changing that field. Only
        // the deletion is given this clock here.
        deletion = std::make_unique<demo::DemoAccountDeletion>(stateFile(), *shop, *sync, *staff, say,
                                                               [this] { return nowMs; });
        // The deletion's handlers capture the object they belong to, so the routes have to be
        // registered again after a restart or they would lead to destroyed parts.
        shop->serveOn(server);
        staff->serveOn(server);
        sync->serveOn(server);
        deletion->serveOn(server);
    }
    // The state file sits in a subfolder, and the files beside it land there too, all inside the
    // temporary folder that goes with the fixture.
    QString stateFile() const { return m_folder.filePath(QStringLiteral("demo/state.json")); }
    // Reads the credentials from the shop at each call, because deleting the password account puts
    // another one in its place.
    QString signInByPassword() {
        const LoginResult session = finish(api.login(shop->credentials().username, shop->credentials().password));
        accountId = static_cast<int>(session.user.id);
        return session.token;
    }
    // The sign-up code is the last word of the latest console line. The session is saved before
    // completeProfile, which is handed no token of its own.
    QString signUpByOtp() {
        finish(trial.startOtp(QStringLiteral("91"), QStringLiteral("9876543210")));
        const ActivationResult verified = finish(trial.activate(QStringLiteral("91"), QStringLiteral("9876543210"),
                                                                said.last().section(u' ', -1), {.authOnly = true}));
        AuthSession::instance().save(verified.token, verified.user);
        finish(trial.completeProfile(QStringLiteral("grocery"), QStringLiteral("Sharma Kirana")));
        return verified.token;
    }
    // What a counter of the shop pushed: the shop's name, two products (and one deleted), a bill
    // and a customer.
    void pushRecords(const QString& token) {
        const Json body = {
            {"shop", {{"name", "Sai Kirana"}, {"updated_at_ms", 1000}}},
            {"products",
             {{{"id", "p1"}, {"name", "Tea"}, {"price", 10}, {"stock", 4}, {"updated_at_ms", 1000}},
              {{"id", "p2"}, {"name", "Salt"}, {"price", 28}, {"stock", 9}, {"updated_at_ms", 1000}},
              {{"id", "p3"}, {"is_deleted", true}, {"updated_at_ms", 1000}}}},
            {"bills", {{{"id", "b1"}, {"bill_no", "INV-1"}, {"created_at_ms", 1000}, {"updated_at_ms", 1000}}}},
            {"customers", {{{"id", "c1"}, {"name", "Asha"}, {"updated_at_ms", 1000}}}}};
        // ASSERT_EQ leaves only this helper when it fails, not the test that called it.
        HttpRequest push = HttpRequest::postJson("/api/sync_push", body, 15s, token);
        ASSERT_EQ(finish(http.send(std::move(push))).status, 200);
    }
    // The statuses of the next `questions` previews.
    QStringList walk(const QString& token, int questions) {
        // Asking is not a plain read: each preview moves an open request one question on, so the
        // calls of several walks and single previews add up.
        QStringList statuses;
        for (int i = 0; i < questions; ++i) statuses << finish(api.accountDeletePreview(token)).deletion.status;
        return statuses;
    }

    // Declared before the parts, so it is destroyed after them and their files stay in place until
    // they are gone.
    QTemporaryDir m_folder;
    QStringList said;
    std::int64_t nowMs = 1'000'000;
    int accountId = 0;  // of the last sign-in by password
    std::unique_ptr<demo::DemoShop> shop;
    std::unique_ptr<demo::DemoStaff> staff;
    std::unique_ptr<demo::DemoInvoiceNumbers> numbers;
    std::unique_ptr<demo::DemoSync> sync;
    std::unique_ptr<demo::DemoAccountDeletion> deletion;
    AuthApi api{http};
    TrialApi trial{http};
};

TEST_F(DemoAccountDeletionTest, APasswordShopIsCountedConfirmedAndErasedAcrossARestart) {
    const QString token = signInByPassword();
    // Kept aside because the later sign-in to the new password account overwrites accountId.
    const int deleted = accountId;
    const QString username = shop->credentials().username;
    pushRecords(token);
    finish(api.createStaff(QStringLiteral("Ravi"), QStringLiteral("9876543210"), QStringLiteral("cashier"), token));

    // The password account was named on its counter, not at a sign-up.
    EXPECT_EQ(finish(api.accountDeletePreview(token)),
              (AccountDeletePreview{.shopName = "Sai Kirana", .products = 2, .bills = 1, .customers = 1, .staff = 1,
                                    .devices = 1}));
    EXPECT_EQ(refusalOf(api.requestAccountDeleteOtp(token)),
              (Refusal{"This account has no mobile number. Confirm with your password.", "NO_MOBILE", 400}));
    EXPECT_EQ(refusalOf(api.confirmAccountDelete({}, QStringLiteral("guess"), token)),
              (Refusal{"Wrong password", "BAD_PASSWORD", 400}));
    // Also shows that the refused confirmation just before left no request behind.
    EXPECT_EQ(refusalOf(api.retryAccountDelete(token)), (Refusal{"There is no deletion to retry", "NO_REQUEST", 409}));
    EXPECT_EQ(finish(api.confirmAccountDelete({}, shop->credentials().password, token)).status, "requested");

    // The request must come back from the file. The next confirmation passes a wrong password and
    // still succeeds, because an open request is answered before the password is looked at.
    restart();
    // Asked again, it is the same request.
    EXPECT_EQ(finish(api.confirmAccountDelete({}, QStringLiteral("anything"), token)).status, "requested");
    EXPECT_EQ(walk(token, 2), (QStringList{"requested", "processing"}));
    // Questions 1 and 2 are counted and saved. After this restart the next preview is question 3,
    // still "processing" with its records in place, and the one after is question 4, which erases
    // them.
    restart();
    const AccountDeletePreview last = finish(api.accountDeletePreview(token));
    EXPECT_EQ(last.deletion.status, "processing");
    EXPECT_EQ(last.products, 2);
    const AccountDeletePreview gone = finish(api.accountDeletePreview(token));
    // The counts are all back at zero since they are taken after the erasure, but the name is
    // there because it was read before.
    EXPECT_EQ(gone, (AccountDeletePreview{.shopName = "Sai Kirana", .deletion = {QStringLiteral("completed"), {}}}));

    // The answer that said so was the last the token got; the shop's records and logins are gone.
    EXPECT_EQ(refusalOf(api.accountDeletePreview(token)), (Refusal{"Session expired", "UNAUTHORIZED", 401}));
    EXPECT_EQ(refusalOf(api.checkStatus(token)), (Refusal{"Session expired", "UNAUTHORIZED", 401}));
    // Asked of the parts directly, as the token can no longer ask through a route.
    EXPECT_EQ(sync->count(deleted, "product"), 0);
    EXPECT_EQ(staff->loginCount(deleted), 0);
    EXPECT_EQ(said.last(), QStringLiteral("The shop Sai Kirana (account %1) is deleted.").arg(deleted));
    // A new password account stands in its place, told on the console.
    EXPECT_NE(shop->credentials().username, username);
    EXPECT_EQ(said.filter(QStringLiteral("The password account was deleted")).size(), 1);
    const QString fresh = signInByPassword();
    // One device is the sign-in just made; every other field is at its default, so nothing of the
    // deleted shop shows up under the new account.
    EXPECT_EQ(finish(api.accountDeletePreview(fresh)), AccountDeletePreview{.devices = 1});
    EXPECT_TRUE(finish(api.listStaff(fresh)).staff.isEmpty());

    restart();
    const auto kept = demo::readJsonFile(demo::besideStateFile(stateFile(), "account_delete.json"));
    ASSERT_TRUE(kept && *kept);
    // The finished request has moved from one list to the other in the file.
    EXPECT_EQ((**kept)["deleted"].size(), 1u);
    EXPECT_TRUE((**kept)["requests"].empty());
}

TEST_F(DemoAccountDeletionTest, AnOtpShopConfirmsWithTheCodeOnlyTheConsoleShows) {
    const QString token = signUpByOtp();
    const AccountDeletePreview preview = finish(api.accountDeletePreview(token));
    EXPECT_EQ(preview, (AccountDeletePreview{.shopName = "Sharma Kirana", .phoneMasked = "98xxxxxx10",
                                             .otpAvailable = true, .devices = 1}));
    // No code has been sent yet, so there is nothing to match and even a well-formed guess gets
    // the ordinary refusal.
    EXPECT_EQ(refusalOf(api.confirmAccountDelete(QStringLiteral("123456"), {}, token)),
              (Refusal{"Wrong or expired OTP", "BAD_OTP", 400}));

    const DeleteOtpResult sent = finish(api.requestAccountDeleteOtp(token));
    EXPECT_EQ(sent, (DeleteOtpResult{.sent = true, .phoneMasked = "98xxxxxx10", .expiresInSec = 300}));
    const QString code = said.last().section(u' ', -1);
    EXPECT_EQ(said.last(), QStringLiteral("Shop deletion OTP for +919876543210: ") + code);
    // Six zeros is a code that can really be drawn; in that case another value is used so the
    // guess is wrong for certain.
    const QString wrong = code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    EXPECT_EQ(refusalOf(api.confirmAccountDelete(wrong, {}, token)), (Refusal{"Wrong or expired OTP", "BAD_OTP", 400}));
    // One millisecond past the life is needed, because a code is still accepted at the very moment
    // it expires.
    nowMs += demo::DemoAccountDeletion::kOtpLifeMs + 1;
    EXPECT_EQ(refusalOf(api.confirmAccountDelete(code, {}, token)), (Refusal{"Wrong or expired OTP", "BAD_OTP", 400}));

    // A fresh code works because the refused attempts stored no request and did not block a new
    // code.
    finish(api.requestAccountDeleteOtp(token));
    EXPECT_EQ(finish(api.confirmAccountDelete(said.last().section(u' ', -1), {}, token)).status, "requested");
    EXPECT_EQ(walk(token, 4), (QStringList{"requested", "processing", "processing", "completed"}));
    EXPECT_EQ(refusalOf(api.accountDeletePreview(token)), (Refusal{"Session expired", "UNAUTHORIZED", 401}));
}

TEST_F(DemoAccountDeletionTest, AShopThatCouldNotBeErasedFailsAndIsErasedByTheRetry) {
    const QString token = signInByPassword();
    pushRecords(token);
    finish(api.confirmAccountDelete({}, shop->credentials().password, token));
    // The synced records' file cannot be replaced: a folder stands where it goes.
    const QString syncFile = demo::besideStateFile(stateFile(), "sync.json");
    // The removal must succeed, which also proves that the push had been written to this file.
    ASSERT_TRUE(QFile::remove(syncFile));
    ASSERT_TRUE(QDir().mkpath(syncFile));

    // The synced records are the first thing erased, so this failure stops the chain before the
    // staff logins and the account. That is why the token still works for the next preview.
    EXPECT_EQ(walk(token, 4), (QStringList{"requested", "processing", "processing", "failed"}));
    // A fifth question leaves the failed request as it is, error text included.
    const AccountDeletePreview failed = finish(api.accountDeletePreview(token));
    EXPECT_EQ(failed.deletion,
              (AccountDeletionStatus{"failed", "The demo server could not erase every record of the shop. Retry the deletion."}));
    EXPECT_EQ(failed.products, 2);  // nothing of the shop went

    ASSERT_TRUE(QDir(syncFile).removeRecursively());
    // The retry drops the stored error, so the text comes back empty, and it resets the count, so
    // the walk below takes four questions again rather than one.
    EXPECT_EQ(finish(api.retryAccountDelete(token)), (AccountDeletionStatus{"requested", {}}));
    EXPECT_EQ(walk(token, 4), (QStringList{"requested", "processing", "processing", "completed"}));
    // Another part's route refuses the token as well, since the account behind it is gone.
    EXPECT_EQ(refusalOf(api.listStaff(token)), (Refusal{"Session expired", "UNAUTHORIZED", 401}));
}

}  // namespace
}  // namespace morvane

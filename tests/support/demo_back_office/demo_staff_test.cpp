// The demo server's staff logins and signed-in devices, called through the program's own account
// client: what a real back office answers, its refusals, and all of it kept across a restart.
#include "tests/support/demo_back_office/demo_staff.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "core/auth/auth_api.h"
#include "core/auth/sign_in_device.h"
#include "tests/support/account_call_test.h"
#include "tests/support/demo_back_office/demo_devices.h"
#include "tests/support/demo_back_office/demo_shop.h"

namespace morvane {
namespace {

using test::finish;
using test::Refusal;
using test::refusalOf;

// Runs the account client against a demo server made of three parts: the shop, which knows the
// sessions, and the device and staff parts, which are built on it. The constructor signs in once,
// and that token is used on after each restart(), so the tests also rely on the shop keeping its
// sessions in the state file.
class DemoStaffTest : public test::AccountCallTest {
protected:
    DemoStaffTest() {
        restart();
        token = signIn();
    }

    // A new server process over the same files.
    void restart() {
        // The staff and device parts were built with a reference to the shop, so both go before
        // it.
        staff.reset();
        devices.reset();
        shop.reset();
        shop = std::make_unique<demo::DemoShop>(stateFile(), [](const QString&) {});
        devices = std::make_unique<demo::DemoDevices>(*shop);
        staff = std::make_unique<demo::DemoStaff>(stateFile(), *shop, [](const QString&) {});
        // The server object is not remade here, so the new parts have to put their routes on it
        // again.
        shop->serveOn(server);
        devices->serveOn(server);
        staff->serveOn(server);
    }
    QString signIn() { return finish(api.login(shop->credentials().username, shop->credentials().password)).token; }
    QString stateFile() const { return m_folder.filePath(QStringLiteral("demo/state.json")); }
    // The one login of the shop, fetched afresh on each call. The count is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value; value(0) then gives a default
    // login for an empty list instead of reading past its end.
    ShopStaffUser only() {
        const StaffList list = finish(api.listStaff(token));
        EXPECT_EQ(list.staff.size(), 1);
        return list.staff.value(0);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<demo::DemoShop> shop;
    std::unique_ptr<demo::DemoDevices> devices;
    std::unique_ptr<demo::DemoStaff> staff;
    AuthApi api{http};
    QString token;
};

TEST_F(DemoStaffTest, ALoginIsAddedChangedAndRemovedAcrossARestart) {
    // The blanks around the name and inside the mobile are there on purpose: the list must give
    // back "Ravi" and "919876543210", with the country code put in front.
    finish(api.createStaff(QStringLiteral(" Ravi "), QStringLiteral("98765 43210"), QStringLiteral("cashier"), token));
    finish(api.setStaffPin(only().id, QStringLiteral("4321"), token));
    finish(api.setStaffActive(only().id, false, token));
    finish(api.setOwnerPin(QStringLiteral("8642"), token));
    restart();

    const StaffList list = finish(api.listStaff(token));
    // The comparison is of whole lists, so the order of the roles counts too.
    const QList<std::pair<QString, QString>> roles{
        {"waiter", "Waiter"}, {"cashier", "Cashier"}, {"kitchen", "Kitchen"}, {"manager", "Manager"}};
    EXPECT_EQ(list.roles, roles);
    const ShopStaffUser ravi = only();
    // The id is taken from the login itself, so this compares the other fields only.
    EXPECT_EQ(ravi, (ShopStaffUser{.id = ravi.id, .displayName = "Ravi", .phone = "919876543210", .role = "cashier",
                                   .roleLabel = "Cashier", .isActive = false, .hasPin = true}));
    QFile file(m_folder.filePath(QStringLiteral("demo/staff.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // Only digests: neither PIN is written as the text it was sent as.
    EXPECT_FALSE(written.contains("\"4321\""));
    EXPECT_FALSE(written.contains("\"8642\""));
    // Shows that the file does hold the login, so the two checks above did not pass merely on an
    // empty file.
    EXPECT_TRUE(written.contains("Ravi"));

    finish(api.updateStaff(QStringLiteral("Meena"), ravi.id, QStringLiteral("9123456789"), QStringLiteral("manager"), token));
    finish(api.setStaffActive(ravi.id, true, token));
    finish(api.revokeStaff(ravi.id, token));
    // No PIN was sent with the update, so hasPin shows that neither the update nor the revoke
    // drops the one set before.
    EXPECT_EQ(only(), (ShopStaffUser{.id = ravi.id, .displayName = "Meena", .phone = "919123456789", .role = "manager",
                                     .roleLabel = "Manager", .isActive = true, .hasPin = true}));
    finish(api.deleteStaff(ravi.id, token));
    // Without this restart the empty list would show only that the login left the memory, not the
    // file.
    restart();
    EXPECT_TRUE(finish(api.listStaff(token)).staff.isEmpty());
}

// Every case must fail with its own text, code and status, and together they must leave the one
// login as it was.
TEST_F(DemoStaffTest, RefusesWhatARealBackOfficeRefuses) {
    finish(api.createStaff(QStringLiteral("Ravi"), QStringLiteral("9876543210"), QStringLiteral("waiter"), token));
    const std::int64_t ravi = only().id;
    // The calls are kept as functions so that each one starts only when the loop reaches it, one
    // after the other.
    const struct {
        const char* what;
        std::function<QCoro::Task<void>()> call;
        Refusal refusal;
    } cases[] = {
        {"a mobile of nine digits", [&] { return api.createStaff("Asha", "987654321", "cashier", token); },
         {"Enter a valid mobile number", "BAD_MOBILE", 400}},
        {"a blank name", [&] { return api.createStaff("  ", "9123456789", "cashier", token); },
         {"Enter the staff name", "BAD_NAME", 400}},
        {"a role the shop does not give", [&] { return api.createStaff("Asha", "9123456789", "owner", token); },
         {"Unknown role", "BAD_ROLE", 400}},
        {"a mobile that is already a login", [&] { return api.createStaff("Asha", "+91 98765 43210", "cashier", token); },
         {"This mobile is already a staff login of the shop", "DUPLICATE", 409}},
        {"a login that is not there", [&] { return api.deleteStaff(ravi + 1, token); },
         {"Staff login not found", "NOT_FOUND", 404}},
        {"a PIN of three digits", [&] { return api.setStaffPin(ravi, "123", token); },
         {"The PIN must be 4 digits", "BAD_PIN", 400}},
        {"an owner PIN with a letter", [&] { return api.setOwnerPin("12a4", token); },
         {"The PIN must be 4 digits", "BAD_PIN", 400}},
        {"an ended session", [&] { return api.deleteStaff(ravi, "not-a-session"); },
         {"Session expired", "UNAUTHORIZED", 401}},
    };
    // The duplicate case writes Ravi's number as "+91 98765 43210" where it was added as
    // "9876543210", so it is refused only if both are brought to one form before they are
    // compared.
    for (const auto& c : cases) EXPECT_EQ(refusalOf(c.call()), c.refusal) << c.what;
    // only() also checks that there is still a single login, so no refused create slipped in.
    EXPECT_EQ(only().displayName, "Ravi");
    EXPECT_FALSE(only().hasPin);
}

TEST_F(DemoStaffTest, ListsEverySignedInDeviceAndLogsOneOutAcrossARestart) {
    // A second sign-in from the same machine makes a second session, and so a second row in the
    // list.
    const QString other = signIn();
    restart();

    const QList<ActiveDevice> listed = finish(api.listDevices(token));
    ASSERT_EQ(listed.size(), 2);
    const ActiveDevice& mine = listed[0];
    // The asking session is expected at the head of the list; the rest of the test takes listed[1]
    // as the other one.
    EXPECT_TRUE(mine.isCurrent);
    EXPECT_FALSE(listed[1].isCurrent);
    EXPECT_EQ(mine.platform, SignInDevice::current().platform);  // as this counter told it
    EXPECT_EQ(mine.deviceName, SignInDevice::current().deviceName);
    EXPECT_EQ(mine.deviceId, SignInDevice::current().deviceId);
    EXPECT_FALSE(mine.deviceId.isEmpty());
    EXPECT_TRUE(mine.createdAt && QDateTime::fromString(*mine.createdAt, Qt::ISODate).isValid());

    // The result tells whether the removed device was the caller's own: false here, true for the
    // last removal below.
    EXPECT_FALSE(finish(api.revokeDevice(listed[1].id, token)));
    EXPECT_EQ(refusalOf(api.listDevices(other)), (Refusal{"Session expired", "UNAUTHORIZED", 401}));
    // The same row a second time is unknown, and this refusal carries no code.
    EXPECT_EQ(refusalOf(api.revokeDevice(listed[1].id, token)), (Refusal{"Device not found", std::nullopt, 404}));
    restart();
    ASSERT_EQ(finish(api.listDevices(token)).size(), 1);

    // Logging out one's own device ends the session that asked, so the same token is refused right
    // after.
    EXPECT_TRUE(finish(api.revokeDevice(mine.id, token)));
    EXPECT_EQ(refusalOf(api.listDevices(token)), (Refusal{"Session expired", "UNAUTHORIZED", 401}));
}

}  // namespace
}  // namespace morvane

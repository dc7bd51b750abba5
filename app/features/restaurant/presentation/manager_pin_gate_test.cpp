// The manager's approval as staff meet it: the sheets over a screen, driven with keys and clicks.
#include "features/restaurant/presentation/manager_pin_gate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "core/widgets/primary_button.h"
#include "features/restaurant/presentation/widgets/pin_entry_sheet.h"
#include "features/restaurant/data/restaurant_security.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/fake_clock.h"
#include "tests/support/screen_png.h"
#include "tests/support/temp_stowbox.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// Drives the gate over the real RestaurantSecurity with a clock the tests move by hand. The sheets
// open as children of `host`, where the helpers look them up by object name, so the tests type and
// click as staff would.
class ManagerPinGateTest : public ::testing::Test {
protected:
    ManagerPinGateTest() {
        test::needApplication();
        host.resize(1440, 900);
        host.show();
    }
    // The task starts running at once, so when this returns the sheet is already up, or the answer
    // is already there.
    QCoro::Task<bool> ask(const char* action = "void this bill") { return gate.require(&host, QString::fromLatin1(action)); }
    // The sheet on screen; one closed a moment ago is still there until the event loop deletes it.
    PinEntrySheet* sheet() {
        for (PinEntrySheet* sheet : host.findChildren<PinEntrySheet*>())
            if (!sheet->isClosed()) return sheet;
        return nullptr;
    }
    template <class W>
    W* part(const char* name) {
        // Null both without an open sheet and for a part that this sheet doesn't have, which the
        // tests use to check that something is absent.
        return sheet() ? sheet()->findChild<W*>(name) : nullptr;
    }
    // Into the field and, on a sheet that chooses a PIN, its second entry too.
    void type(const char* pin, const char* again = nullptr) {
        QLineEdit* field = part<QLineEdit>("pin_sheet_field");
        ASSERT_TRUE(field);
        field->clear();
        // Sent as key presses and not set as text, so that the field's own filter on input is
        // tested too.
        QTest::keyClicks(field, QString::fromLatin1(pin));
        // Only the sheet that chooses a PIN has this field. Without `again` it gets the same
        // digits, so just the mismatch test has to pass both.
        if (QLineEdit* confirm = part<QLineEdit>("pin_sheet_confirm")) {
            confirm->clear();
            QTest::keyClicks(confirm, QString::fromLatin1(again ? again : pin));
        }
    }
    void submit() { QTest::mouseClick(part<PrimaryButton>("pin_sheet_submit")->button(), Qt::LeftButton); }
    QString text(const char* name) { return part<QLabel>(name)->text(); }
    bool answer(QCoro::Task<bool>& task) {
        // Runs the event loop until the task is done and then takes its value. The task is moved
        // from, so it can be asked for its answer once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return task.isReady(); }));
        return QCoro::waitFor(std::move(task));
    }

    test::TempStowbox stowbox;
    stowbox::Box<stowbox::Value> settings = stowbox.box("settings");
    test::FakeClock clock;
    RestaurantSecurity security{settings, clock, 10};
    // The gate reads this through the lambda at each request, so a change counts from the next
    // ask() on.
    StaffRole role = StaffRole::owner;
    ManagerPinGate gate{security, [this] { return role; }};
    test::AppThemeScope theme;  // drawn as the program draws it
    QWidget host;
};

TEST_F(ManagerPinGateTest, TheApprovalSheetKeepsAskingUntilTheRightPin) {
    ASSERT_TRUE(security.setPin("4321"));
    QCoro::Task<bool> approval = ask();
    EXPECT_EQ(text("pin_sheet_title"), "Manager approval");
    EXPECT_EQ(text("pin_sheet_message"), "Enter manager PIN to void this bill");
    EXPECT_EQ(host.focusWidget(), part<QLineEdit>("pin_sheet_field"));
    type("12ab34");
    EXPECT_EQ(part<QLineEdit>("pin_sheet_field")->text(), "1234");  // digits only
    EXPECT_EQ(part<QLineEdit>("pin_sheet_field")->echoMode(), QLineEdit::Password);
    // Three wrong attempts stay below the five that lock the PIN in the next test, so the message
    // remains the plain one.
    for (int i = 0; i < 3; ++i) {
        submit();
        EXPECT_EQ(text("pin_sheet_error"), "Incorrect PIN");
    }
    test::saveShownScreenPng(host, "manager_pin", "approval_wrong_1440");
    host.resize(1280, 800);
    test::saveShownScreenPng(host, "manager_pin", "approval_wrong_1280");
    // A wrong PIN leaves the request open: the caller is still waiting and can yet be approved.
    EXPECT_FALSE(approval.isReady());
    type("4321");
    // Return in the field submits just as the button does.
    QTest::keyClick(part<QLineEdit>("pin_sheet_field"), Qt::Key_Return);
    EXPECT_TRUE(answer(approval));
}

TEST_F(ManagerPinGateTest, CancelEscapeAndALockOutGiveNoApproval) {
    ASSERT_TRUE(security.setPin("4321"));
    QCoro::Task<bool> cancelled = ask();
    QTest::mouseClick(part<QPushButton>("pin_sheet_cancel"), Qt::LeftButton);
    EXPECT_FALSE(answer(cancelled));

    // The sheet cancelled above may still be a child of the host, which is why sheet() passes over
    // closed ones.
    QCoro::Task<bool> escaped = ask();
    QTest::keyClick(part<QLineEdit>("pin_sheet_field"), Qt::Key_Escape);
    EXPECT_FALSE(answer(escaped));

    QCoro::Task<bool> locked = ask();
    // The fifth wrong attempt starts the lock-out, and its message already names the full 30
    // seconds.
    for (int i = 0; i < 5; ++i) {
        type("0000");
        submit();
    }
    EXPECT_EQ(text("pin_sheet_error"), "Too many wrong PINs. Try again in 30 s.");
    // Even the right PIN isn't accepted during the lock-out, and the request stays open.
    type("4321");
    submit();
    EXPECT_FALSE(locked.isReady());
    // Once the 30 seconds have passed, a second submit is enough, because the digits are still in
    // the field.
    clock.advance(30'000);
    submit();
    EXPECT_TRUE(answer(locked));
}

TEST_F(ManagerPinGateTest, WithoutAPinAManagerChoosesOneAndOthersAreRefused) {
    role = StaffRole::waiter;
    QCoro::Task<bool> refused = ask();
    // A waiter can't choose the first PIN, so the refusal comes without a sheet.
    EXPECT_FALSE(sheet());
    EXPECT_FALSE(answer(refused));

    role = StaffRole::manager;
    QCoro::Task<bool> first = ask("merge tables");
    EXPECT_EQ(text("pin_sheet_title"), "Set a manager PIN");
    EXPECT_EQ(text("pin_sheet_message"), "Choose at least 4 digits. There is no default PIN.");
    EXPECT_FALSE(part<QPushButton>("pin_sheet_cancel"));
    // The first is too short. The second is long enough but equals the former default, and gets
    // the same message.
    for (const char* weak : {"816", "8163"}) {
        type(weak);
        submit();
        EXPECT_EQ(text("pin_sheet_error"), "Use at least 4 digits, not 8163");
    }
    test::saveShownScreenPng(host, "manager_pin", "first_pin_1440");
    // A slip in a PIN typed as dots was stored unseen and locked the manager out.
    type("2468", "2486");
    submit();
    EXPECT_EQ(text("pin_sheet_error"), "The two PINs do not match");
    // The mismatch has to be caught before anything is stored, or the slip would become the PIN.
    EXPECT_FALSE(security.hasPin());
    type("2468");
    submit();
    EXPECT_TRUE(answer(first));  // the PIN just set approves the action that asked
    EXPECT_EQ(security.verify("2468"), PinCheck::approved);
}

TEST_F(ManagerPinGateTest, ThePlainPinOfAnEarlierVersionApprovesAfterItsMigration) {
    // Written straight into the settings, past setPin(), to imitate a PIN left in the plain form.
    settings.put(RestaurantSecurity::kPlainKey, stowbox::Value("7788"));
    QCoro::Task<bool> approval = ask();
    // The migration happens on asking and not on approval, so the plain key is already gone while
    // the sheet waits.
    EXPECT_FALSE(settings.containsKey(RestaurantSecurity::kPlainKey));
    type("7788");
    submit();
    EXPECT_TRUE(answer(approval));
    // With the approval off the answer is yes without a sheet, although a PIN is still stored.
    security.setPinEnabled(false);
    QCoro::Task<bool> off = ask();
    EXPECT_FALSE(sheet());
    EXPECT_TRUE(answer(off));
}

}  // namespace
}  // namespace morvane

// The counter PIN dialog driven as a user: digits only, Enter submits the trimmed PIN, an error
// stays on screen, busy blocks a second submit, success closes it.
#include "core/auth/counter_pin_dialog.h"

#include <QFuture>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <qcoro/qcorofuture.h>

#include <memory>

#include "tests/support/event_loop_click.h"
#include "tests/support/started_task.h"

namespace morvane {
namespace {

// A switch whose answer the test gives when it wants.
class ScriptedSwitch {
public:
    CounterPinDialog::Switcher switcher() {
        return [this](QString pin) -> QCoro::Task<std::optional<QString>> {
            pins.append(pin);
            auto promise = std::make_shared<QPromise<std::optional<QString>>>();
            promise->start();
            m_open = promise;
            co_return co_await promise->future();
        };
    }
    void answer(std::optional<QString> result) {
        const auto promise = std::move(m_open);
        promise->addResult(std::move(result));
        promise->finish();
    }

    QStringList pins;

private:
    std::shared_ptr<QPromise<std::optional<QString>>> m_open;
};

class CounterPinDialogTest : public ::testing::Test {
protected:
    QLineEdit* field() { return m_dialog.findChild<QLineEdit*>("counterPinField"); }
    QLabel* error() { return m_dialog.findChild<QLabel*>("counterPinError"); }
    QPushButton* button(const char* name) { return m_dialog.findChild<QPushButton*>(name); }

    ScriptedSwitch m_switch;
    CounterPinDialog m_dialog{m_switch.switcher()};
};

TEST_F(CounterPinDialogTest, TheFieldTakesFourHiddenDigitsOnly) {
    m_dialog.show();
    QTest::keyClicks(field(), "12a3 456");
    EXPECT_EQ(field()->text(), "1234");
    EXPECT_EQ(field()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(m_dialog.focusWidget(), field());
}

TEST_F(CounterPinDialogTest, AFailedSwitchShowsItsTextAndLetsThePersonTryAgain) {
    m_dialog.show();
    QTest::keyClicks(field(), "4821");
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_EQ(m_switch.pins, QStringList{"4821"});
    EXPECT_TRUE(m_dialog.busy());
    EXPECT_FALSE(button("counterPinSwitch")->isEnabled());
    EXPECT_FALSE(button("counterPinCancel")->isEnabled());

    // While the switch runs, neither Enter nor the button starts another.
    QTest::keyClick(field(), Qt::Key_Return);
    QTest::mouseClick(button("counterPinSwitch"), Qt::LeftButton);
    EXPECT_EQ(m_switch.pins.size(), 1);

    m_switch.answer(QStringLiteral("<b>Wrong PIN</b>"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_dialog.busy(); }));
    EXPECT_TRUE(error()->isVisible());
    EXPECT_EQ(error()->text(), "<b>Wrong PIN</b>");
    EXPECT_EQ(error()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(m_dialog.isVisible());
    EXPECT_TRUE(button("counterPinSwitch")->isEnabled());
}

TEST_F(CounterPinDialogTest, ASuccessfulSwitchClosesTheDialog) {
    m_dialog.show();
    QTest::keyClicks(field(), "4821");
    QTest::mouseClick(button("counterPinSwitch"), Qt::LeftButton);
    m_switch.answer(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_dialog.isVisible(); }));
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
}

TEST_F(CounterPinDialogTest, CancelClosesWithoutASwitch) {
    m_dialog.show();
    QTest::mouseClick(button("counterPinCancel"), Qt::LeftButton);
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_EQ(m_dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(m_switch.pins.isEmpty());
}

// The dashboard's switch opens the dialog deleted on close and waits for it: the wait ends when
// the dialog is cancelled, though the dialog is gone by the time the event loop turns again.
TEST(CounterPinSwitch, EndsWhenItsDialogIsCancelled) {
    QWidget dashboard;
    dashboard.show();
    test::StartedTask<void> shown(showCounterPinSwitch(&dashboard));
    auto* cancel = dashboard.findChild<QPushButton*>("counterPinCancel");
    ASSERT_NE(cancel, nullptr);
    test::clickInEventLoop(cancel);
    EXPECT_NO_THROW(shown.result());
    EXPECT_EQ(dashboard.findChild<CounterPinDialog*>(), nullptr);
}

}  // namespace
}  // namespace morvane

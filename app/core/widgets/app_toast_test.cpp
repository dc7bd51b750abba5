// Toasts: one card at a time, a new request restarts the time in the same card, the title rule,
// the default labels, and clicks that pass through to the screen.
#include "core/widgets/app_toast.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include "core/theme/app_color_theme_settings.h"
#include "core/widgets/pos_toast.h"
#include "tests/support/fake_timer_source.h"

namespace morvane {
namespace {

class AppToastTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppToast::setTimerSource(&m_time);
        m_window.resize(800, 600);
        m_window.show();
    }
    void TearDown() override {
        AppToast::dismiss();
        AppToast::setTimerSource(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    int cardsOnScreen() const {
        int shown = 0;
        for (const PosToast* card : m_window.findChildren<PosToast*>()) shown += card->isVisible() ? 1 : 0;
        return shown;
    }

    test::FakeTimerSource m_time;
    QWidget m_window;
};

TEST_F(AppToastTest, ASecondRequestTakesTheSameCardAndGetsItsWholeTime) {
    AppToast::success(&m_window, QStringLiteral("Saved"));
    PosToast* card = AppToast::view();
    ASSERT_NE(card, nullptr);
    m_time.advance(100);
    AppToast::success(&m_window, QStringLiteral("Printed"));

    EXPECT_EQ(AppToast::view(), card);
    EXPECT_EQ(cardsOnScreen(), 1);
    EXPECT_EQ(card->bodyText(), "Printed");

    m_time.advance(2399);  // the first request's time is long over
    EXPECT_FALSE(card->isClosing());
    m_time.advance(1);
    EXPECT_TRUE(card->isClosing());
    m_time.advance(PosToast::kLeaveMs);
    EXPECT_EQ(AppToast::view(), nullptr);
    EXPECT_EQ(AppToast::data().value(), std::nullopt);
    EXPECT_EQ(cardsOnScreen(), 0);
}

TEST_F(AppToastTest, ARequestWhileTheCardLeavesBringsItBackWithTheNewTime) {
    AppToast::error(&m_window, QStringLiteral("Printer offline"));
    PosToast* card = AppToast::view();
    m_time.advance(AppToast::kErrorMs + 50);
    ASSERT_TRUE(card->isClosing());

    AppToast::info(&m_window, QStringLiteral("Retrying"));
    EXPECT_EQ(AppToast::view(), card);
    EXPECT_FALSE(card->isClosing());
    EXPECT_EQ(card->bodyText(), "Retrying");
    m_time.advance(PosToast::kLeaveMs);  // the old leaving must not take the new request away
    EXPECT_EQ(AppToast::view(), card);
    m_time.advance(AppToast::kInfoMs);  // its own time and its leaving, counted from its arrival
    EXPECT_EQ(AppToast::view(), nullptr);
}

TEST_F(AppToastTest, DismissTakesTheCardAwayAtOnce) {
    AppToast::warning(&m_window, QStringLiteral("Low paper"));
    AppToast::dismiss();
    EXPECT_EQ(AppToast::view(), nullptr);
    EXPECT_EQ(cardsOnScreen(), 0);
    m_time.advance(10'000);  // timers of the dismissed card fire nothing
    AppToast::info(&m_window, QStringLiteral("Again"));
    EXPECT_EQ(cardsOnScreen(), 1);
}

TEST_F(AppToastTest, WithoutAContextNothingShowsAndNothingFails) {
    AppToast::success(nullptr, QStringLiteral("Saved"));
    EXPECT_EQ(AppToast::view(), nullptr);
    EXPECT_EQ(AppToast::data().value(), std::nullopt);
}

TEST_F(AppToastTest, ClicksPassThroughTheCardToTheScreen) {
    QPushButton under(QStringLiteral("Pay"), &m_window);
    under.setGeometry(0, 0, 800, 120);
    under.show();
    AppToast::info(&m_window, QStringLiteral("Synced"));
    m_time.advance(PosToast::kEnterMs);
    const QPoint middle = AppToast::view()->geometry().center();
    EXPECT_EQ(m_window.childAt(middle), &under);
}

TEST_F(AppToastTest, TitlesAndDefaultLabels) {
    struct Case {
        const char* name;
        void (*show)(QWidget*, const QString&, const QString&);
        const char* message;
        const char* title;
        const char* titleShown;
        const char* bodyShown;
    };
    const auto warning = [](QWidget* c, const QString& m, const QString& t) { AppToast::warning(c, m, t); };
    const auto error = [](QWidget* c, const QString& m, const QString& t) { AppToast::error(c, m, t); };
    const auto info = [](QWidget* c, const QString& m, const QString& t) { AppToast::info(c, m, t); };
    const auto success = [](QWidget* c, const QString& m, const QString& t) { AppToast::success(c, m, t); };
    const Case cases[] = {
        {"a generic title", warning, "Paper low", "Notice", "", "Paper low"},
        {"the message again in another case", error, "Network down", "NETWORK DOWN ", "", "Network down"},
        {"a real title", error, "Try again", "Printer offline", "Printer offline", "Try again"},
        {"nothing at all", error, "  ", "", "", "Error"},
        {"only a generic title", success, "", "Success", "", "Done"},
        {"a blank title", warning, "", "   ", "", "Notice"},
        {"a generic title in capitals", info, "", "Heads Up", "", "Info"},
        {"a title alone", info, "", "Synced", "Synced", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show(&m_window, QString::fromUtf8(c.message), QString::fromUtf8(c.title));
        ASSERT_NE(AppToast::view(), nullptr);
        EXPECT_EQ(AppToast::view()->titleText(), QString::fromUtf8(c.titleShown));
        EXPECT_EQ(AppToast::view()->bodyText(), QString::fromUtf8(c.bodyShown));
    }
}

TEST_F(AppToastTest, StockMessagesShowAsOutOfStockErrorsOrLowStockWarnings) {
    struct Case {
        const char* message;
        bool outOfStock;
        ToastType type;
        const char* title;
        int durationMs;
    };
    // The kind decides, never the words: a Hindi message says neither in English.
    const Case cases[] = {
        {"Tea is out of stock", true, ToastType::error, "Out of stock", 3200},
        {"Only 2 left for Tea", false, ToastType::warning, "Low stock", 2800},
        {"चाय का स्टॉक ख़त्म", true, ToastType::error, "Out of stock", 3200},
        {"Only 2 left, out of stock soon", false, ToastType::warning, "Low stock", 2800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        showStockSnackBar(&m_window, QString::fromUtf8(c.message), c.outOfStock);
        const std::optional<ToastData> data = AppToast::data().value();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->type, c.type);
        EXPECT_EQ(data->title, c.title);
        EXPECT_EQ(data->message, c.message);  // unchanged
        EXPECT_EQ(data->durationMs, c.durationMs);
    }
}

TEST_F(AppToastTest, TheInfoStyleFollowsTheScheme) {
    AppColorThemeSettings::listenable().setValue(AppColorSchemeId::teal);
    EXPECT_EQ(PosToastStyle::of(ToastType::info).color, QColor(0xFF0F766E));
    EXPECT_EQ(PosToastStyle::of(ToastType::info).softBackground, QColor(0xFFF0FAF9));
    AppColorThemeSettings::listenable().setValue(AppColorSchemeId::navy);
    EXPECT_EQ(PosToastStyle::of(ToastType::info).color, QColor(0xFF1E4B6B));
    EXPECT_EQ(PosToastStyle::of(ToastType::success).color, QColor(0xFF16A34A));
}

}  // namespace
}  // namespace morvane

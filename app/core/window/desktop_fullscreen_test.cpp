/*
 * Checks the full-screen choice against a temporary settings store and a window that only records
 * what it is asked. Each test begins with `restore`, which applies the stored choice and puts F11
 * in place, then compares three things: the value screens follow, the stored setting and the calls
 * to the window.
 */
#include "core/window/desktop_fullscreen.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <vector>

#include "core/window/desktop_fullscreen_button.h"
#include "core/window/window_channel.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Value;

class RecordingChannel final : public WindowChannel {
public:
    bool setFullScreen(bool full) override {
        calls.push_back(full);
        return full;
    }
    bool isFullScreen() const override { return !calls.empty() && calls.back(); }
    std::vector<bool> calls;
};

// Declaration order matters: the channel is built before `m_fullscreen` and destroyed after it, as
// the pointer handed over requires.
class DesktopFullscreenTest : public ::testing::Test {
protected:
    test::TempStowbox m_stowbox;
    stowbox::Box<Value> m_settings = m_stowbox.box("settings");
    RecordingChannel m_channel;
    DesktopFullscreen m_fullscreen{m_settings, &m_channel};
};

TEST_F(DesktopFullscreenTest, OnlyAStoredFalseStartsWindowed) {
    // The text "false" and the number 0 are not booleans, so they count as no choice and give full
    // screen, as an absent key does.
    const struct {
        std::optional<Value> stored;
        bool full;
    } cases[] = {{std::nullopt, true}, {Value(false), false}, {Value(true), true}, {Value("false"), true}, {Value(0), true}};
    for (const auto& c : cases) {
        if (c.stored) m_settings.put(DesktopFullscreen::kSettingKey, *c.stored);
        else m_settings.deleteKey(DesktopFullscreen::kSettingKey);
        // The cases share one channel, so earlier calls are dropped to leave just the one this
        // `restore` makes.
        m_channel.calls.clear();
        m_fullscreen.restore();
        EXPECT_EQ(m_fullscreen.active.value(), c.full);
        EXPECT_EQ(m_channel.calls, std::vector<bool>{c.full});
        // Restoring never writes the choice.
        EXPECT_EQ(m_settings.get(DesktopFullscreen::kSettingKey), c.stored);
    }
}

TEST_F(DesktopFullscreenTest, F11TogglesBeforeAnyFieldSeesItAndEachToggleIsStored) {
    m_fullscreen.restore();
    QLineEdit field;
    field.show();
    field.setFocus();

    QTest::keyClick(&field, Qt::Key_F11);
    EXPECT_FALSE(m_fullscreen.active.value());
    EXPECT_EQ(m_settings.get(DesktopFullscreen::kSettingKey), Value(false));
    // The last argument marks the press as an auto-repeat, as from a key held down; it must not
    // toggle again.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&field, &repeat);
    EXPECT_FALSE(m_fullscreen.active.value());
    QTest::keyClick(&field, Qt::Key_F11);
    EXPECT_TRUE(m_fullscreen.active.value());
    EXPECT_EQ(m_settings.get(DesktopFullscreen::kSettingKey), Value(true));
    // One call from `restore` and one from each real press; the repeat adds none.
    EXPECT_EQ(m_channel.calls, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(field.text().isEmpty());
}

TEST_F(DesktopFullscreenTest, TheButtonTogglesAndNamesWhatItWillDo) {
    m_fullscreen.restore();
    DesktopFullscreenButton button(m_fullscreen, false);
    EXPECT_EQ(button.toolTip(), "Exit full screen");
    button.click();
    EXPECT_FALSE(m_fullscreen.active.value());
    // Nothing refreshes the button here: the new tooltip shows that its listener heard the change.
    EXPECT_EQ(button.toolTip(), "Full screen");
}

}  // namespace
}  // namespace morvane

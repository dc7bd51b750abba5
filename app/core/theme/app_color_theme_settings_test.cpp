// The colour scheme: its stored names, old names included, and when a choice is written and told.
#include "core/theme/app_color_theme_settings.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

#include "core/data/stowbox_database.h"
#include "core/theme/app_palette.h"
#include "stowbox/stowbox_impl.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/memory_secure_store.h"

namespace morvane {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the scheme's own
// namespace, outside the unnamed one below. A failed comparison then prints "teal" instead of raw
// bytes.
void PrintTo(AppColorSchemeId scheme, std::ostream* out) {
    *out << scheme.id().toStdString();
}

namespace {

using stowbox::Value;

class AppColorThemeSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        // Runs before the listener and onChanged are attached, so both counters start from zero
        // whatever the reset and the first read do to the notifier.
        restart();
        m_listener = AppColorThemeSettings::listenable().addListener([this] { ++m_told; });
        AppColorThemeSettings::onChanged = [this] { ++m_rebuilds; };
    }
    void TearDown() override {
        // onChanged and the notifier are static and outlive the fixture, while both callbacks
        // capture this. They must be detached before the fixture is destroyed, and navy put back
        // so the next test does not inherit a scheme.
        AppColorThemeSettings::onChanged = nullptr;
        AppColorThemeSettings::listenable().removeListener(m_listener);
        AppColorThemeSettings::listenable().setValue(AppColorSchemeId::navy);
    }

    // A new process: navy until the stored scheme is read.
    void restart() {
        // The notifier survives within the test process; without this reset the last choice would
        // still be current and hide a hydrate that read nothing.
        AppColorThemeSettings::listenable().setValue(AppColorSchemeId::navy);
        m_engine = std::make_unique<stowbox::StowboxImpl>();
        // The new engine gets the same folder and secure store as the one before, so a choice can
        // only come back through what was kept there.
        StowboxDatabase::init({*m_engine, m_folder.path(), m_store, {}});
        AppColorThemeSettings::hydrate();
    }
    // Returns the raw value, so a test can tell an absent key (nullopt) from a stored text, which
    // hydrate would both turn into a scheme.
    static std::optional<Value> stored() { return StowboxDatabase::settingsBox().get("app_color_scheme_v1"); }
    // A new QFileInfo on each call avoids a cached size; a file that does not exist counts as 0.
    qint64 settingsFileSize() const { return QFileInfo(m_folder.filePath("settings.stowbox")).size(); }

    // Members are destroyed in reverse order, so the engine goes before the store and the folder
    // it was given. Keep it declared after them.
    QTemporaryDir m_folder;
    test::MemorySecureStore m_store;
    std::unique_ptr<stowbox::StowboxImpl> m_engine;
    ValueNotifier<AppColorSchemeId>::ListenerId m_listener = 0;
    int m_told = 0;      // calls of the notifier's listener
    int m_rebuilds = 0;  // calls of onChanged
};

TEST(AppColorSchemeIdTest, FromIdReadsNamesAndOldNamesAndFallsBackToNavy) {
    struct Case {
        const char* text;
        AppColorSchemeId expected;
    };
    // "  SLATE \n" is trimmed and lower-cased to "slate", then matched as an old name. Only outer
    // blanks are dropped, so "sa ffron" stays unknown and gives navy.
    const Case cases[] = {
        {"saffron", AppColorSchemeId::saffron},   {"teal", AppColorSchemeId::teal},
        {"blue", AppColorSchemeId::azure},        {"  SLATE \n", AppColorSchemeId::graphite},
        {"charcoal", AppColorSchemeId::graphite}, {"Burgundy", AppColorSchemeId::wine},
        {"forest", AppColorSchemeId::forest},     {"copper", AppColorSchemeId::copper},
        {"purple", AppColorSchemeId::navy},       {"", AppColorSchemeId::navy},
        {"sa ffron", AppColorSchemeId::navy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AppColorSchemeId::fromId(QString::fromUtf8(c.text)), c.expected);
    }
    // A null QString is a different input from the empty text in the table, so it is checked on
    // its own.
    EXPECT_EQ(AppColorSchemeId::fromId(QString()), AppColorSchemeId::navy);
    EXPECT_EQ(AppColorSchemeId::fromId(AppColorSchemeId(AppColorSchemeId::graphite).id()),
              AppColorSchemeId::graphite);
}

TEST_F(AppColorThemeSettingsTest, AFreshShopOpensInNavyAndAChoiceOpensTheNextStart) {
    EXPECT_EQ(AppColorThemeSettings::current(), AppColorSchemeId::navy);
    EXPECT_EQ(AppPalette::primary(), QColor(0xFF1E4B6B));

    std::optional<Value> storedWhenTold;
    // Copies the box's content at the moment of the notification, which proves that the write came
    // first. If the listener never ran, the optional would stay empty and the comparison below
    // would fail.
    const auto listener = AppColorThemeSettings::listenable().addListener([&] { storedWhenTold = stored(); });
    AppColorThemeSettings::setScheme(AppColorSchemeId::saffron);
    // The callback refers to a local variable, so it has to be removed before the test returns:
    // TearDown sets the notifier once more.
    AppColorThemeSettings::listenable().removeListener(listener);

    EXPECT_EQ(storedWhenTold, Value("saffron"));
    EXPECT_EQ(m_told, 1);
    EXPECT_EQ(m_rebuilds, 1);
    EXPECT_EQ(AppPalette::primary(), QColor(0xFFF57C00));
    EXPECT_EQ(AppPalette::primarySoft(), QColor(0xFFFFF3E6));

    // Comes after the counts are checked, because going to navy and back to saffron tells the
    // fixture's listener again.
    restart();
    EXPECT_EQ(AppColorThemeSettings::current(), AppColorSchemeId::saffron);
}

TEST_F(AppColorThemeSettingsTest, HydrateReadsOldNamesAndOddValuesTolerantly) {
    struct Case {
        const char* name;
        std::optional<Value> stored;
        AppColorSchemeId expected;
    };
    const Case cases[] = {
        {"old name", Value("blue"), AppColorSchemeId::azure},
        {"capitals and blanks", Value("  SLATE "), AppColorSchemeId::graphite},
        {"unknown", Value("purple"), AppColorSchemeId::navy},
        {"not a text", Value(3), AppColorSchemeId::navy},
        {"absent", std::nullopt, AppColorSchemeId::navy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one box, so the absent case has to delete what the case before it
        // stored.
        if (c.stored)
            StowboxDatabase::settingsBox().put("app_color_scheme_v1", *c.stored);
        else
            StowboxDatabase::settingsBox().deleteKey("app_color_scheme_v1");
        restart();
        EXPECT_EQ(AppColorThemeSettings::current(), c.expected);
    }
}

TEST_F(AppColorThemeSettingsTest, ChoosingTheSchemeAlreadyCurrentAndStoredWritesNothingAndRebuildsNothing) {
    AppColorThemeSettings::setScheme(AppColorSchemeId::teal);
    // The first choice of teal has already counted once in each; clearing them leaves only the
    // effect of the repeated choice.
    m_told = m_rebuilds = 0;
    const qint64 size = settingsFileSize();

    AppColorThemeSettings::setScheme(AppColorSchemeId::teal);

    EXPECT_EQ(settingsFileSize(), size);
    EXPECT_EQ(m_told, 0);
    EXPECT_EQ(m_rebuilds, 0);
}

TEST_F(AppColorThemeSettingsTest, ChoosingTheDefaultSchemeOnAFreshShopStoresIt) {
    // Navy is current from the start but was never stored: the choice must still reach the box.
    ASSERT_EQ(stored(), std::nullopt);
    // The scheme equals the current one, but the empty stored id differs from "navy", so setScheme
    // does not return early: it writes and calls onChanged, while the notifier sees no new value.
    AppColorThemeSettings::setScheme(AppColorSchemeId::navy);
    EXPECT_EQ(stored(), Value("navy"));
    EXPECT_EQ(m_told, 0);  // the value did not change
    EXPECT_EQ(m_rebuilds, 1);
}

}  // namespace
}  // namespace morvane

// The language setting: its stored form, the user's choice against the server's, and the lookup.
#include "core/i18n/app_language_settings.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

#include <nlohmann/json.hpp>

#include "core/data/stowbox_database.h"
#include "stowbox/stowbox_impl.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/memory_secure_store.h"

namespace morvane {

// Found by the test framework through the type's namespace.
void PrintTo(AppLang lang, std::ostream* out) {
    *out << lang.code().toStdString();
}

namespace {

using nlohmann::ordered_json;
using stowbox::Value;

// The app's database over a temporary folder, with the language read from it as the start does.
class AppLanguageSettingsTest : public ::testing::Test {
protected:
    // The listener and onChanged are attached after hydrate, so both counts start at zero whatever
    // language the stored setting brings in. A failed assertion on the folder leaves here at once
    // and the framework skips the test body, but TearDown still runs, then with m_listener at its
    // initial 0.
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        StowboxDatabase::init({*m_engine, m_folder.path(), m_store, {}});
        AppLanguageSettings::hydrate();
        m_listener = AppLanguageSettings::listenable().addListener([this] { ++m_told; });
        AppLanguageSettings::onChanged = [this] { ++m_rebuilds; };
    }
    // The notifier and onChanged are static and outlive the fixture, while both callbacks hold
    // `this`. They are detached before the language is put back, so that last change reaches
    // neither of them.
    void TearDown() override {
        AppLanguageSettings::onChanged = nullptr;
        AppLanguageSettings::listenable().removeListener(m_listener);
        // Other tests look texts up in English.
        AppLanguageSettings::listenable().setValue(AppLang::en);
    }

    // The box is asked for anew at each call and not kept in a member, because restart() puts
    // another engine behind the database.
    static stowbox::Box<Value> settings() { return StowboxDatabase::settingsBox(); }
    static std::optional<Value> stored(const char* key) { return settings().get(key); }
    // Tests take this size before and after a call and compare the two to see whether the call
    // wrote to the box.
    qint64 settingsFileSize() const { return QFileInfo(m_folder.filePath("settings.stowbox")).size(); }
    // Opens the same folder with the same secure store under a new engine, so what hydrate reads
    // can only come from what was stored. The notifier belongs to the process and keeps its
    // language across this call; a test that wants to see the stored language come back must first
    // set another one.
    void restart() {
        m_engine = std::make_unique<stowbox::StowboxImpl>();
        StowboxDatabase::init({*m_engine, m_folder.path(), m_store, {}});
        AppLanguageSettings::hydrate();
    }
    void resetCounts() { m_told = m_rebuilds = 0; }

    // Members are destroyed in reverse order, so the engine and the store are gone before this
    // folder is deleted from disk.
    QTemporaryDir m_folder;
    test::MemorySecureStore m_store;
    std::unique_ptr<stowbox::StowboxImpl> m_engine = std::make_unique<stowbox::StowboxImpl>();
    ValueNotifier<AppLang>::ListenerId m_listener = 0;
    int m_told = 0;      // calls of the notifier's listener
    int m_rebuilds = 0;  // calls of onChanged
};

TEST(AppLangTest, FromCodeReadsNamesAndCodesAndFallsBackToEnglish) {
    struct Case {
        const char* text;
        AppLang expected;
    };
    // Blanks are dropped at the ends only: "mar\n" is still Marathi, while "h i" matches no name
    // and falls back to English.
    const Case cases[] = {
        {"hi", AppLang::hi},      {" Hindi ", AppLang::hi}, {"HIN", AppLang::hi}, {"mr", AppLang::mr},
        {"Marathi", AppLang::mr}, {"mar\n", AppLang::mr},   {"en", AppLang::en},  {"gujarati", AppLang::en},
        {"h i", AppLang::en},     {"", AppLang::en},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AppLang::fromCode(QString::fromUtf8(c.text)), c.expected);
    }
    // A null QString is a case of its own: the empty text in the table becomes an empty string
    // that is not null.
    EXPECT_EQ(AppLang::fromCode(QString()), AppLang::en);
    EXPECT_EQ(AppLang(AppLang::mr).code(), "mr");
    EXPECT_FALSE(AppLang(AppLang::en).usesDevanagari());
    EXPECT_TRUE(AppLang(AppLang::hi).usesDevanagari());
    EXPECT_TRUE(AppLang(AppLang::mr).usesDevanagari());
}

TEST_F(AppLanguageSettingsTest, TheUsersChoiceIsStoredBeforeListenersHearAndOpensTheNextStart) {
    // Stays empty if the listener is never called, so the comparison below fails in that case too.
    std::optional<Value> storedWhenTold;
    auto& notifier = AppLanguageSettings::listenable();
    // Reads the box from inside the notification, which is the only moment that shows whether the
    // write came first. It holds a reference to a local variable and is therefore removed right
    // after the change.
    const auto listener = notifier.addListener([&] { storedWhenTold = stored("app_language_v1"); });
    AppLanguageSettings::setLanguage(AppLang::mr);
    notifier.removeListener(listener);

    EXPECT_EQ(AppLanguageSettings::current(), AppLang::mr);
    EXPECT_EQ(storedWhenTold, Value("mr"));
    EXPECT_EQ(stored("app_language_user_choice_v1"), Value(true));
    EXPECT_TRUE(AppLanguageSettings::userChose());
    // One change of language gives one call of each kind; storing the language and the choice flag
    // separately must not announce it twice.
    EXPECT_EQ(m_told, 1);
    EXPECT_EQ(m_rebuilds, 1);

    AppLanguageSettings::listenable().setValue(AppLang::en);  // a new process starts in English
    restart();
    EXPECT_EQ(AppLanguageSettings::current(), AppLang::mr);
}

TEST_F(AppLanguageSettingsTest, HydrateReadsWhateverIsStoredTolerantly) {
    struct Case {
        const char* name;
        std::optional<Value> stored;
        AppLang expected;
    };
    const Case cases[] = {
        {"absent", std::nullopt, AppLang::en},   {"code", Value("hi"), AppLang::hi},
        {"name", Value("Marathi"), AppLang::mr}, {"misspelt", Value("marati"), AppLang::en},
        {"not a text", Value(7), AppLang::en},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a language other than the expected one, so hydrate has to make a change to
        // pass. With nothing stored, for example, the language goes from Marathi to English and
        // doesn't simply stay as it was.
        AppLanguageSettings::listenable().setValue(c.expected == AppLang::mr ? AppLang::hi : AppLang::mr);
        if (c.stored)
            settings().put("app_language_v1", *c.stored);
        else
            settings().deleteKey("app_language_v1");
        AppLanguageSettings::hydrate();
        EXPECT_EQ(AppLanguageSettings::current(), c.expected);
    }
}

TEST_F(AppLanguageSettingsTest, TheUsersChoiceWinsOverTheServerUnlessForced) {
    struct Case {
        const char* name;
        bool userPicksHindi;  // before the server speaks
        // A braced list of pairs whose first items are texts becomes a JSON object, so
        // {{"language", "Marathi"}} is an object with one entry, while a bare "mr" is a JSON text.
        ordered_json server;
        bool force;
        AppLang expected;
    };
    const Case cases[] = {
        {"server alone", false, "mr", false, AppLang::mr},
        {"server after the user", true, "en", false, AppLang::hi},
        {"forced server after the user", true, "en", true, AppLang::en},
        {"language entry only", false, {{"language", "Marathi"}}, false, AppLang::mr},
        {"app_language before language",
         false,
         {{"app_language", "hi"}, {"language", "mr"}},
         false,
         AppLang::hi},
        {"null app_language", false, {{"app_language", nullptr}, {"language", "mr"}}, false, AppLang::mr},
        {"unknown code", false, "gujarati", false, AppLang::en},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one box and one notifier, so each begins by clearing the flag and going
        // back to English. The language is put into the box directly because setLanguage would
        // also set the user-choice flag.
        AppLanguageSettings::clearUserChoice();
        settings().put("app_language_v1", "en");
        AppLanguageSettings::hydrate();
        if (c.userPicksHindi) AppLanguageSettings::setLanguage(AppLang::hi);

        AppLanguageSettings::applyFromServer(c.server, c.force);

        EXPECT_EQ(AppLanguageSettings::current(), c.expected);
        // The box must agree with the current language in both outcomes: an ignored "en" leaves
        // "hi" stored, and a forced "en" replaces it.
        EXPECT_EQ(stored("app_language_v1"), Value(c.expected.code().toStdString()));
        EXPECT_EQ(AppLanguageSettings::userChose(), c.userPicksHindi);  // the server never touches it
    }
}

TEST_F(AppLanguageSettingsTest, AServerValueWithoutALanguageChangesNothing) {
    // Marathi is the starting point because a value wrongly read as English would then show as a
    // change. This call itself counts as one, hence the reset after it.
    AppLanguageSettings::applyFromServer("mr");
    resetCounts();
    const qint64 size = settingsFileSize();

    const ordered_json values[] = {
        42, true, nullptr, "   ", ordered_json::array({"hi"}), {{"other", "hi"}}, {{"language", ""}}};
    for (const ordered_json& value : values) {
        SCOPED_TRACE(value.dump());
        // Forced, so that only the value itself can be the reason why nothing changes.
        AppLanguageSettings::applyFromServer(value, true);
        EXPECT_EQ(AppLanguageSettings::current(), AppLang::mr);
    }
    EXPECT_EQ(settingsFileSize(), size);
    EXPECT_EQ(m_told, 0);
    EXPECT_EQ(m_rebuilds, 0);
}

TEST_F(AppLanguageSettingsTest, SettingWhatIsAlreadySetWritesNothingAndRebuildsNothing) {
    AppLanguageSettings::setLanguage(AppLang::hi);
    resetCounts();
    const qint64 size = settingsFileSize();

    AppLanguageSettings::setLanguage(AppLang::hi);
    // "Hindi" differs from the stored "hi" as a text but means the same language. The comparison
    // has to be made on the language after fromCode, and it holds for a forced value as well.
    AppLanguageSettings::applyFromServer("Hindi", true);

    EXPECT_EQ(settingsFileSize(), size);
    EXPECT_EQ(m_told, 0);
    EXPECT_EQ(m_rebuilds, 0);
}

// The server has already set Marathi, so the user's pick changes no language, yet the flag must
// still be stored. If setLanguage returned early on an equal language without recording the
// choice, the later "en" from the server would win.
TEST_F(AppLanguageSettingsTest, PickingTheCurrentLanguageStillRecordsTheChoice) {
    AppLanguageSettings::applyFromServer("mr");
    ASSERT_FALSE(AppLanguageSettings::userChose());

    AppLanguageSettings::setLanguage(AppLang::mr);

    EXPECT_TRUE(AppLanguageSettings::userChose());
    AppLanguageSettings::applyFromServer("en");
    EXPECT_EQ(AppLanguageSettings::current(), AppLang::mr);
}

TEST_F(AppLanguageSettingsTest, OnlyExactlyTrueCountsAsTheUsersChoiceAndClearingItLetsTheServerIn) {
    // The number 1 is not the boolean true, so a stored value of another type leaves the server in
    // charge.
    settings().put("app_language_user_choice_v1", 1);
    EXPECT_FALSE(AppLanguageSettings::userChose());

    AppLanguageSettings::setLanguage(AppLang::hi);
    AppLanguageSettings::clearUserChoice();

    // Clearing removes the key and does not store false under it.
    EXPECT_FALSE(settings().containsKey("app_language_user_choice_v1"));
    AppLanguageSettings::applyFromServer({{"app_language", "mr"}});
    EXPECT_EQ(AppLanguageSettings::current(), AppLang::mr);
}

TEST_F(AppLanguageSettingsTest, LookupFindsOnlyTheExactTextInTheCurrentLanguage) {
    struct Case {
        AppLang lang;
        const char* english;
        const char* expected;
    };
    // "Low stock" has a different rendering in each language, which shows that the lookup follows
    // the current one. "home" and " Home" differ from the entry "Home" by case and by a blank, and
    // come back unchanged.
    const Case cases[] = {
        {AppLang::en, "Home", "Home"},
        {AppLang::hi, "Home", "होम"},
        {AppLang::hi, "Low stock", "कम स्टॉक"},
        {AppLang::mr, "Low stock", "कमी स्टॉक"},
        {AppLang::mr, "Saffron", "केशर"},
        {AppLang::hi, "home", "home"},
        {AppLang::hi, " Home", " Home"},
        {AppLang::mr, "Not a text of any screen", "Not a text of any screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        // Sets the notifier alone, which is all that `t` needs; the box is not written.
        AppLanguageSettings::listenable().setValue(c.lang);
        EXPECT_EQ(t(QString::fromUtf8(c.english)), QString::fromUtf8(c.expected));
    }
}

TEST(TextLookupTest, ParametersReplaceEveryPlaceholderInTheirOrder) {
    struct Case {
        const char* name;
        const char* english;
        QList<std::pair<QString, QString>> params;
        const char* expected;
    };
    // Each parameter works on the result of the one before it. With i = "{n}" the text becomes
    // "Printing {n} of {n}", and n = "5" then fills both places. A value is not searched again for
    // its own name, so "{n}{n}" put in for {n} stays as it is and the replacement comes to an end.
    const Case cases[] = {
        {"two", "Printing {i} of {n}", {{"i", "2"}, {"n", "5"}}, "Printing 2 of 5"},
        {"every occurrence", "{n} and {n}", {{"n", "x"}}, "x and x"},
        {"a value naming a later placeholder",
         "Printing {i} of {n}",
         {{"i", "{n}"}, {"n", "5"}},
         "Printing 5 of 5"},
        {"a value holding its own placeholder", "{n}!", {{"n", "{n}{n}"}}, "{n}{n}!"},
        {"no parameter for it", "Found {count} items.", {}, "Found {count} items."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t(QString::fromUtf8(c.english), c.params), QString::fromUtf8(c.expected));
    }
}

}  // namespace
}  // namespace morvane

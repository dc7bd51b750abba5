// An owner who picks Hindi on the language page reads the program in Hindi at once: the side
// navigation and the pages open beneath the language page take their texts again, without a
// restart. Then every main page, and every module the side navigation offers, shows no English
// text but names, in Hindi and in Marathi: a text a screen shows without a rendering in the
// language files is found here.
// Driven through the whole program as a person drives it, against the stand-in server.
#include "main.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "core/i18n/app_language_settings.h"
#include "tests/support/english_on_screen.h"
#include "tests/support/program_rig.h"
#include "tests/support/side_navigation.h"

namespace morvane {
namespace {

using test::shownChild;
using test::englishShown;
using test::waitInEventLoop;

class LanguagesEndToEnd : public ::testing::Test, public test::ProgramRig {
protected:
    const Product salt{.id = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .stock = 10, .gstRate = 5};

    void open(const QString& key) {
        ASSERT_TRUE(test::openFromSideNavigation(window, key)) << "the page of " << key.toStdString() << " did not open";
    }
};

TEST_F(LanguagesEndToEnd, HindiChosenOnTheLanguagePageTurnsTheSideNavigationAndThePagesBeneathAtOnce) {
    startOnShop({salt});
    signIn();
    ASSERT_NE(shownChild<QAbstractButton>(window, QStringLiteral("nav_new_bill")), nullptr) << "no home screen";
    open(QStringLiteral("more_settings"));
    QWidget* language = shownChild<QWidget>(window, QStringLiteral("settings_app_language"));
    ASSERT_NE(language, nullptr);
    QTest::mouseClick(language, Qt::LeftButton, {}, QPoint(20, language->height() / 2));
    QAbstractButton* hindi = nullptr;
    ASSERT_TRUE(waitInEventLoop([&] {
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
            if (button->isVisible() && button->findChild<QLabel*>() &&
                button->findChild<QLabel*>()->text() == QStringLiteral("हिन्दी"))
                hindi = button;
        return hindi != nullptr;
    })) << "no Hindi on the language page";
    hindi->click();
    ASSERT_EQ(AppLanguageSettings::current(), AppLang(AppLang::hi));

    EXPECT_TRUE(waitInEventLoop([this] {
        QAbstractButton* home = test::sideNavigationEntry(window, QStringLiteral("nav_new_bill"), 0);
        return home && home->text().contains(QStringLiteral("नया बिल"));
    })) << "the side navigation is still in English";
    QAbstractButton* back = shownChild<QAbstractButton>(window, QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    back->click();
    EXPECT_TRUE(waitInEventLoop([this] {
        for (QLabel* label : window.findChildren<QLabel*>())
            if (label->isVisible() && label->text() == QStringLiteral("सेटिंग्स")) return true;
        return false;
    })) << "the settings hub beneath the language page is still in English";
}

class EveryPageInALanguage : public LanguagesEndToEnd, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryPageInALanguage, EveryMainPageAndModuleShowsItButTheNamesKeptInEveryLanguage) {
    startOnShop({salt}, {{"app_language_v1", stowbox::Value(std::string(GetParam()))},
                         {"app_language_user_choice_v1", stowbox::Value(true)}});
    signIn();
    ASSERT_NE(shownChild<QAbstractButton>(window, QStringLiteral("nav_new_bill")), nullptr) << "no home screen";
    // The new bill, the tabs and the modules: every place the side navigation leads to.
    for (const QString& key : test::sideNavigationPages(window)) {
        SCOPED_TRACE(key.toStdString());
        open(key);
        const QStringList english = englishShown(window);
        EXPECT_TRUE(english.isEmpty()) << "English on the page of " << key.toStdString() << ":\n  "
                                       << english.join(QStringLiteral("\n  ")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(HindiAndMarathi, EveryPageInALanguage, ::testing::Values("hi", "mr"));

}  // namespace
}  // namespace morvane

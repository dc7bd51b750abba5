// Units and moments of a bill as the screens show them in each language; the stored forms stay.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "core/i18n/app_language_settings.h"
#include "core/i18n/shown_time.h"
#include "core/i18n/unit_names.h"

namespace morvane {
namespace {

// The language of the screens for one test, English again after it.
class ShownTextsTest : public ::testing::Test {
protected:
    void TearDown() override { AppLanguageSettings::listenable().setValue(AppLang::en); }
    static void speak(AppLang::Value lang) { AppLanguageSettings::listenable().setValue(lang); }
};

TEST_F(ShownTextsTest, AKnownUnitShowsInTheLanguageAndAShopsOwnUnitAsStored) {
    struct Case {
        AppLang::Value lang;
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {AppLang::en, "pcs", "pcs"},       {AppLang::hi, "pcs", "पीस"},    {AppLang::mr, "pcs", "नग"},
        {AppLang::hi, " KG ", "किलो"},     {AppLang::hi, "dozen", "दर्जन"}, {AppLang::mr, "box", "खोका"},
        {AppLang::hi, "bundle", "bundle"}, {AppLang::mr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        speak(c.lang);
        EXPECT_EQ(shownUnit(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown));
    }
}

TEST_F(ShownTextsTest, ABillsMomentReadsWithoutEnglishWordsInHindiAndMarathi) {
    const QDateTime evening(QDate(2026, 12, 5), QTime(20, 2), QTimeZone::utc());
    const QDateTime morning(QDate(2026, 5, 25), QTime(8, 9), QTimeZone::utc());
    struct Case {
        AppLang::Value lang;
        QDateTime at;
        const char* shown;
    };
    const Case cases[] = {
        {AppLang::en, evening, "05 Dec 2026, 08:02 PM"},
        {AppLang::hi, evening, "05 दिस॰ 2026, 20:02"},
        {AppLang::mr, evening, "05 डिसें. 2026, 20:02"},
        {AppLang::hi, morning, "25 मई 2026, 08:09"},
        {AppLang::hi, QDateTime(), ""},  // a bill without its time shows none, whatever the month table holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        speak(c.lang);
        EXPECT_EQ(shownDateTime(c.at), QString::fromUtf8(c.shown));
    }
}

// The kitchen's slips and their history stamp a ticket in digits; only English keeps AM and PM.
TEST_F(ShownTextsTest, AKitchenTicketsStampNeedsNoAmOrPmInHindiAndMarathi) {
    const QDateTime evening(QDate(2026, 12, 5), QTime(20, 2));  // local time, as a ticket's clock
    const std::pair<AppLang::Value, const char*> cases[] = {
        {AppLang::en, "05/12 08:02 PM"}, {AppLang::hi, "05/12 20:02"}, {AppLang::mr, "05/12 20:02"}};
    for (const auto& [lang, shown] : cases) {
        SCOPED_TRACE(shown);
        speak(lang);
        EXPECT_EQ(shownTicketStamp(evening), QString::fromUtf8(shown));
    }
}

TEST_F(ShownTextsTest, ADayAndARecentMomentReadWithTheMonthInTheLanguageOfTheScreens) {
    const QDateTime evening(QDate(2026, 12, 5), QTime(20, 2), QTimeZone::utc());
    struct Case {
        AppLang::Value lang;
        QDate day;
        const char* date;         // the day alone
        const char* dayAndTime;   // the evening's moment without its year
    };
    const Case cases[] = {
        {AppLang::en, evening.date(), "05 Dec 2026", "05 Dec, 08:02 PM"},
        {AppLang::hi, evening.date(), "05 दिस॰ 2026", "05 दिस॰, 20:02"},
        {AppLang::mr, evening.date(), "05 डिसें. 2026", "05 डिसें., 20:02"},
        {AppLang::mr, QDate(2027, 1, 31), "31 जाने. 2027", "05 डिसें., 20:02"},
        {AppLang::hi, QDate(), "", "05 दिस॰, 20:02"},  // an expiry never set shows no day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        speak(c.lang);
        EXPECT_EQ(shownDate(c.day), QString::fromUtf8(c.date));
        EXPECT_EQ(shownDayAndTime(evening), QString::fromUtf8(c.dayAndTime));
    }
    EXPECT_EQ(shownDayAndTime(QDateTime()), QString());
}

}  // namespace
}  // namespace morvane

// Table captions from what staff type as table labels.
#include "features/restaurant/domain/table_caption.h"

#include <gtest/gtest.h>

#include "core/i18n/app_language_settings.h"

namespace morvane {
namespace {

TEST(TableCaption, LabelsOfOneTableShareOneCaption) {
    struct Case {
        const char* label;
        const char* caption;
        const char* detail;
    };
    // The rows cover each way through tableCaption. "T5A" keeps its form because the number
    // patterns must match to the end of the label, and the twenty nines exceed a signed 64-bit
    // integer, so the conversion fails and the label stands. "0" and "Table 0" differ because zero
    // gains the word only when it was typed.
    const Case cases[] = {
        {"T5", "Table 5", "5"},       {"t-5", "Table 5", "5"},          {"T 05", "Table 5", "5"},
        {"5", "Table 5", "5"},        {"table 5", "Table 5", "5"},      {"Table:5", "Table 5", "5"},
        {"TABLE-5", "Table 5", "5"},  {"table5", "Table 5", "5"},       {"Table 0", "Table 0", "0"},
        {"0", "0", "0"},              {"table  vip ", "Table vip", "vip"}, {"Bar 1", "Bar 1", "Bar 1"},
        {"T5A", "T5A", "T5A"},        {"tablet", "tablet", "tablet"},   {"  Patio ", "Patio", "Patio"},
        {"   ", "", ""},              {"table", "Table", "table"},      {" TABLE: ", "Table", "TABLE:"},              {"99999999999999999999", "99999999999999999999", "99999999999999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(tableCaption(QString::fromLatin1(c.label)), QString::fromLatin1(c.caption));
        EXPECT_EQ(tableDetail(QString::fromLatin1(c.label)), QString::fromLatin1(c.detail));
    }
}

// A caption reads in the language of the screens where it is shown or printed, while the one kept
// in documents and sent to the server stays as it was.
TEST(TableCaption, AShownCaptionFollowsTheLanguageAndTheStoredOneStaysEnglish) {
    struct Case {
        const char* label;
        const char* shownInHindi;
        const char* shownInMarathi;
    };
    // Only the word is translated: "vip" and the digits stay as typed, and "Patio", which has no
    // table word, is the same in all three languages.
    const Case cases[] = {
        {"T5", "टेबल 5", "टेबल 5"},         {"table vip", "टेबल vip", "टेबल vip"}, {"table", "टेबल", "टेबल"},
        {"Patio", "Patio", "Patio"},         {"Table 0", "टेबल 0", "टेबल 0"},       {" ", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString label = QString::fromLatin1(c.label);
        const QString stored = tableCaption(label);
        // This check needs English to be the current language, so it must run before the loop
        // below changes the setting.
        EXPECT_EQ(shownTableCaption(label), stored) << "in English the shown caption is the stored one";
        for (const auto& [lang, shown] : {std::pair{AppLang::hi, c.shownInHindi}, std::pair{AppLang::mr, c.shownInMarathi}}) {
            AppLanguageSettings::listenable().setValue(lang);
            EXPECT_EQ(shownTableCaption(label), QString::fromUtf8(shown)) << AppLang(lang).code().toStdString();
            EXPECT_EQ(tableCaption(label), stored) << "the stored caption changed with the language";
        }
        // The language is a shared setting. Without this reset the next row's English check would
        // run in Marathi, as would later tests in the same process.
        AppLanguageSettings::listenable().setValue(AppLang::en);
    }
}

}  // namespace
}  // namespace morvane

#include "features/order/presentation/reports/report_catalog.h"

#include <gtest/gtest.h>

#include "core/i18n/app_dictionaries.h"

namespace morvane {
namespace {

// A text the screens show in the language of the screens: a code such as "GSTR-3B" or "KOT",
// which has no small letter, stays as it is.
bool rendersInEveryLanguage(const QString& text) {
    if (text == text.toUpper()) return true;
    return AppDictionaries::of(AppLang::hi).contains(text) && AppDictionaries::of(AppLang::mr).contains(text);
}

TEST(ReportCatalog, EveryCategoryCardAndTitleHasItsHindiAndMarathiRendering) {
    for (const ReportCategory category : ReportCatalog::allCategories()) {
        EXPECT_TRUE(rendersInEveryLanguage(ReportCatalog::categoryLabel(category)))
            << ReportCatalog::categoryLabel(category).toStdString();
        for (const ReportCard& card : ReportCatalog::cardsOf(category)) {
            EXPECT_TRUE(rendersInEveryLanguage(card.label)) << card.label.toStdString();
            EXPECT_TRUE(rendersInEveryLanguage(card.title)) << card.title.toStdString();
        }
    }
}

}  // namespace
}  // namespace morvane

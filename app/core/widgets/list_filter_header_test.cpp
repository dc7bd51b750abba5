// The list header: search with a clear button, and period chips only when asked for.
#include "core/widgets/list_filter_header.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "core/widgets/app_select_chip.h"

namespace morvane {
namespace {

// Drives the header as a screen would and finds its inner parts by object name. The tests cover a
// header without chips, the clear action as text comes and goes, and chips that report their value
// while the selection is set from outside.
TEST(ListFilterHeaderTest, WithoutAPeriodCallbackOnlyTheSearchFieldShows) {
    ListFilterHeader header({.hint = QStringLiteral("Search expenses")});
    EXPECT_TRUE(header.findChildren<AppSelectChip*>().isEmpty());
    EXPECT_EQ(header.searchField()->placeholderText(), "Search expenses");
    EXPECT_EQ(header.searchField()->objectName(), "listFilterSearch");
}

TEST(ListFilterHeaderTest, TheClearButtonShowsWithTextAndEmptiesTheSearchOnce) {
    // Declared before the header, whose callback refers to it, so it is destroyed after it.
    QStringList searches;
    ListFilterHeader header({.onSearchChanged = [&searches](const QString& text) { searches << text; },
                             .searchFieldName = QStringLiteral("expenseSearch")});
    auto* clear = header.findChild<QAction*>(QStringLiteral("listFilterClear"));
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(clear->toolTip(), "Clear");

    QTest::keyClicks(header.searchField(), QStringLiteral("ab"));
    EXPECT_TRUE(clear->isVisible());
    clear->trigger();
    EXPECT_EQ(header.searchField()->text(), "");
    EXPECT_FALSE(clear->isVisible());
    // Two keys give "a" and "ab", and clearing adds a single empty entry; a clear action that also
    // called the callback itself would add a second one.
    EXPECT_EQ(searches, QStringList({"a", "ab", ""}));
    EXPECT_EQ(header.searchField()->objectName(), "expenseSearch");
}

TEST(ListFilterHeaderTest, AnAbsentPeriodSelectsAllAndChipsCallBackWithTheirValue) {
    QStringList periods;
    ListFilterHeader header({.onPeriodChanged = [&periods](const QString& period) { periods << period; }});
    // Finds a chip by the name the header builds, such as "periodChip_today". The result is null
    // when there is none, hence the assertion before the first use.
    const auto chip = [&header](const char* value) {
        return header.findChild<AppSelectChip*>(QStringLiteral("periodChip_%1").arg(QLatin1String(value)));
    };
    ASSERT_NE(chip("all"), nullptr);
    EXPECT_TRUE(chip("all")->isSelected());
    EXPECT_FALSE(chip("today")->isSelected());
    EXPECT_EQ(chip("month")->text(), "This month");

    chip("month")->click();
    chip("today")->click();
    EXPECT_EQ(periods, QStringList({"month", "today"}));

    header.setSelectedPeriod(QStringLiteral("month"));
    EXPECT_TRUE(chip("month")->isSelected());
    EXPECT_FALSE(chip("all")->isSelected());
    header.setSelectedPeriod(QStringLiteral("year"));  // no chip of its own: none selected
    EXPECT_FALSE(chip("all")->isSelected());
}

}  // namespace
}  // namespace morvane

// The filters sheet as the owner uses it: what Apply hands back, what Reset and dismissing do, the
// date fields, and the pills of the bar that shows the filters.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include "core/widgets/app_select_chip.h"
#include "features/order/presentation/reports/report_filters_sheet.h"

namespace morvane {
namespace {

// A fixed day, so that the opening date and the last date offered by the picker can be checked
// exactly.
const QDate kToday(2026, 12, 14);

// A shown window for the sheets to cover. They are created with new and owned by this window, so
// they go when the test's Host does.
struct Host {
    Host() {
        window.resize(1280, 800);
        window.show();
    }
    QWidget window;
};

// A failed ASSERT returns from this helper only, and the test itself carries on after the call.
void click(QWidget& sheet, const char* name) {
    auto* button = sheet.findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

void choose(QWidget& sheet, const char* box, const QString& entry) {
    auto* combo = sheet.findChild<QComboBox*>(box);
    const int at = combo->findText(entry);
    ASSERT_GE(at, 0) << entry.toStdString();
    combo->setCurrentIndex(at);
    // setCurrentIndex() does not emit activated, the signal the sheet listens to, so it is sent by
    // hand as a user's choice would send it.
    emit combo->activated(at);
}

// What the sheet handed back on Apply, if anything.
std::optional<ReportFilters> appliedBy(ReportFiltersSheet* sheet, const std::function<void()>& act) {
    std::optional<ReportFilters> applied;
    // Connected before `act` runs, so an empty result means that nothing was applied during it.
    QObject::connect(sheet, &ReportFiltersSheet::applied, [&](const ReportFilters& f) { applied = f; });
    act();
    return applied;
}

// Ids and names differ, so a check can tell whether the id or the shown name ended up in the
// filter.
const QList<Product> kProducts = {{.id = "p1", .name = "Tea 250 g"}, {.id = "p2", .name = "Sugar"}};

TEST(ReportFiltersSheet, ResetThenApplyGivesTheDefaultsAndKeepsTheCutOffHour) {
    Host host;
    // Sets the period, customer, product, category, payment and status away from their defaults,
    // so a field that Reset forgot would show up in the checks below.
    const ReportFilters busy = ReportFilters{}.copyWith({.datePreset = ReportDatePreset::thisMonth,
                                                         .customerQuery = "Asha",
                                                         .productId = "p2",
                                                         .category = "Dairy",
                                                         .paymentMethod = PaymentMethod::card,
                                                         .invoiceStatus = InvoiceStatusFilter::all});
    auto* sheet = new ReportFiltersSheet(&host.window, busy, kProducts, {"Dairy", "Snacks"}, kToday);
    // The filter holds only the id "p2"; the box shows "Sugar" because the entry is looked up by
    // its data.
    EXPECT_EQ(sheet->findChild<QComboBox*>("filters_product")->currentText(), QStringLiteral("Sugar"));
    const auto applied = appliedBy(sheet, [&] {
        click(*sheet, "filters_reset");
        // Checked before Apply, because the customer field is cleared by Reset itself and not by
        // the refresh of the other widgets.
        EXPECT_TRUE(sheet->findChild<QLineEdit*>("filters_customer")->text().isEmpty());
        click(*sheet, "filters_apply");
    });
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->datePreset, ReportDatePreset::today);
    EXPECT_EQ(applied->invoiceStatus, InvoiceStatusFilter::completed);
    EXPECT_EQ(applied->dayCutoffHour, 6);
    EXPECT_FALSE(applied->productId || applied->category || applied->paymentMethod || applied->customStart);
    // With the optional filters gone, only the period and the status are left to give pills.
    EXPECT_EQ(reportFilterPills(*applied, kProducts), (QStringList{"Today", "Completed"}));
}

TEST(ReportFiltersSheet, DismissingHandsNothingBack) {
    Host host;
    auto* sheet = new ReportFiltersSheet(&host.window, {}, kProducts, {}, kToday);
    const auto applied = appliedBy(sheet, [&] {
        // Reset changes the working copy first, so the test shows that Escape drops an edit, and
        // not merely that an untouched sheet sends nothing.
        click(*sheet, "filters_reset");
        QTest::keyClick(sheet, Qt::Key_Escape);
    });
    EXPECT_FALSE(applied);
    EXPECT_TRUE(sheet->isClosed());
}

TEST(ReportFiltersSheet, ChoicesReachTheFiltersAsTheSheetNamesThem) {
    Host host;
    auto* sheet = new ReportFiltersSheet(&host.window, {}, kProducts, {"Dairy"}, kToday);
    const auto applied = appliedBy(sheet, [&] {
        // The box says "Credit" while the filter gets PaymentMethod::due, the value stored with
        // that entry.
        choose(*sheet, "filters_payment", "Credit");
        choose(*sheet, "filters_category", "Dairy");
        choose(*sheet, "filters_product", "Tea 250 g");
        choose(*sheet, "filters_status", "Cancelled");
        // The spaces around the name are there to tell two rules apart: the filter keeps them, and
        // the pill below drops them.
        QTest::keyClicks(sheet->findChild<QLineEdit*>("filters_customer"), "  Asha ");
        click(*sheet, "filters_apply");
    });
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->paymentMethod, PaymentMethod::due);
    EXPECT_EQ(applied->category, QStringLiteral("Dairy"));
    EXPECT_EQ(applied->productId, QStringLiteral("p1"));
    EXPECT_EQ(applied->invoiceStatus, InvoiceStatusFilter::cancelled);
    EXPECT_EQ(applied->customerQuery, QStringLiteral("  Asha "));  // as typed
    // The order of the pills is fixed and does not follow the choices: the product was chosen
    // before the customer was typed, yet its pill comes last.
    EXPECT_EQ(reportFilterPills(*applied, kProducts),
              (QStringList{"Today", "Cancelled", "Credit", "Dairy", "Asha", "Tea 250 g"}));
    // A product the bundle no longer has still filters, and its pill says only "Product".
    EXPECT_EQ(reportFilterPills(applied->copyWith({.productId = "gone"}), kProducts).last(), QStringLiteral("Product"));
    EXPECT_EQ(reportFilterPills(*applied, {}).last(), QStringLiteral("Product"));
    // "All" clears what was chosen.
    auto* again = new ReportFiltersSheet(&host.window, *applied, kProducts, {"Dairy"}, kToday);
    // This sheet starts from the filters just applied, so payment, category and product each hold
    // a value for the "All" entries to clear.
    const auto cleared = appliedBy(again, [&] {
        choose(*again, "filters_payment", "All");
        choose(*again, "filters_category", "All categories");
        choose(*again, "filters_product", "All products");
        click(*again, "filters_apply");
    });
    ASSERT_TRUE(cleared);
    EXPECT_FALSE(cleared->paymentMethod || cleared->category || cleared->productId);
}

TEST(ReportFiltersSheet, CustomDatesShowWhatWasPickedAndAnEndAloneCarriesNoStart) {
    Host host;
    std::vector<QDate> openedOn;
    std::optional<QDate> answer;
    // Answers before it returns, unlike the real dialog. It reads `answer` by reference, so each
    // step sets the next reply before its click.
    const ReportDatePicker picker = [&](QWidget*, QDate shown, QDate first, QDate last,
                                        std::function<void(std::optional<QDate>)> picked) {
        openedOn.push_back(shown);
        EXPECT_EQ(first, QDate(2020, 1, 1));
        EXPECT_EQ(last, kToday.addDays(365));
        picked(answer);
    };
    auto* sheet = new ReportFiltersSheet(&host.window, {}, kProducts, {}, kToday, picker);
    auto* from = sheet->findChild<QPushButton*>("filters_from");
    auto* to = sheet->findChild<QPushButton*>("filters_to");
    // The default period is Today, so the date row starts hidden. isVisibleTo() judges by the
    // hidden state up to the sheet and does not depend on the window being on screen.
    EXPECT_FALSE(from->isVisibleTo(sheet));
    click(*sheet, "filters_preset_4");  // Custom
    EXPECT_TRUE(from->isVisibleTo(sheet));
    EXPECT_EQ(from->text(), QStringLiteral("From date"));

    answer = std::nullopt;  // cancelled: nothing changes
    click(*sheet, "filters_to");
    EXPECT_EQ(to->text(), QStringLiteral("To date"));
    answer = QDate(2026, 11, 30);
    click(*sheet, "filters_to");
    EXPECT_EQ(to->text(), QStringLiteral("30 Nov 2026"));
    EXPECT_EQ(from->text(), QStringLiteral("From date"));
    // Both openings were for the end. The second is on today again because the cancelled first one
    // stored no date.
    EXPECT_EQ(openedOn, (std::vector<QDate>{kToday, kToday}));
    const auto applied = appliedBy(sheet, [&] { click(*sheet, "filters_apply"); });
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->datePreset, ReportDatePreset::custom);
    // The start was left unpicked, and it must arrive as unset, not as today or as the end's date.
    EXPECT_FALSE(applied->customStart);
    EXPECT_EQ(applied->customEnd, QDateTime(QDate(2026, 11, 30), QTime(0, 0)));
    EXPECT_EQ(reportFilterPills(*applied, {}).first(), QStringLiteral("Custom"));

    // With only a start, the end's picker opens on it.
    auto* second = new ReportFiltersSheet(&host.window, {}, kProducts, {}, kToday, picker);
    answer = QDate(2026, 10, 2);
    click(*second, "filters_preset_4");
    click(*second, "filters_from");
    // Cancelling is enough here: the picker notes the day it opens on before it replies, and that
    // day is all this step checks.
    answer = std::nullopt;
    click(*second, "filters_to");
    EXPECT_EQ(openedOn.back(), QDate(2026, 10, 2));
}

}  // namespace
}  // namespace morvane

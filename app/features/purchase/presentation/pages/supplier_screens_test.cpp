// The supplier screens driven under the offscreen platform: the list's search, cards, opening and
// deleting; the form's checks and what it stores; the account's outstanding and its payment.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/widgets/app_toast.h"
#include "core/widgets/card_list_body.h"
#include "core/widgets/primary_button.h"
#include "features/purchase/presentation/pages/supplier_collect_page.h"
#include "features/purchase/presentation/pages/supplier_detail_page.h"
#include "features/purchase/presentation/pages/supplier_form_page.h"
#include "features/purchase/presentation/pages/suppliers_page.h"
#include "tests/support/fake_buying_repositories.h"
#include "tests/support/fake_clock.h"
#include "tests/support/screen_png.h"
#include "tests/support/window_click.h"

namespace morvane {
namespace {

// A navigation that records where it went and runs the closing callback of a push at once.
struct Navigation {
    // Every step as text, in order: go adds the bare path, push adds "push " and the path, and pop
    // adds "pop".
    QStringList visited;
    // What the last push carried. Tests read it with std::any_cast, which throws on another type,
    // so the type of the payload is checked along with its content.
    std::any lastExtra;
    // Only pop lowers this and push does not raise it. One pop brings it to 0, after which canPop
    // answers false, so a test that expects a further page to close must set it again.
    int depth = 1;
    // The callbacks capture this, so the Navigation must stay in place and outlive the pages it is
    // given to.
    PageNavigation get() {
        return {.go = [this](const QString& to) { visited << to; },
                .canPop = [this] { return depth > 0; },
                .pop = [this] {
                    --depth;
                    visited << "pop";
                },
                .push = [this](const QString& to, std::any extra, std::function<void()> onClosed) {
                    visited << "push " + to;
                    lastExtra = std::move(extra);
                    // Callers may pass no callback, as the supplier list does when it opens an
                    // account.
                    if (onClosed) onClosed();
                }};
    }
};

// Gives an empty string when there is no toast, so a comparison fails instead of dereferencing
// null.
QString toast() {
    return AppToast::data().value() ? AppToast::data().value()->message : QString();
}

// Clicks the real button inside the PrimaryButton, so the test goes through the same path as a
// user. The name must exist on the page, because the result of findChild is used unchecked.
void press(QWidget& page, const char* name) {
    QTest::mouseClick(page.findChild<PrimaryButton*>(name)->button(), Qt::LeftButton);
}

TEST(SupplierScreens, TheListSearchesEveryFieldOpensAccountsAndDeletesOnlyWhenConfirmed) {
    test::FakeSupplierRepository suppliers;
    // Stored with beta first but expected as Alpha, alpha2, beta, so the list must do its own
    // sorting. The three also differ in contact details: Alpha has a mobile and an address, alpha2
    // only an address, and beta neither.
    suppliers.suppliers = {{.id = "b", .name = "beta", .notes = "ships on Fridays"},
                           {.id = "a", .name = "Alpha", .mobile = "9800000001", .address = "Pune"},
                           {.id = "a2", .name = "alpha2", .address = "Nashik"}};
    Navigation navigation;
    bool answer = false;
    int asked = 0;
    SuppliersPage page({.suppliers = suppliers,
                        .navigation = navigation.get(),
                        .confirm = [&](QWidget*, ConfirmRequest request) -> QCoro::Task<bool> {
                            ++asked;
                            EXPECT_EQ(request.message, QStringLiteral("Remove \"Alpha\"? This cannot be undone."));
                            co_return answer;
                        }});
    page.resize(1280, 800);
    page.show();
    const CardListModel& rows = page.body().model();
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.row(0).title, QStringLiteral("Alpha"));
    // The three rows cover the choice of the first line: the mobile wins over the address, the
    // address is used when there is no mobile, and a fixed text appears when both are missing.
    EXPECT_EQ(rows.row(0).line1, QStringLiteral("9800000001"));
    EXPECT_EQ(rows.row(1).line1, QStringLiteral("Nashik"));
    EXPECT_EQ(rows.row(2).line1, QStringLiteral("No contact"));
    test::saveScreenPng(page, "purchase_screens", "suppliers_1280", QSize(1280, 800));

    auto* search = page.findChild<QLineEdit*>("suppliers_search");
    // The word stands only in beta's notes and in other capitals, so this checks that notes are
    // searched and that case is ignored.
    QTest::keyClicks(search, "FRIDAYS");
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.row(0).title, QStringLiteral("beta"));
    search->clear();
    ASSERT_EQ(rows.rowCount(), 3);

    QListView* list = page.body().list();
    // With false the point lies on the card itself, which opens the account; with true, further
    // down, it lies on the card's delete action.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, page.body().pointOf(0, false));
    EXPECT_EQ(navigation.visited.last(), QStringLiteral("push /suppliers/a"));
    EXPECT_EQ(std::any_cast<Supplier>(navigation.lastExtra).name, QStringLiteral("Alpha"));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, page.body().pointOf(0, true));
    EXPECT_EQ(asked, 1);
    // The question was asked once and refused, so nothing may be gone.
    EXPECT_EQ(suppliers.suppliers.size(), 3u);
    answer = true;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, page.body().pointOf(0, true));
    EXPECT_EQ(suppliers.suppliers.size(), 2u);
    // The row count must follow the store, which shows that the page reloaded itself after the
    // removal.
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.row(0).title, QStringLiteral("alpha2"));
}

TEST(SupplierScreens, TheFormNeedsANameTrimsWhatItStoresAndKeepsAnEditedSuppliersIdentity) {
    test::FakeClock clock;
    test::FakeSupplierRepository suppliers;
    Navigation navigation;
    SupplierFormPage add({.suppliers = suppliers, .clock = clock, .navigation = navigation.get()});
    add.show();
    // Blanks alone must count as no name. They stay in the field, so the name typed next follows
    // them and the stored name has to be trimmed at both ends.
    QTest::keyClicks(add.findChild<QLineEdit*>("supplier_name"), "   ");
    press(add, "supplier_save");
    EXPECT_TRUE(add.findChild<QLabel*>("supplier_name_error")->isVisible());
    EXPECT_TRUE(suppliers.suppliers.empty());
    QTest::keyClicks(add.findChild<QLineEdit*>("supplier_name"), "Metro Traders  ");
    // Only the outer blanks may go; the one between the digit groups is kept.
    QTest::keyClicks(add.findChild<QLineEdit*>("supplier_mobile"), " 98000 00001 ");
    press(add, "supplier_save");
    ASSERT_EQ(suppliers.suppliers.size(), 1u);
    // A copy, because the edit below changes the stored element and the checks need the earlier
    // values.
    const Supplier added = suppliers.suppliers[0];
    EXPECT_EQ(added.name, QStringLiteral("Metro Traders"));
    EXPECT_EQ(added.mobile, QStringLiteral("98000 00001"));
    // A UUID without braces has 32 hex digits and 4 hyphens.
    EXPECT_EQ(added.id.size(), 36);
    EXPECT_EQ(added.createdAt.toMSecsSinceEpoch(), clock.nowMs());
    EXPECT_EQ(toast(), QStringLiteral("Supplier added"));
    EXPECT_EQ(navigation.visited.last(), QStringLiteral("pop"));

    // Moves the time on by a minute, so an edit that stamped createdAt anew would fail the
    // comparison below.
    clock.advance(60'000);
    // Saving the first page popped once and left the depth at 0; the edit page needs one more pop.
    navigation.depth = 1;
    SupplierFormPage edit({.suppliers = suppliers, .clock = clock, .editing = added, .navigation = navigation.get()});
    edit.show();
    edit.findChild<QPlainTextEdit*>("supplier_notes")->setPlainText("  net 30  ");
    // The first save fails with this message, and the second press on the same page must then
    // succeed, so a failure may not leave the button blocked.
    suppliers.failure = QStringLiteral("Disk full");
    press(edit, "supplier_save");
    EXPECT_EQ(toast(), QStringLiteral("Disk full"));
    suppliers.failure.reset();
    press(edit, "supplier_save");
    // Still one supplier: the edit replaced the stored record and did not add a second.
    ASSERT_EQ(suppliers.suppliers.size(), 1u);
    EXPECT_EQ(suppliers.suppliers[0].id, added.id);
    EXPECT_EQ(suppliers.suppliers[0].createdAt, added.createdAt);
    EXPECT_EQ(suppliers.suppliers[0].notes, QStringLiteral("net 30"));
    EXPECT_EQ(toast(), QStringLiteral("Supplier updated"));
}

TEST(SupplierScreens, TheFormRefusesAWrongGstinSayingWhatIsWrongAndStoresARightOneInCapitals) {
    test::FakeClock clock;
    test::FakeSupplierRepository suppliers;
    Navigation navigation;
    SupplierFormPage add({.suppliers = suppliers, .clock = clock, .navigation = navigation.get()});
    add.show();
    QTest::keyClicks(add.findChild<QLineEdit*>("supplier_name"), "Shree Traders");
    auto* gstin = add.findChild<QLineEdit*>("supplier_gstin");
    auto* error = add.findChild<QLabel*>("supplier_gstin_error");
    // Each entry breaks a different rule: the first is one character short, the second has a state
    // code that does not exist, and the third ends in W where the check character is V.
    const struct {
        const char* typed;
        const char* message;
    } wrong[] = {
        {"27AAPFU0939F1Z", "A GSTIN has 15 characters; this one has 14"},
        {"45AAPFU0939F1ZV", "The first two digits are the state code, 01 to 38 (or 97, 99); 45 is none"},
        {"27AAPFU0939F1ZW", "The last character is not this GSTIN's check character: a character may be mistyped"},
    };
    for (const auto& w : wrong) {
        SCOPED_TRACE(w.typed);
        // setText replaces the previous attempt, so the cases do not run into each other.
        gstin->setText(QString::fromLatin1(w.typed));
        press(add, "supplier_save");
        EXPECT_TRUE(error->isVisible());
        EXPECT_EQ(error->text(), QString::fromLatin1(w.message));
        EXPECT_TRUE(suppliers.suppliers.empty());
    }
    // Small letters and outer blanks are accepted and cleaned before storing.
    gstin->setText(" 27aapfu0939f1zv ");
    press(add, "supplier_save");
    ASSERT_EQ(suppliers.suppliers.size(), 1u);
    EXPECT_EQ(suppliers.suppliers[0].gstin, QStringLiteral("27AAPFU0939F1ZV"));
    // The message left by the wrong attempts must be gone once a right GSTIN is saved.
    EXPECT_FALSE(error->isVisible());
}

TEST(SupplierScreens, TheAccountSumsOnlyThisSuppliersDuesAndItsPaymentScreenChecksTheAmount) {
    test::FakePurchaseRepository purchases;
    const Supplier metro{.id = "s1", .name = "Metro Traders"};
    // The paid amount is derived so that each invoice adds up: 800 with 500 due gives 300 paid.
    const auto invoice = [](const char* id, const char* supplier, int day, double subtotal, double due) {
        return PurchaseInvoice{.id = id, .invoiceNo = id, .supplierId = supplier, .supplierName = "Metro Traders",
                               .date = QDateTime(QDate(2026, 5, day), QTime(0, 0)), .subtotal = subtotal,
                               .paidAmount = subtotal - due, .dueAmount = due};
    };
    // All three invoices carry the same supplier name, so only the id can separate them: 300 and
    // 500 make 800, and counting the 999 of s9 would give 1799.
    purchases.invoices = {invoice("PUR-101", "s1", 1, 300, 300), invoice("PUR-102", "s1", 5, 800, 500),
                          invoice("PUR-900", "s9", 3, 999, 999)};
    purchases.payments = {{.id = "p1", .supplierId = "s1", .amount = 300, .paymentMode = "upi",
                           .createdAt = QDateTime(QDate(2026, 5, 6), QTime(11, 0))}};
    Navigation navigation;
    SupplierDetailPage detail({.purchases = purchases, .supplier = metro, .navigation = navigation.get()});
    detail.resize(1440, 900);
    detail.show();
    EXPECT_DOUBLE_EQ(detail.due(), 800);
    EXPECT_EQ(detail.findChild<QLabel*>("supplier_outstanding")->text(), QStringLiteral("\u20b9800.00"));
    test::saveScreenPng(detail, "purchase_screens", "supplier_account_1440");
    test::saveScreenPng(detail, "purchase_screens", "supplier_account_1280", QSize(1280, 800));
    // The recording navigation runs the closing callback at once, so this press also makes the
    // page reload.
    press(detail, "supplier_pay");
    EXPECT_EQ(navigation.visited.last(), QStringLiteral("push /suppliers/collect"));
    const auto request = std::any_cast<SupplierPaymentRequest>(navigation.lastExtra);
    EXPECT_DOUBLE_EQ(request.maxAmount, 800);

    // Opened with a limit of its own, 75.5, so the checks below do not depend on the account's
    // 800.
    SupplierCollectPage collect({.purchases = purchases,
                                 .request = {.supplier = metro, .maxAmount = 75.5},
                                 .navigation = navigation.get()});
    collect.show();
    EXPECT_EQ(collect.findChild<QLabel*>("supplier_collect_outstanding")->text(), QStringLiteral("Outstanding \u20b975.50"));
    auto* amount = collect.findChild<QLineEdit*>("supplier_collect_amount");
    EXPECT_EQ(amount->text(), QStringLiteral("75.50"));
    for (const char* typed : {"0", "-5", "abc", "", "nan", "inf"}) {
        amount->setText(typed);
        press(collect, "supplier_collect_record");
        EXPECT_EQ(toast(), QStringLiteral("Enter a valid amount.")) << typed;
    }
    EXPECT_TRUE(purchases.collected.empty());
    amount->setText("50");
    // The second entry of the box must be stored under its key, upi.
    collect.findChild<QComboBox*>("supplier_collect_mode")->setCurrentIndex(1);
    press(collect, "supplier_collect_record");
    ASSERT_EQ(purchases.collected.size(), 1u);
    EXPECT_EQ(purchases.collected[0].paymentMode, QStringLiteral("upi"));
    EXPECT_DOUBLE_EQ(purchases.collected[0].amount, 50);
    EXPECT_EQ(toast(), QStringLiteral("Payment recorded"));

    // A due of a thousand and more starts written so that it reads back, and a click into it
    // selects it whole: a 5 typed there is ₹5, not "1250.005".
    purchases.collected.clear();
    SupplierCollectPage large({.purchases = purchases,
                               .request = {.supplier = metro, .maxAmount = 1250},
                               .navigation = navigation.get()});
    large.resize(1280, 800);
    large.show();
    // The click below is sent through the window, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&large));
    auto* largeAmount = large.findChild<QLineEdit*>("supplier_collect_amount");
    EXPECT_EQ(largeAmount->text(), QStringLiteral("1250.00"));
    // Pressed without touching the field, to check that the text it starts with reads back as
    // 1250. The recording pop does not close the page, so the same page serves for the next
    // payments.
    press(large, "supplier_collect_record");
    test::clickThroughWindow(largeAmount);
    QTest::keyClicks(largeAmount, "5");
    press(large, "supplier_collect_record");
    ASSERT_EQ(purchases.collected.size(), 2u);
    EXPECT_DOUBLE_EQ(purchases.collected[0].amount, 1250);
    EXPECT_DOUBLE_EQ(purchases.collected[1].amount, 5);
    // One hundredth above the due is enough to be refused, and the count below stays at 2.
    largeAmount->setText("1250.01");
    press(large, "supplier_collect_record");
    EXPECT_EQ(toast(), QStringLiteral("Amount is more than the outstanding \u20b91,250.00"));
    EXPECT_EQ(purchases.collected.size(), 2u);

    // Two of these invoices belong to s1, so its sum is 0.008: above zero, but to be treated as
    // settled.
    for (PurchaseInvoice& stored : purchases.invoices) stored.dueAmount = 0.004;
    SupplierDetailPage settled({.purchases = purchases, .supplier = metro, .navigation = navigation.get()});
    // Emptied so that the check below sees only what the press does, which must be no navigation
    // at all.
    navigation.visited.clear();
    press(settled, "supplier_pay");
    EXPECT_EQ(toast(), QStringLiteral("No outstanding dues."));
    EXPECT_TRUE(navigation.visited.isEmpty());
}

}  // namespace
}  // namespace morvane

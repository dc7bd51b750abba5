// The customer screens driven under the offscreen platform over customers in memory: the list's
// search, chips, sorts and summary; the ledger's states, its payment deletion and the WhatsApp
// reminder's link; the form's checks and when it sets a due; the payment screen's amounts. Each
// screen is drawn at both desktop sizes.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/utils/phone_number.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/card_list_body.h"
#include "core/widgets/primary_button.h"
#include "features/customer/presentation/pages/collect_payment_page.h"
#include "features/customer/presentation/pages/customer_detail_page.h"
#include "features/customer/presentation/pages/customer_form_page.h"
#include "features/customer/presentation/pages/customers_page.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_customer_repository.h"
#include "tests/support/fake_file_export.h"
#include "tests/support/screen_png.h"
#include "tests/support/window_click.h"

namespace morvane {
namespace {

// Base time of the fixtures. Records are set days or seconds after it so that sorting by time has
// one definite outcome.
const QDateTime kMay1(QDate(2026, 5, 1), QTime(10, 30));

// A navigation that records where it went; a page opened for a result is answered by the test.
struct Navigation {
    // Each call in order, as "go <path>", "push <path>" or plain "pop". Both kinds of push, and
    // both kinds of pop, are written alike.
    QStringList visited;
    // Argument of the latest push. Tests unpack it with any_cast, which throws if the page passed
    // another type.
    std::any lastExtra;
    std::function<void(const std::any&)> answer;  // of the last page opened for a result
    std::function<void()> closed;                 // of the last page opened plainly
    // Set only by popWith, so it tells a page that closed with a result from one still open, where
    // the "pop" entries alone would not.
    std::optional<std::any> poppedWith;
    // The functions capture this object's address, so a Navigation must not move and must outlive
    // the page that uses it.
    PageNavigation get() {
        return {.go = [this](const QString& to) { visited << "go " + to; },
                .canPop = [] { return true; },
                .pop = [this] { visited << "pop"; },
                .push = [this](const QString& to, std::any extra, std::function<void()> onClosed) {
                    visited << "push " + to;
                    lastExtra = std::move(extra);
                    closed = std::move(onClosed);
                },
                .pushForResult = [this](const QString& to, std::any extra, std::function<void(const std::any&)> onResult) {
                    visited << "push " + to;
                    lastExtra = std::move(extra);
                    answer = std::move(onResult);
                },
                .popWith = [this](std::any result) {
                    visited << "pop";
                    poppedWith = std::move(result);
                }};
    }
};

QString toast() {
    return AppToast::data().value() ? AppToast::data().value()->message : QString();
}

// Clicks the real button inside the PrimaryButton. The name has to exist on the page, as the
// result of the lookup is not checked.
void press(QWidget& page, const char* name) {
    QTest::mouseClick(page.findChild<PrimaryButton*>(name)->button(), Qt::LeftButton);
}

// Titles in the model's order, which lets one comparison check filtering and sorting together.
QStringList titles(const CardListModel& rows) {
    QStringList shown;
    for (int i = 0; i < rows.rowCount(); ++i) shown << rows.row(i).title;
    return shown;
}

// What the list page needs. The page keeps references into the rig, so a test declares the rig
// first, and the page is then destroyed before it.
struct ListRig {
    test::FakeCustomerRepository customers;
    test::FakeClock clock;
    test::FakeFileExport files;
    QTemporaryDir folder;
    Navigation navigation;

    std::unique_ptr<CustomersPage> open() {
        auto page = std::make_unique<CustomersPage>(CustomersPage::Setup{.customers = customers,
                                                                         .files = files,
                                                                         .clock = clock,
                                                                         .exportsFolder = folder.path(),
                                                                         .documentsFolder = folder.path(),
                                                                         .navigation = navigation.get()});
        page->resize(1280, 800);
        page->show();
        return page;
    }
};

TEST(CustomerScreens, TheListSearchesFiltersSortsAndSumsWhatIsShown) {
    ListRig rig;
    // The temporary page lives until the end of the full expression, long enough for its model to
    // be read.
    EXPECT_EQ(titles(rig.open()->body().model()), QStringList());
    {
        // The block closes this page before the store is filled; the page opened further down then
        // starts from the new data.
        auto empty = rig.open();
        EXPECT_EQ(empty->findChild<QLabel*>("customers_summary")->text(), QStringLiteral("0 customers"));
        EXPECT_EQ(empty->findChild<QLabel*>("customers_empty")->text(), QStringLiteral("No customers yet"));
    }
    // The records carry the edge cases. A lower-case name must still sort among the capitals, a
    // GSTIN of spaces must not count as one, and one note holds a word that the search must not
    // find.
    rig.customers.customers = {
        {.id = "a", .name = "asha rao", .mobile = "9876543210", .notes = "likes SPECIAL tea", .createdAt = kMay1},
        {.id = "b", .name = "Bala", .mobile = "9123456789", .gstin = "27AAPFU0939F1ZV", .createdAt = kMay1.addDays(3)},
        {.id = "c", .name = "Chetan", .mobile = "9000000001", .gstin = "   ", .address = "Pune", .createdAt = kMay1.addDays(1)},
        {.id = "d", .name = "Devi", .mobile = "9000000002", .createdAt = kMay1.addDays(2)},
    };
    // Dues of 0.009 and 0.005 sit at or under the limit and count as settled, and Devi has no
    // summary at all. The total is therefore just Bala's 450.
    rig.customers.summaries = {{"9876543210", {.due = 0.009}}, {"9123456789", {.due = 450}}, {"9000000001", {.due = 0.005}}};
    auto page = rig.open();
    const CardListModel& rows = page->body().model();
    auto* summary = page->findChild<QLabel*>("customers_summary");
    EXPECT_EQ(titles(rows), (QStringList{"asha rao", "Bala", "Chetan", "Devi"}));
    EXPECT_EQ(summary->text(), QStringLiteral("4 customers \u00b7 Due \u20b9450"));
    EXPECT_EQ(rows.row(0).status, QStringLiteral("Settled")) << "a due of 0.009 is settled";
    EXPECT_EQ(rows.row(1).status, QStringLiteral("Due \u20b9450"));

    auto* search = page->findChild<QLineEdit*>("customers_search");
    // Search and filter work together. The query is trimmed and ignores case, and it matches name,
    // mobile and address but not notes. The summary covers only the rows shown, and its due part
    // disappears when none of them owes anything.
    const struct {
        const char* query;
        const char* filter;
        QStringList shown;
        const char* summary;
    } cases[] = {
        {"  ASHA ", "all", {"asha rao"}, "1 customer"},
        {"9000", "all", {"Chetan", "Devi"}, "2 customers"},
        {"special", "all", {}, "0 customers"},
        {"pune", "all", {"Chetan"}, "1 customer"},
        {"", "due", {"Bala"}, "1 customer \u00b7 Due \u20b9450"},
        {"9000", "settled", {"Chetan", "Devi"}, "2 customers"},
        {"", "gstin", {"Bala"}, "1 customer \u00b7 Due \u20b9450"},
        {"chetan", "settled", {"Chetan"}, "1 customer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query + std::string(" / ") + c.filter);
        // Each case sets both the text and the filter, so nothing is left over from the case
        // before.
        search->setText(QString::fromUtf8(c.query));
        page->findChild<QAbstractButton*>(QStringLiteral("customers_filter_") + c.filter)->click();
        EXPECT_EQ(titles(rows), c.shown);
        EXPECT_EQ(summary->text(), QString::fromUtf8(c.summary));
    }
    // The filter is still "settled" from the last case. An empty result has its own wording here,
    // different from that of a store without customers.
    search->setText("special");
    EXPECT_EQ(page->findChild<QLabel*>("customers_empty")->text(), QStringLiteral("No customers match"));

    search->clear();
    page->findChild<QAbstractButton*>("customers_filter_all")->click();
    QMenu* sorts = page->findChild<QToolButton*>("customers_sort")->menu();
    // The sorts are picked by their place in the menu, so reordering the menu breaks these steps.
    // The second entry has to bring up Bala, the only one who owes.
    sorts->actions()[1]->trigger();
    EXPECT_EQ(titles(rows).first(), QStringLiteral("Bala"));
    sorts->actions()[2]->trigger();
    // Creation times lie 3, 2, 1 and 0 days after the base time, which gives this order for newest
    // first.
    EXPECT_EQ(titles(rows), (QStringList{"Bala", "Devi", "Chetan", "asha rao"}));
    EXPECT_TRUE(page->findChild<QToolButton*>("customers_sort")->text().endsWith("Newest"));
}

// Deleting or collecting in the ledger can change the dues, and the ledger returns no result, so
// the list reloads each time it closes. The form reports whether it saved, and only then is a
// reload needed.
TEST(CustomerScreens, TheListReloadsAfterTheLedgerAlwaysAndAfterTheFormOnlyWhenItSaved) {
    ListRig rig;
    rig.customers.customers = {{.id = "a", .name = "Asha", .mobile = "9876543210"}};
    auto page = rig.open();
    // Opening the page has already loaded the list, so the later counts are taken relative to this
    // one.
    const int loaded = rig.customers.loads;
    QListView* list = page->body().list();
    // The flag of pointOf() picks the spot on the row: false opens the ledger, true the edit form.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, page->body().pointOf(0, false));
    EXPECT_EQ(rig.navigation.visited.last(), QStringLiteral("push /customers/a"));
    rig.navigation.closed();
    EXPECT_EQ(rig.customers.loads, loaded + 1);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, page->body().pointOf(0, true));
    EXPECT_EQ(rig.navigation.visited.last(), QStringLiteral("push /customers/edit"));
    EXPECT_EQ(std::any_cast<Customer>(rig.navigation.lastExtra).id, QStringLiteral("a"));
    // An empty std::any is what a page closed without a result hands back.
    rig.navigation.answer({});
    EXPECT_EQ(rig.customers.loads, loaded + 1) << "left by its back button";
    press(*page, "customers_add");
    EXPECT_EQ(rig.navigation.visited.last(), QStringLiteral("push /customers/add"));
    rig.navigation.answer(true);
    EXPECT_EQ(rig.customers.loads, loaded + 2);

    rig.customers.loadFailure = QStringLiteral("Box has already been closed.");
    // The stored callback is still the one of the add form. Calling it again forces another
    // reload, which now fails and has to show the store's message.
    rig.navigation.answer(true);
    EXPECT_EQ(page->findChild<QLabel*>("customers_error")->text(), QStringLiteral("Box has already been closed."));
}

// Covers the import's three outcomes (blank text, mixed rows, no usable row) and an export that
// follows the search.
TEST(CustomerScreens, TheListImportsPastedRowsAndExportsWhatItShows) {
    ListRig rig;
    rig.customers.customers = {{.id = "a", .name = "Asha", .mobile = "9876543210", .openingDue = 20}};
    auto page = rig.open();
    page->importText("  ");
    EXPECT_EQ(toast(), QStringLiteral("Paste CSV"));
    // Ravi is new. The row without a name matches Asha's mobile and updates her without blanking
    // her name. The row without a mobile is skipped, which leaves one added, one updated and two
    // upserts.
    page->importText("Name,Mobile\nRavi,9123456789\n,9876543210\nNo phone,\n");
    EXPECT_EQ(toast(), QStringLiteral("Imported +1 \u00b7 updated 1"));
    EXPECT_EQ(rig.customers.upserts.size(), 2);
    EXPECT_EQ(titles(page->body().model()), (QStringList{"Asha", "Ravi"}));
    // When no row can be used, the message names the first one at fault. The header counts as row
    // 1, so the only data row is row 2.
    page->importText("Name,Mobile\nNo phone,\n");
    EXPECT_EQ(toast(), QStringLiteral("Row 2: mobile number is required"));

    // Narrows the list to one of the two customers before exporting.
    page->findChild<QLineEdit*>("customers_search")->setText("ravi");
    page->findChild<QToolButton*>("customers_export")->click();
    EXPECT_EQ(toast(), QStringLiteral("Exported 1 customers"));
    QFile exported(page->exportedFile());
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(exported.readAll());
    EXPECT_TRUE(QFileInfo(exported).fileName().startsWith("morvane_customers_"));
    // One line break ends the header and one the single customer, so a second exported customer
    // would make it three.
    EXPECT_EQ(text.count(u'\n'), 2) << "the header and the one customer shown";
    EXPECT_TRUE(text.contains("Ravi,9123456789"));
}

// The ledger page with its outside calls replaced: confirming, opening links and previewing bills
// are answered or recorded here. It has to outlive the page, whose callbacks capture it.
struct DetailRig {
    test::FakeCustomerRepository customers;
    Navigation navigation;
    // What the confirmation returns. It starts as a refusal, so a test has to allow a deletion
    // explicitly.
    bool answer = false;
    int asked = 0;
    QList<QUrl> opened;
    // What opening a link reports; false plays a system that cannot open it. The link is recorded
    // either way.
    bool opens = true;
    QList<Bill> previews;

    DetailRig() {
        // The notes carry a marker that the page has to hide.
        customers.customers = {{.id = "c1", .name = "Asha Rao", .mobile = "9876543210", .gstin = "27AAPFU0939F1ZV",
                                .creditLimit = 5000, .address = "Kothrud, Pune",
                                .notes = "QR order\n[qr:12] #A-12 · 2 × Masala chai · ₹80"}};
        // The figures are set by hand and not added up from the bills below, so a test can change
        // the due by itself.
        customers.summaries = {{"9876543210", {.totalBilled = 1300, .paid = 700, .due = 600}}};
        // One bill for each state: 500 due, 0.009 due, which counts as paid, and a voided one that
        // still carries its full 800.
        customers.bills = {
            {.id = "b3", .billNo = "INV/26-27/0031", .createdAt = kMay1.addDays(4), .total = 500, .dueAmount = 500,
             .customerMobile = "9876543210"},
            {.id = "b2", .billNo = "INV/26-27/0020", .createdAt = kMay1.addDays(2), .total = 300, .dueAmount = 0.009,
             .customerMobile = "9876543210"},
            {.id = "b1", .billNo = "INV/26-27/0011", .createdAt = kMay1, .total = 800, .dueAmount = 800, .isVoided = true,
             .customerMobile = "9876543210"}};
        customers.payments = {{.id = "p1", .customerId = "c1", .customerMobile = "9876543210", .amount = 700,
                               .paymentMode = "upi", .note = "May dues", .createdAt = kMay1.addDays(3)}};
    }
    // The default id matches the stored customer; another id gives the missing-customer case.
    std::unique_ptr<CustomerDetailPage> open(const QString& id = QStringLiteral("c1")) {
        auto page = std::make_unique<CustomerDetailPage>(CustomerDetailPage::Setup{
            .customers = customers,
            .customerId = id,
            .navigation = navigation.get(),
            .confirm = [this](QWidget*, ConfirmRequest request) -> QCoro::Task<bool> {
                // Counting the questions shows that the user was asked even when nothing was
                // deleted.
                ++asked;
                EXPECT_EQ(request.title, QStringLiteral("Delete payment"));
                EXPECT_TRUE(request.destructive);
                co_return answer;
            },
            .openLink = [this](const QUrl& link) {
                opened << link;
                return opens;
            },
            .chatAddress = QStringLiteral("https://wa.me"),
            .openBill = [this](const Bill& bill) { previews << bill; }});
        page->resize(1440, 900);
        page->show();
        return page;
    }
};

// Texts of all labels with this name, in the order findChildren gives them, which the checks take
// as the order on the page.
QStringList labelsNamed(QWidget& page, const char* name) {
    QStringList texts;
    for (QLabel* label : page.findChildren<QLabel*>(name)) texts << label->text();
    return texts;
}

// Runs one page through its whole life: what it shows, a bill opened, a deletion refused, failed
// and done, then a collection, each step building on the state the last one left.
TEST(CustomerScreens, TheLedgerShowsTheCustomersBillsAndPaymentsAndDeletesAPaymentOnlyWhenConfirmed) {
    test::AppThemeScope theme;
    DetailRig rig;
    auto page = rig.open();
    EXPECT_EQ(page->findChild<QLabel*>("appBarTitle")->text(), QStringLiteral("Asha Rao"));
    EXPECT_EQ(page->findChild<QLabel*>("customer_stat_outstanding")->text(), QStringLiteral("\u20b9600"));
    EXPECT_EQ(page->findChild<QLabel*>("customer_profile_notes")->text(),
              QStringLiteral("QR order\n#A-12 · 2 × Masala chai · ₹80"));
    // In the order of the rig's bills: due, paid within the tolerance, and void in spite of its
    // 800 due.
    EXPECT_EQ(labelsNamed(*page, "customer_bill_state"), (QStringList{"Due \u20b9500", "Paid", "VOID"}));
    test::saveScreenPng(*page, "customer_screens", "customer_detail_1440");
    test::saveScreenPng(*page, "customer_screens", "customer_detail_1280", QSize(1280, 800));
    // The handler has to pass on the very bill of its row, so the first row must give b3.
    page->findChildren<QPushButton*>("customer_bill_row").first()->click();
    ASSERT_EQ(rig.previews.size(), 1);
    EXPECT_EQ(rig.previews.front().id, QStringLiteral("b3"));

    auto* remove = page->findChild<QToolButton*>("customer_payment_delete");
    // The answer is still no: the question is asked once and nothing reaches the store.
    remove->click();
    EXPECT_EQ(rig.asked, 1);
    EXPECT_TRUE(rig.customers.deletedPayments.isEmpty());
    rig.answer = true;
    rig.customers.deleteFailure = QStringLiteral("Payment not found");
    // The button is looked up again for each try, because a reload replaces the payment rows and
    // with them the old button.
    page->findChild<QToolButton*>("customer_payment_delete")->click();
    EXPECT_EQ(toast(), QStringLiteral("Payment not found"));
    rig.customers.deleteFailure.reset();
    page->findChild<QToolButton*>("customer_payment_delete")->click();
    // The store double notes the id even when it is told to fail, so p1 appears twice: once for
    // the failed try and once for the one that worked. The refused try left no entry.
    EXPECT_EQ(rig.customers.deletedPayments, (QStringList{"p1", "p1"}));
    EXPECT_EQ(toast(), QStringLiteral("Payment entry deleted"));
    // Only the payments hint may appear, since the customer still has bills.
    EXPECT_EQ(labelsNamed(*page, "customer_empty_hint"), QStringList{"No payments recorded"});

    press(*page, "customer_collect");
    EXPECT_EQ(rig.navigation.visited.last(), QStringLiteral("push /customers/collect"));
    const auto request = std::any_cast<CollectPaymentRequest>(rig.navigation.lastExtra);
    EXPECT_DOUBLE_EQ(request.outstanding, 600);
    // The new due is seen only after the reload that answer(true) sets off; the page then works
    // with 0.009.
    rig.customers.summaries["9876543210"].due = 0.009;
    rig.navigation.answer(true);
    rig.navigation.visited.clear();
    press(*page, "customer_collect");
    EXPECT_EQ(toast(), QStringLiteral("No outstanding dues."));
    // The list was cleared just before, so it proves that no payment page was opened this time.
    EXPECT_TRUE(rig.navigation.visited.isEmpty());
}

// Money given toward an opening due is paid too, though the collection lowered the stored opening
// due and no bill shows it: 250.00 of a 300.00 opening due, and 100.00 taken at the counter.
TEST(CustomerScreens, TheLedgersPaidIsTheMoneyGivenAtTheCounterAndAgainstDuesOpeningDueIncluded) {
    test::AppThemeScope theme;
    DetailRig rig;
    // The summary's own paid figure is 0, so the 350 expected below can come only from the bill's
    // 100 in cash and the payment of 250. The due is 350 as well: 300 left on the bill and 50 of
    // the opening due.
    rig.customers.summaries = {{"9876543210", {.totalBilled = 400, .paid = 0, .due = 350}}};
    rig.customers.bills = {{.id = "b1", .billNo = "INV/26-27/0001", .createdAt = kMay1, .total = 400,
                            .cashAmount = 100, .dueAmount = 300, .customerMobile = "9876543210"}};
    rig.customers.payments = {{.id = "p1", .customerId = "c1", .customerMobile = "9876543210", .amount = 250,
                               .paymentMode = "cash", .createdAt = kMay1.addDays(1)}};
    auto page = rig.open();
    EXPECT_EQ(page->findChild<QLabel*>("customer_stat_paid")->text(), QStringLiteral("\u20b9350"));
    EXPECT_EQ(page->findChild<QLabel*>("customer_stat_outstanding")->text(), QStringLiteral("\u20b9350"));
}

// Both causes must end on the error page with the neutral title and the controls off, differing
// only in the message.
TEST(CustomerScreens, TheLedgerOfAMissingCustomerOrAnUnreadableStoreOffersRetryWithItsControlsOff) {
    for (const bool unreadable : {false, true}) {
        DetailRig rig;
        if (unreadable) rig.customers.loadFailure = QStringLiteral("Box has already been closed.");
        auto page = rig.open(unreadable ? QStringLiteral("c1") : QStringLiteral("gone"));
        EXPECT_EQ(page->findChild<QLabel*>("customer_detail_error")->text(),
                  unreadable ? QStringLiteral("Box has already been closed.") : QStringLiteral("Customer not found"));
        EXPECT_EQ(page->findChild<QLabel*>("appBarTitle")->text(), QStringLiteral("Customer"));
        EXPECT_FALSE(page->findChild<QToolButton*>("customer_edit")->isEnabled());
        EXPECT_FALSE(page->findChild<PrimaryButton*>("customer_collect")->isEnabled());
        rig.customers.loadFailure.reset();
        // Only the unreadable store recovers. The unknown id would still be unknown, so that case
        // stops here.
        if (!unreadable) continue;
        // With the failure lifted, retrying has to bring back both the name and the buttons.
        page->findChild<QPushButton*>("customer_detail_retry")->click();
        EXPECT_EQ(page->findChild<QLabel*>("appBarTitle")->text(), QStringLiteral("Asha Rao"));
        EXPECT_TRUE(page->findChild<QToolButton*>("customer_edit")->isEnabled());
    }
}

TEST(CustomerScreens, TheReminderGoesToTheNumberWithItsCountryCodeAndTheDueAsLoaded) {
    // The text is percent-encoded as it stands in the link; %E2%82%B9 is the rupee sign in UTF-8.
    // {due} is filled by replace(), as arg() would take sequences such as %20 for its own place
    // markers.
    const QString message = QStringLiteral(
        "?text=Hi%20Asha%2C%20this%20is%20a%20friendly%20reminder%20that%20your%20outstanding%20balance%20is%20"
        "%E2%82%B9{due}.%20Please%20arrange%20payment%20at%20your%20earliest%20convenience.%20Thank%20you%21");
    // A ten-digit number gets 91 in front, and a number that already has a country code keeps it.
    // A due of 0 still opens the chat, with 0.00 in the text. A mobile without digits gives no
    // link.
    const struct {
        const char* mobile;
        double due;
        const char* link;  // none: "Customer has no mobile number."
    } cases[] = {
        {"9876543210", 600, "https://wa.me/919876543210"},
        {"+91 98765 43210", 600, "https://wa.me/919876543210"},
        {"44 20 7946 0958", 600, "https://wa.me/442079460958"},
        {"9876543210", 0, "https://wa.me/919876543210"},
        {"no phone", 600, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mobile);
        DetailRig rig;
        rig.customers.customers.front().name = "Asha";
        rig.customers.customers.front().mobile = c.mobile;
        // The summary is stored under the normalised key, so that a number written with spaces or
        // a prefix still finds its due.
        rig.customers.summaries = {{PhoneNumber::key(c.mobile), {.due = c.due}}};
        auto page = rig.open();
        page->findChild<QToolButton*>("customer_whatsapp")->click();
        if (!c.link) {
            EXPECT_TRUE(rig.opened.isEmpty());
            EXPECT_EQ(toast(), QStringLiteral("Customer has no mobile number."));
            continue;
        }
        ASSERT_EQ(rig.opened.size(), 1);
        // Compares the encoded form, because the readable form of a QUrl decodes some of the
        // escapes.
        EXPECT_EQ(QString::fromUtf8(rig.opened.front().toEncoded()),
                  QString::fromLatin1(c.link) + QString(message).replace("{due}", c.due > 0 ? "600.00" : "0.00"));
    }
    // A link that cannot be opened is reported to the user instead of being passed over in
    // silence.
    DetailRig rig;
    rig.opens = false;
    auto page = rig.open();
    page->findChild<QToolButton*>("customer_whatsapp")->click();
    EXPECT_EQ(toast(), QStringLiteral("Could not open WhatsApp"));
}

// What the form needs. Calling open() without an argument gives the form for a new customer.
struct FormRig {
    test::FakeCustomerRepository customers;
    test::FakeClock clock;
    Navigation navigation;

    std::unique_ptr<CustomerFormPage> open(std::optional<Customer> editing = std::nullopt) {
        auto page = std::make_unique<CustomerFormPage>(CustomerFormPage::Setup{
            .customers = customers, .clock = clock, .editing = std::move(editing), .navigation = navigation.get()});
        page->resize(1440, 900);
        page->show();
        return page;
    }
};

// Clears the field and types key by key, so the text passes through the field's own input
// handling, which setText() would bypass.
void type(QWidget& page, const char* field, const QString& text) {
    auto* input = page.findChild<QLineEdit*>(field);
    input->clear();
    QTest::keyClicks(input, text);
}

TEST(CustomerScreens, TheFormChecksItsFieldsAndSetsTheDueOnlyWhenOneWasGiven) {
    test::AppThemeScope theme;
    FormRig rig;
    auto add = rig.open();
    test::saveScreenPng(*add, "customer_screens", "customer_form_1440");
    test::saveScreenPng(*add, "customer_screens", "customer_form_1280", QSize(1280, 800));
    // Three fields are wrong at once: no name, five digits for a mobile and a negative limit.
    // Nothing may be stored and the page must not close.
    type(*add, "customer_mobile", "12345");
    type(*add, "customer_credit", "-5");
    press(*add, "customer_save");
    EXPECT_TRUE(rig.customers.upserts.isEmpty());
    EXPECT_TRUE(rig.navigation.visited.isEmpty());

    // Typed untidily on purpose: the name is expected trimmed, the mobile without spaces and
    // country code, and the GSTIN trimmed and in capitals.
    type(*add, "customer_name", "  ravi kumar ");
    type(*add, "customer_mobile", "+91 91234 56789");
    type(*add, "customer_gstin", " 27aapfu0939f1zv ");
    type(*add, "customer_credit", "2000");
    // After a failed save the form has to stay open with its input, and its button has to work
    // again: the second press below saves without anything being retyped.
    rig.customers.upsertFailure = QStringLiteral("Disk full");
    press(*add, "customer_save");
    EXPECT_EQ(toast(), QStringLiteral("Disk full"));
    EXPECT_FALSE(rig.navigation.poppedWith.has_value());
    rig.customers.upsertFailure.reset();
    press(*add, "customer_save");
    const Customer added = rig.customers.upserts.last();
    EXPECT_EQ(added.name, QStringLiteral("ravi kumar"));
    EXPECT_EQ(added.mobile, QStringLiteral("9123456789"));
    EXPECT_EQ(added.gstin, QStringLiteral("27AAPFU0939F1ZV"));
    EXPECT_DOUBLE_EQ(added.creditLimit, 2000);
    EXPECT_TRUE(rig.customers.dueSets.isEmpty()) << "an empty due leaves the bills' dues as they stand";
    EXPECT_EQ(toast(), QStringLiteral("Customer added"));
    EXPECT_TRUE(closedWithTrue(*rig.navigation.poppedWith));

    // What an edit sets: nothing when the due was left as loaded or could not be read.
    const struct {
        const char* name;
        bool unreadable;
        const char* typed;  // none: left as loaded
        // The amount expected to reach the store; none means that the due must not be written at
        // all. That differs from 0, which an emptied field sets.
        std::optional<double> set;
    } edits[] = {
        {"untouched", false, nullptr, std::nullopt},
        {"changed", false, "250", 250},
        {"emptied", false, "", 0},
        {"typed over an unread due", true, "250", std::nullopt},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        FormRig edit;
        // Keyed by mobile, like the ledger the form reads its due from.
        edit.customers.dues = {{"9123456789", 600.5}};
        if (e.unreadable) edit.customers.summaryFailure = QStringLiteral("Box has already been closed.");
        // The limit has decimals to show that the form presents it as a whole number, 2000.
        auto page = edit.open(Customer{.id = "c2", .name = "Ravi", .mobile = "9123456789", .creditLimit = 1999.6});
        EXPECT_EQ(page->findChild<QLineEdit*>("customer_due")->text(), e.unreadable ? QString() : "600.50");
        EXPECT_EQ(page->findChild<QLineEdit*>("customer_credit")->text(), QStringLiteral("2000"));
        if (e.typed) type(*page, "customer_due", QString::fromLatin1(e.typed));
        // Set in all four cases, but it can bite only where a due is written. The others save on
        // this first press.
        edit.customers.dueFailure = QStringLiteral("Customer not found");
        press(*page, "customer_save");
        if (e.set) {
            EXPECT_EQ(toast(), QStringLiteral("Customer not found")) << "the customer is saved, the page stays";
            EXPECT_FALSE(edit.navigation.poppedWith.has_value());
        }
        edit.customers.dueFailure.reset();
        // The first press may have left an entry, so the record is cleared and only the second
        // press is counted.
        edit.customers.dueSets.clear();
        press(*page, "customer_save");
        EXPECT_EQ(toast(), QStringLiteral("Customer updated"));
        ASSERT_EQ(edit.customers.dueSets.size(), e.set ? 1 : 0);
        if (e.set) {
            EXPECT_DOUBLE_EQ(edit.customers.dueSets.front().amount, *e.set);
        }
        // An edit has to keep the id, or it would store a second customer.
        EXPECT_EQ(edit.customers.upserts.last().id, QStringLiteral("c2"));
    }
    // For a new customer a typed due is an opening debt: it goes to the store in a call of its
    // own, with the mobile just entered.
    FormRig owing;
    auto withDue = owing.open();
    type(*withDue, "customer_name", "Mala");
    type(*withDue, "customer_mobile", "9000000003");
    type(*withDue, "customer_due", "500");
    press(*withDue, "customer_save");
    ASSERT_EQ(owing.customers.dueSets.size(), 1);
    EXPECT_DOUBLE_EQ(owing.customers.dueSets.front().amount, 500);
    EXPECT_EQ(owing.customers.dueSets.front().mobile, QStringLiteral("9000000003"));
}

TEST(CustomerScreens, ThePaymentScreenTakesAnAmountUpToTheOutstanding) {
    test::AppThemeScope theme;
    test::FakeCustomerRepository customers;
    Navigation navigation;
    // Declared after the store and the navigation, so it is destroyed before them.
    CollectPaymentPage page({.customers = customers,
                             .request = {.customerId = "c1", .mobile = "9876543210", .outstanding = 1250},
                             .navigation = navigation.get()});
    page.resize(1440, 900);
    page.show();
    test::saveScreenPng(page, "customer_screens", "collect_payment_1440");
    test::saveScreenPng(page, "customer_screens", "collect_payment_1280", QSize(1280, 800));
    EXPECT_EQ(page.findChild<QLabel*>("collect_outstanding")->text(), QStringLiteral("Outstanding \u20b91,250.00"));
    auto* amount = page.findChild<QLineEdit*>("collect_amount");
    // Written so that it reads back: a grouped "1,250.00" was refused when collected untouched.
    EXPECT_EQ(amount->text(), QStringLiteral("1250.00"));
    press(page, "collect_submit");
    ASSERT_EQ(customers.collections.size(), 1);
    EXPECT_DOUBLE_EQ(customers.collections.front().amount, 1250);

    // A click into the filled field and a 5 typed read "1250.005", of which the store took 1,250.
    customers.collections.clear();
    // Clicking into the field selects the whole amount, so the 5 replaces it instead of being
    // added at the end.
    test::clickThroughWindow(amount);
    QTest::keyClicks(amount, "5");
    EXPECT_EQ(amount->text(), QStringLiteral("5"));
    press(page, "collect_submit");
    ASSERT_EQ(customers.collections.size(), 1);
    EXPECT_DOUBLE_EQ(customers.collections.front().amount, 5);
    // Once in the field, a click places the caret to mend a digit.
    test::clickThroughWindow(amount);
    // This click lands 4 pixels from the right edge, behind the text. It must put the caret there
    // and not select again, so the 0 makes "50" of the "5".
    test::clickThroughWindow(amount, QPoint(amount->width() - 4, amount->height() / 2));
    QTest::keyClicks(amount, "0");
    EXPECT_EQ(amount->text(), QStringLiteral("50"));

    // A grouped number is refused as unreadable. One paisa above the outstanding is refused as too
    // much, while 1250.005 is refused for its form, having three decimals, and not for its size.
    // Spaces around a good amount do no harm.
    const struct {
        const char* typed;
        const char* refusal;  // none: passed on
    } cases[] = {
        {"", "Enter a valid amount."},
        {"1,000", "Enter a valid amount."},
        {"0", "Enter a valid amount."},
        {"1250.01", "Amount is more than the outstanding \u20b91,250.00"},
        {"1250.005", "Enter a valid amount."},
        {" 1249.99 ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        customers.collections.clear();
        amount->setText(QString::fromLatin1(c.typed));
        press(page, "collect_submit");
        if (c.refusal) {
            EXPECT_EQ(toast(), QString::fromUtf8(c.refusal));
            EXPECT_TRUE(customers.collections.isEmpty());
        } else {
            ASSERT_EQ(customers.collections.size(), 1);
            EXPECT_DOUBLE_EQ(customers.collections.front().amount, QString::fromLatin1(c.typed).trimmed().toDouble());
        }
    }
    customers.collections.clear();
    navigation.poppedWith.reset();
    customers.collectFailure = QStringLiteral("Enter a valid payment amount");
    // The field still holds the 1249.99 of the last case, which passes the page's own checks, so
    // the refusal shown comes from the store and the page stays open.
    press(page, "collect_submit");
    EXPECT_EQ(toast(), QStringLiteral("Enter a valid payment amount"));
    EXPECT_FALSE(navigation.poppedWith.has_value());
    customers.collectFailure.reset();
    amount->setText("200");
    // The second entry of the list has to be stored as "upi".
    page.findChild<QComboBox*>("collect_mode")->setCurrentIndex(1);
    page.findChild<QPlainTextEdit*>("collect_note")->setPlainText("  part of May  ");
    press(page, "collect_submit");
    const auto& last = customers.collections.last();
    EXPECT_EQ(last.mode, QStringLiteral("upi"));
    EXPECT_EQ(last.note, QStringLiteral("part of May"));
    EXPECT_EQ(last.customerId, QStringLiteral("c1"));
    EXPECT_EQ(toast(), QStringLiteral("Payment collected"));
    EXPECT_TRUE(closedWithTrue(*navigation.poppedWith));
}

// Draws a long list with names in two scripts, dues and tags, and counts its rows and tags.
TEST(CustomerScreens, TwoHundredCustomersAtBothDesktopSizes) {
    test::AppThemeScope theme;
    ListRig rig;
    const QStringList names = {"अनीता शर्मा", "Ravi Kumar", "सुनील पाटील", "Meena Iyer", "राजेश गुप्ता"};
    for (int i = 0; i < 200; ++i) {
        // "98" and eight digits make a ten-digit mobile, from 9810000000 to 9810000199, so no two
        // customers share a ledger.
        const QString mobile = QStringLiteral("98%1").arg(10000000 + i);
        Customer customer{.id = QStringLiteral("c%1").arg(i), .name = names[i % names.size()] + QStringLiteral(" %1").arg(i),
                          .mobile = mobile, .createdAt = kMay1.addSecs(i)};
        // Every third customer, starting with the first, gets such a note. arg() fills both
        // places, so number 3 reads "[qr:3] #Q-3".
        if (i % 3 == 0) customer.notes = QStringLiteral("QR order\n[qr:%1] #Q-%1 · Paneer tikka, 2 × Lassi · ₹420").arg(i);
        rig.customers.customers.append(customer);
        // Even numbers get a summary with a due from 0 for the first to 9900 for number 198; odd
        // ones have none.
        if (i % 2 == 0) rig.customers.summaries.insert(mobile, {.totalBilled = 1000.0 + i, .due = 50.0 * i});
    }
    auto page = rig.open();
    EXPECT_EQ(page->body().model().rowCount(), 200);
    int tagged = 0;
    for (int i = 0; i < 200; ++i) tagged += page->body().model().row(i).tag == QStringLiteral("QR order") ? 1 : 0;
    // The multiples of 3 from 0 to 198 number 67.
    EXPECT_EQ(tagged, 67);
    test::saveScreenPng(*page, "customer_screens", "customers_1440");
    test::saveScreenPng(*page, "customer_screens", "customers_1280", QSize(1280, 800));
}

}  // namespace
}  // namespace morvane

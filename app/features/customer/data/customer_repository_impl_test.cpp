// Customers and their dues over a real engine in a temporary folder: found by any form of their
// mobile, merged without losing what a sale did not type and never folded into another customer
// by an edit; money collected settles the opening due and then the oldest bills, a due set by hand
// writes the newest bills off, a deleted payment puts its amount back; the bills' tenders never
// move, so the day's takings stay as taken at the counter; and each change lands whole or not at
// all whichever write fails.
#include "features/customer/data/customer_repository_impl.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

#include <map>

#include "core/sync/sync_meta.h"
#include "features/customer/data/customer_model_adapter.h"
#include "features/customer/data/customer_payment_model_adapter.h"
#include "features/order/domain/reports/report_engine.h"
#include "features/order/domain/return_quote.h"
#include "features/order/presentation/reports/report_sources.h"
#include "stowbox/testing/fault_injecting_file_system.h"
#include "tests/support/order_test_shop.h"

namespace morvane {
namespace {

using Disk = stowbox::FaultInjectingFileSystem;

// The number is a day of May 2026 and the hour is fixed at 10:00, so a smaller number is an older
// bill. The tests that settle oldest or write off newest rely on this order alone.
QDateTime day(int d) {
    return QDateTime(QDate(2026, 5, d), QTime(10, 0));
}

// Ten bare digits, the form the store keeps: a number given with a country code, a leading zero or
// spaces has to come back as this one.
const QString kAsha = QStringLiteral("9876543210");

// The bill store and the customer store over one temporary folder, restartable.
class CustomerShop {
    // Opened by the order shop at each of its starts, so made before it.
    std::optional<stowbox::Box<CustomerModel>> m_customers;
    // Empty until the order shop's first start fills it, and filled anew at each later start.
    std::optional<stowbox::Box<CustomerPaymentModel>> m_payments;

public:
    // The callback runs while `orders` is being built, so it may touch only the members declared
    // above that one. The repository needs the boxes, the clock and the sync meta, so it is made
    // in the body, when all of these exist.
    CustomerShop()
        : orders(HttpClient(), {}, nullptr, [this](test::TempStowbox& stowbox, test::StockTestShop&) {
              stowbox.engine().registerAdapter<CustomerModel>(std::make_shared<CustomerModelAdapter>());
              stowbox.engine().registerAdapter<CustomerPaymentModel>(std::make_shared<CustomerPaymentModelAdapter>());
              m_customers = stowbox.box<CustomerModel>("customers");
              m_payments = stowbox.box<CustomerPaymentModel>("customer_payments");
          }) {
        reopen();
    }

    // The order of the steps matters: the old repository holds references into the order shop and
    // copies of its boxes, so it goes before that shop restarts, and a new one is made from what
    // the restart opened. Interrupted work is not finished here; a test that wants it calls
    // finishInterruptedWork itself and can look at the journal first.
    void restart(std::shared_ptr<stowbox::FileSystem> disk = nullptr) {
        m_repository.reset();
        orders.restart(std::move(disk));
        reopen();
    }

    CustomerRepositoryImpl& repository() { return *m_repository; }
    stowbox::Box<CustomerModel>& customers() { return *m_customers; }
    stowbox::Box<CustomerPaymentModel>& payments() { return *m_payments; }

    // A credit bill of Asha's: `total`, of which `cash` was paid at the counter.
    void owe(const char* id, int date, double total, double cash, const QString& mobile = kAsha) {
        // What is not paid in cash is the due: a total of 230 with 30 in cash stores a split bill
        // owing 200, and with no cash the method is due. The bill number is the id in capitals, so
        // "older" becomes "OLDER".
        orders.store({.id = id,
                      .billNo = QString::fromLatin1(id).toUpper(),
                      .createdAt = day(date),
                      .total = total,
                      .paymentMethod = cash > 0 ? PaymentMethod::split : PaymentMethod::due,
                      .cashAmount = cash,
                      .dueAmount = total - cash,
                      .isPaid = false,
                      .customerName = "Asha",
                      .customerMobile = mobile});
    }
    // Put straight into the box and not through upsert, so the repository has to find a customer
    // it did not write itself. The key and the id are both "c1", which openingDue() reads back.
    void storeAsha(double openingDue) {
        customers().put(stowbox::Key("c1"), std::make_shared<CustomerModel>(CustomerModel::fromEntity(
                                                 {.id = "c1", .name = "Asha", .mobile = kAsha, .openingDue = openingDue,
                                                  .createdAt = day(1), .updatedAt = day(1)})));
    }
    Bill bill(const char* id) { return orders.bill(id); }
    // Read from the box and not through the repository, so a test sees what was stored and not
    // what a call returned. A customer must be stored under "c1" first.
    double openingDue() { return customers().get(stowbox::Key("c1"))->openingDue; }
    bool stamped(const QString& entity, const QString& id) {
        return orders.stock().syncMeta().changeStamp(entity, id).has_value();
    }

    test::OrderTestShop orders;
    int syncs = 0;
    QStringList told;  // what the shop was told of changes a start undid

private:
    // Called once the boxes are open, at construction and after each restart. The counters and
    // `told` belong to the shop and not to the repository, so what a start reports is still there
    // for the test to read.
    void reopen() {
        const StockBoxes boxes = orders.stock().boxes();
        m_repository = std::make_unique<CustomerRepositoryImpl>(
            CustomerRepositoryImpl::Boxes{*m_customers, *m_payments, orders.bills(), boxes.settings, boxes.syncQueue},
            CustomerRepositoryImpl::Services{.syncMeta = orders.stock().syncMeta(),
                                             .clock = orders.stock().clock,
                                             .activityLog = orders.stock().activityLog(),
                                             .scheduleSync = [this] { ++syncs; },
                                             .tellUndone = [this](const QString& title, const QString& text) {
                                                 // Title and text are joined into one string, so a
                                                 // test can compare the whole message at once.
                                                 told << title + QStringLiteral(": ") + text;
                                             }});
    }

    // Declared last, so it is destroyed first, while the sync meta, the clock and the log it
    // refers to are still alive.
    std::unique_ptr<CustomerRepositoryImpl> m_repository;
};

// Each bill's tenders as the counter took them.
void expectTendersAsTaken(CustomerShop& shop, const std::map<const char*, double>& cash) {
    // Fits bills made by owe(), where cash is the one tender. The method is checked as well as the
    // amounts: a bill sold wholly on credit stays `due` even after its dueAmount has come down to
    // 0.
    for (const auto& [id, taken] : cash) {
        SCOPED_TRACE(id);
        const Bill bill = shop.bill(id);
        EXPECT_DOUBLE_EQ(bill.cashAmount, taken);
        EXPECT_DOUBLE_EQ(bill.upiAmount, 0);
        EXPECT_DOUBLE_EQ(bill.cardAmount, 0);
        EXPECT_EQ(bill.paymentMethod, taken > 0 ? PaymentMethod::split : PaymentMethod::due);
    }
}

TEST(CustomerRepository, ACollectionSettlesTheOpeningDueThenTheOldestBillsAndRecordsOnlyWhatItApplied) {
    struct Case {
        const char* name;
        double openingDue;
        double older, newer;  // the two bills' dues; 0: no such bill
        double amount;
        const char* mode;
        double openingAfter, olderAfter, newerAfter;
        double recorded;
        const char* billId;  // of the one bill settled; "" for none or several
        const char* note;
    };
    // In the first row 500 pays the opening 200, the older 100 and 200 of the newer 300, leaving
    // 100; two bills were touched, so no single bill id is kept and the note counts them. In the
    // second only 400 is owed, so 400 of the 1000 is recorded. In the third the payment takes the
    // bill's 99.995 and not the 100 offered. In the last no bill is reached, so both id and note
    // stay empty.
    const Case cases[] = {
        {"opening due then both bills", 200, 100, 300, 500, "cash", 0, 0, 100, 500, "", "Collected against 2 bills"},
        {"more than everything owed", 0, 150, 250, 1000, "cash", 0, 0, 0, 400, "", "Collected against 2 bills"},
        {"half a paisa short of 100", 0, 99.995, 0, 100, "UPI", 0, 0, 0, 99.995, "older", ""},
        {"only an opening due", 500, 0, 0, 300, "card", 200, 0, 0, 300, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerShop shop;
        shop.storeAsha(c.openingDue);
        std::map<const char*, double> cash;
        // The comma keeps both steps under the one `if`. The older bill is stored 20 above its due
        // with those 20 paid in cash, so a collection that added to the cash tender would show.
        if (c.older > 0) shop.owe("older", 2, c.older + 20, 20), cash["older"] = 20;
        if (c.newer > 0) shop.owe("newer", 4, c.newer, 0), cash["newer"] = 0;
        // Another customer's bill, and the oldest of all: it would be settled first if bills were
        // picked by age without regard to the number. It must still owe 900 afterwards.
        shop.owe("other", 1, 900, 0, "9123456789");

        // The number is written unlike the stored one on purpose, and the note is a single space,
        // which has to count as no note so that the text about the bills can take its place.
        const auto paid = shop.repository().collectAgainstDues("c1", "+91 98765 43210", " ", c.mode, c.amount);
        ASSERT_TRUE(paid.has_value()) << paid.error().message.toStdString();
        EXPECT_DOUBLE_EQ(paid->amount, c.recorded);
        EXPECT_EQ(paid->billId, QString::fromLatin1(c.billId));
        EXPECT_EQ(paid->note, QString::fromUtf8(c.note));
        EXPECT_EQ(paid->paymentMode, QString::fromLatin1(c.mode)) << "kept as given";
        EXPECT_EQ(paid->customerMobile, kAsha);
        EXPECT_DOUBLE_EQ(shop.openingDue(), c.openingAfter);
        if (c.older > 0) {
            EXPECT_DOUBLE_EQ(shop.bill("older").dueAmount, c.olderAfter);
            // Paid exactly when nothing is left, so the 99.995 case needs the due to come out as a
            // true 0 and not as a tiny remainder.
            EXPECT_EQ(shop.bill("older").isPaid, c.olderAfter == 0);
            EXPECT_TRUE(shop.stamped("bill", "older"));
        }
        if (c.newer > 0) {
            EXPECT_DOUBLE_EQ(shop.bill("newer").dueAmount, c.newerAfter);
        }
        EXPECT_DOUBLE_EQ(shop.bill("other").dueAmount, 900);
        expectTendersAsTaken(shop, cash);
        EXPECT_TRUE(shop.stamped("customer_payment", paid->id));
        // A finished change leaves no journal behind; one still standing would make the next start
        // undo a collection that had landed.
        EXPECT_FALSE(shop.orders.stock().boxes().settings.containsKey(CustomerDuesJournal::kKey));
        // Asked by customer id alone, so the payment must be found without its number.
        const auto listed = shop.repository().getPayments("c1", {});
        ASSERT_TRUE(listed.has_value());
        ASSERT_EQ(listed->size(), 1);
        EXPECT_EQ(listed->front(), *paid);
        // What is owed reads the dues: the opening due and the bills still owing.
        EXPECT_DOUBLE_EQ(shop.repository().getLedgerSummary(kAsha)->due, c.openingAfter + c.olderAfter + c.newerAfter);
    }
}

// A credit sale paid later the same day: the money is the payment's, so the day end counts it once,
// as a receipt, and the bill's cash and the credit it gave stay as the counter made them.
TEST(CustomerRepository, ADueCollectedTheDayOfTheSaleCountsOnceInTheDayEnd) {
    CustomerShop shop;
    // Taking the time from the shop's own clock puts the sale, an hour earlier, and the collection
    // into the day the report is made for.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(shop.orders.stock().clock.nowMs());
    shop.storeAsha(0);
    shop.orders.store({.id = "sale", .billNo = "INV-1", .createdAt = now.addSecs(-3600), .total = 400,
                       .paymentMethod = PaymentMethod::due, .dueAmount = 400, .isPaid = false,
                       .customerMobile = kAsha});
    const CustomerPayment paid = *shop.repository().collectAgainstDues("c1", kAsha, "", "cash", 400);
    // The bill is read back after the collection, when its dueAmount is already 0. The report must
    // still show 400.00 of credit given, so it cannot take that figure from what the bill owes
    // now.
    const ReportDataBundle bundle{
        .bills = {shop.bill("sale")},
        .customerPayments = {{.customerMobile = paid.customerMobile, .amount = paid.amount,
                              .paymentMode = paid.paymentMode, .createdAt = paid.createdAt}}};
    const ReportResult dayEnd = ReportEngine::generate(bundle, ReportFilters{}, now, ReportType::dayEnd);
    // Keyed by label, so the order of the rows does not matter here; a missing label gives an
    // empty string and fails the comparison below.
    QHash<QString, QString> rows;
    for (const QStringList& row : dayEnd.rows) rows.insert(row.value(0), row.value(1));
    EXPECT_EQ(rows.value("Sales"), "400.00");
    EXPECT_EQ(rows.value("Cash"), "0.00");
    EXPECT_EQ(rows.value("Credit (due)"), "400.00");
    EXPECT_EQ(rows.value("Customer receipts"), "400.00");
    // Only the receipt brings in money. Had the collection also been added to the bill's cash, the
    // same 400.00 would count twice and this would read 800.00.
    EXPECT_EQ(dayEnd.summary.value("Net"), "400.00");
}

// Party receivable reads what the customer list shows, from the kept dues: the opening due and
// every bill the customer ever had, though the period's bills hold none of them.
TEST(CustomerRepository, PartyReceivableIsWhatTheCustomerListShowsOpeningDueAndOlderBillsIncluded) {
    CustomerShop shop;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(shop.orders.stock().clock.nowMs());
    shop.storeAsha(300);
    // With the opening 300 this makes 700 owed; the return stored next is a bill of its own with a
    // due of -135, which brings it to 565.
    shop.owe("a", 2, 400, 0);
    // 135 of it returned and taken off her due.
    shop.orders.store({.id = "cn", .billNo = "CN-1", .createdAt = day(2), .total = -135, .dueAmount = -135,
                       .customerName = "Asha", .customerMobile = kAsha, .notes = "CREDIT_NOTE for A"});
    const auto receivable = [&] {
        // Only the customers' dues are given as a source and the period's bills are an empty list,
        // so the receivable can come from nothing but the kept dues.
        ReportSources sources;
        sources.customerDues = [&] { return readCustomerDues(shop.repository()); };
        const ReportResult party = ReportEngine::generate(loadReportBundle(sources, {}, {}).value(),
                                                          ReportFilters{}, now, ReportType::partyBalance);
        return std::pair{party.rows.value(0).value(3), party.summary.value("Receivable")};
    };
    ASSERT_TRUE(shop.repository().collectAgainstDues("c1", kAsha, "", "cash", 250).has_value());
    // The 250 went to the opening due, leaving 50 of it: 50 + 400 - 135 = 315.
    EXPECT_DOUBLE_EQ(shop.repository().getLedgerSummary(kAsha)->due, 315);
    EXPECT_EQ(receivable(), (std::pair<QString, QString>{"315.00", "315.00"}));
    ASSERT_TRUE(shop.repository().collectAgainstDues("c1", kAsha, "", "cash", 100).has_value());
    // Of this 100, 50 clears what was left of the opening due and 50 goes to the bill: 0 + 350 -
    // 135 = 215.
    EXPECT_DOUBLE_EQ(shop.repository().getLedgerSummary(kAsha)->due, 215);
    EXPECT_EQ(receivable(), (std::pair<QString, QString>{"215.00", "215.00"}));
}

// A kirana day as the Reports screen reads it from the stores: Asha owes 300.00 from before; bill A
// 400.00 to her on credit, bill B 236.00 walk-in in cash and UPI, bill C 234.00 cash and voided; a
// 38.00 return from B refunded in cash and a 135.00 return from A taken off her due; she pays
// 250.00 cash; rent 5000.00 in cash and electricity 1200.00 by UPI. The next day she pays 100.00.
class WorkedDay {
public:
    // The steps run in the order of the day, with the clock moved before each return and the
    // collection so that each gets its own hour. The shop must outlive this object, which keeps a
    // reference to it.
    explicit WorkedDay(CustomerShop& shop) : m_shop(shop) {
        shop.storeAsha(300);
        const auto line = [](const char* id, double price) {
            return BillLineItem{.productId = id, .name = id, .price = price, .quantity = 1, .gstRate = 5};
        };
        // The shared start of the three bills. Prices include the tax, so a total is the plain sum
        // of its lines: 135 + 265 = 400 for A and 38 + 198 = 236 for B.
        const Bill sale{.createdAt = at(1, 10), .gstPercent = 5, .gstInclusive = true};
        Bill a = sale, b = sale, c = sale;
        a.id = "a", a.billNo = "A", a.items = {line("ghee", 135), line("atta", 265)}, a.subtotal = a.total = 400;
        a.paymentMethod = PaymentMethod::due, a.dueAmount = 400, a.isPaid = false;
        a.customerName = "Asha", a.customerMobile = kAsha;
        b.id = "b", b.billNo = "B", b.createdAt = at(1, 11), b.items = {line("oil", 38), line("dal", 198)};
        b.subtotal = b.total = 236, b.paymentMethod = PaymentMethod::split, b.cashAmount = 100, b.upiAmount = 136;
        c.id = "c", c.billNo = "C", c.createdAt = at(1, 12), c.items = {line("rice", 234)};
        c.subtotal = c.total = c.cashAmount = 234;
        for (const Bill& bill : {a, b, c}) shop.orders.store(bill);
        // Stored as a normal sale and then voided through the bill store, so its 234.00 has to
        // drop out of every figure checked later.
        EXPECT_TRUE(shop.orders.repository().voidBill("c").has_value());
        clockAt(at(1, 15));
        EXPECT_TRUE(shop.orders.repository().returnItems("b", {{ReturnQuote::lineKey(0), 1}}, "cash").has_value());
        clockAt(at(1, 16));
        // Cash is named here too, but A was sold on credit and still owes 400, so the 135 for the
        // ghee comes off its due, leaving 265, and no money moves.
        EXPECT_TRUE(shop.orders.repository().returnItems("a", {{ReturnQuote::lineKey(0), 1}}, "cash").has_value());
        clockAt(at(1, 18));
        // All of the 250 goes to the opening due, 300 down to 50, and bill A is not touched by it.
        // The pending report and the next day's payment build on that.
        EXPECT_TRUE(shop.repository().collectAgainstDues("c1", kAsha, "", "cash", 250).has_value());
    }

    void nextDaysPayment() {
        clockAt(at(2, 10));
        EXPECT_TRUE(m_shop.repository().collectAgainstDues("c1", kAsha, "", "cash", 100).has_value());
    }

    // As the Reports screen makes it: the period's bills, then every other source around them.
    ReportResult report(ReportType type, const ReportFilters& filters, const QDateTime& now) {
        // The sources this day has no records for return a default-made `expected`, which holds an
        // empty list and not an error, so loading the bundle goes through.
        const ReportSources sources{
            .bills = [this](const BillPeriod& period) { return m_shop.orders.repository().getBills(period); },
            .products = [] { return std::expected<std::vector<Product>, Failure>(); },
            .expenses = [] { return std::expected<std::vector<Expense>, Failure>(expenses()); },
            .movements = [](const BillPeriod&) { return std::expected<QList<StockMovement>, Failure>(); },
            .payments = [this] { return m_shop.repository().getPayments({}, {}); },
            .customerDues = [this] { return readCustomerDues(m_shop.repository()); },
            .purchases = [] { return std::expected<std::vector<PurchaseInvoice>, Failure>(); },
            .supplierPayments = [] { return std::expected<std::vector<SupplierPayment>, Failure>(); },
            .sessions = [](const BillPeriod&) { return QList<TableSession>(); },
            .tables = [] { return QList<DiningTable>(); },
            .lotsOnHand = [] { return QList<StockLot>(); },
            .heldTickets = [] { return QList<HeldTicket>(); },
        };
        // One period, worked out from the filters and `now`, serves both the reading of the bills
        // and the loading of the bundle, so the two cannot cover different days.
        const BillPeriod period = reportBillPeriod(filters, now);
        std::expected<QList<Bill>, Failure> bills = sources.bills(period);
        // A failed read is marked as a test failure, and an empty list then stands in so the
        // report can still be made.
        EXPECT_TRUE(bills.has_value());
        return ReportEngine::generate(
            loadReportBundle(sources, period, bills.value_or(QList<Bill>{})).value(), filters, now, type);
    }

    static QDateTime at(int d, int hour) { return QDateTime(QDate(2026, 5, d), QTime(hour, 0)); }

    // The "Paid" of her ledger, from what the ledger reads.
    double ledgerPaid() {
        // A read that fails counts as an empty list, which shows up as a wrong sum in the test and
        // not as a crash.
        const QList<Bill> bills = m_shop.repository().getBillsForMobile(kAsha).value_or(QList<Bill>{});
        const QList<CustomerPayment> payments = m_shop.repository().getPayments("c1", kAsha).value_or(QList<CustomerPayment>{});
        return CustomerLedgerSummary::moneyGiven(bills, payments);
    }

private:
    // The expense store is not part of this rig; its records stand as the expense screen saves them.
    static std::vector<Expense> expenses() {
        // The rent names no payment mode and is expected among the cash expenses; the electricity
        // names UPI. Both are dated before the first sale, on the same day.
        return {{.id = "rent", .title = "Rent", .category = ExpenseCategory::rent, .amount = 5000, .date = at(1, 9)},
                {.id = "power", .title = "Electricity", .category = ExpenseCategory::utilities, .amount = 1200,
                 .date = at(1, 9), .paymentMode = ExpensePaymentMode::upi}};
    }
    // The hour holds for whatever is recorded next, until it is set again.
    void clockAt(const QDateTime& at) { m_shop.orders.stock().clock.setNowMs(at.toMSecsSinceEpoch()); }

    CustomerShop& m_shop;
};

TEST(CustomerRepository, TheWorkedDaysReportsGiveTheFiguresAnAccountantWouldSign) {
    CustomerShop shop;
    // This name hides the function day() for the rest of the test, so times are written with
    // WorkedDay::at.
    WorkedDay day(shop);
    const QDateTime evening = WorkedDay::at(1, 21);
    // Two invoices, since C is voided: 400 + 236 = 636. Money in is 100 + 136 at the counter and
    // 250 received, 486; money out is 6200 of expenses and the 38 refunded, 6238; the net is their
    // difference. The 135 off dues is in neither. The list is used again for the day after.
    const QList<QStringList> dayEnd = {
        {"Invoices", "2"},          {"Sales", "636.00"},          {"Cash", "100.00"},
        {"UPI", "136.00"},          {"Card", "0.00"},             {"Credit (due)", "400.00"},
        {"Sale returns", "173.00"}, {"Returns refunded", "38.00"}, {"Returns off dues", "135.00"},
        {"Customer receipts", "250.00"}, {"Expenses", "6200.00"}, {"Expenses (Cash)", "5000.00"},
        {"Expenses (UPI)", "1200.00"},   {"Purchases", "0.00"},      {"Paid to suppliers", "0.00"},
        {"Supplier refunds", "0.00"},    {"Money in", "486.00"},     {"Money out", "6238.00"},
        {QStringLiteral("Net (money in \u2212 money out)"), "-5752.00"}};
    EXPECT_EQ(day.report(ReportType::dayEnd, {}, evening).rows, dayEnd);
    const ReportResult payment = day.report(ReportType::payment, {}, evening);
    // Counter money and collections together, 236 + 250; the credit given stands apart, since
    // nobody has paid it.
    EXPECT_EQ(payment.summary.value("Total Collected"), "486.00");
    EXPECT_EQ(payment.summary.value("Credit given"), "400.00");
    EXPECT_EQ(payment.rows, (QList<QStringList>{{"Cash", "100.00"},
                                                {"UPI", "136.00"},
                                                {"Card", "0.00"},
                                                {"Collections", "250.00"},
                                                {"Credit (Due)", "400.00"}}));
    // What she owes: 300.00 + 400.00 − 135.00 − 250.00.
    EXPECT_DOUBLE_EQ(shop.repository().getLedgerSummary(kAsha)->due, 315);
    EXPECT_EQ(day.report(ReportType::partyBalance, {}, evening).summary.value("Receivable"), "315.00");
    // Her row: she gave 250.00 against what she had to settle, 300.00 from before and 265.00 billed.
    // The walk-in's 236.00 less the 38.00 refunded was paid in full.
    const ReportResult customers = day.report(ReportType::customer, {}, evening);
    // The count of 2 is a bill and its return in both rows. The voided bill had no customer
    // either, yet adds nothing to the walk-in row: 236 - 38 = 198.
    EXPECT_EQ(customers.rows, (QList<QStringList>{{"Asha", kAsha, "2", "565.00", "250.00", "315.00"},
                                                  {"Walk-in Customer", "", "2", "198.00", "198.00", "0.00"}}));
    EXPECT_EQ(customers.summary.value("Outstanding"), "315.00");
    // Bill A is 400.00, 135.00 of it settled by the return, which is goods back and no payment: she
    // has paid nothing on it yet. 50.00 of her opening due is left.
    const ReportResult pending = day.report(ReportType::pendingInvoices, {}, evening);
    // The opening due belongs to no bill, so it gets a row of its own with a dash for the date.
    // The two rows, 265 and 50, add up to the 315.00 of the summary.
    EXPECT_EQ(pending.rows,
              (QList<QStringList>{{"A", "01-05-2026 10:00", "Asha", kAsha, "400.00", "0.00", "135.00", "265.00"},
                                  {"Opening due", QStringLiteral("\u2014"), "Asha", kAsha, "50.00", "0.00", "0.00",
                                   "50.00"}}));
    EXPECT_EQ(pending.summary.value("Due"), "315.00");
    // The 250 alone: the 135 of returned goods is no money given and must not be counted.
    EXPECT_DOUBLE_EQ(day.ledgerPaid(), 250);

    day.nextDaysPayment();
    const ReportFilters yesterday{.datePreset = ReportDatePreset::yesterday};
    // Asked a day later for yesterday, the rows must not have moved. By now part of the new 100
    // has lowered bill A's due, so a day end that read dues as they stand would change a day
    // already closed.
    EXPECT_EQ(day.report(ReportType::dayEnd, yesterday, WorkedDay::at(2, 21)).rows, dayEnd);
    EXPECT_DOUBLE_EQ(shop.repository().getLedgerSummary(kAsha)->due, 215);
    EXPECT_EQ(day.report(ReportType::partyBalance, {}, WorkedDay::at(2, 21)).summary.value("Receivable"), "215.00");
    // The day's bills hold none of hers; what she owes is still all of it: 50.00 of the 100.00
    // cleared her opening due, the rest went to bill A.
    const ReportResult nextDay = day.report(ReportType::pendingInvoices, {}, WorkedDay::at(2, 21));
    // Bill A now shows 400 - 50 - 135 = 215, and the opening due has no row any more because it is
    // down to 0.
    EXPECT_EQ(nextDay.rows, (QList<QStringList>{{"A", "01-05-2026 10:00", "Asha", kAsha, "400.00", "50.00", "135.00", "215.00"}}));
    // The two payments, 250 + 100, wherever they were applied.
    EXPECT_DOUBLE_EQ(day.ledgerPaid(), 350);
}

TEST(CustomerRepository, ACollectionThatCannotApplyIsRefusedAndWritesNothing) {
    // An amount of 0.009 is too small to be a payment, and an opening due of 0.005 counts as
    // nothing owed. In the last row the id does name a stored customer with dues, yet the blank
    // number is refused all the same.
    const struct {
        double amount;
        double openingDue;
        const char* mobile;
        const char* refusal;
    } cases[] = {
        {0.009, 100, "9876543210", "Enter a valid payment amount"},
        {50, 0.005, "9876543210", "No outstanding dues for this customer"},
        {50, 100, " ", "Customer mobile is required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        CustomerShop shop;
        shop.storeAsha(c.openingDue);
        const auto refused = shop.repository().collectAgainstDues("c1", c.mobile, "", "cash", c.amount);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().message, QString::fromLatin1(c.refusal));
        // A refusal has to come before the first write, so there is no payment and the opening due
        // is as seeded.
        EXPECT_EQ(shop.payments().length(), 0u);
        EXPECT_DOUBLE_EQ(shop.openingDue(), c.openingDue);
    }
}

TEST(CustomerRepository, SettingTheOutstandingWritesTheNewestBillsOffOrMovesTheRestIntoTheOpeningDue) {
    // Each case starts from 80 opening, 200 older and 100 newer. Setting 250 is less than the
    // bills' 300, so the opening due goes to 0 and the newer bill loses 50. Setting 700 leaves the
    // bills whole and makes the opening due the remaining 400, in place of the 80.
    const struct {
        double amount;
        double olderAfter, newerAfter, openingAfter;
    } cases[] = {
        {250, 200, 50, 0},
        {0, 0, 0, 0},
        {700, 200, 100, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        CustomerShop shop;
        shop.storeAsha(80);
        shop.owe("older", 2, 230, 30);
        shop.owe("newer", 4, 100, 0);
        const auto saved = shop.repository().setOutstandingDue("c1", kAsha, c.amount);
        ASSERT_TRUE(saved.has_value()) << saved.error().message.toStdString();
        EXPECT_DOUBLE_EQ(saved->openingDue, c.openingAfter);
        EXPECT_DOUBLE_EQ(shop.openingDue(), c.openingAfter);
        EXPECT_DOUBLE_EQ(shop.bill("older").dueAmount, c.olderAfter);
        EXPECT_DOUBLE_EQ(shop.bill("newer").dueAmount, c.newerAfter);
        EXPECT_EQ(shop.bill("newer").isPaid, c.newerAfter == 0);
        expectTendersAsTaken(shop, {{"older", 30}, {"newer", 0}});
        EXPECT_EQ(shop.payments().length(), 0u) << "no money is recorded";
        // However the amount was split, opening due and bills must add up to what was asked for.
        EXPECT_DOUBLE_EQ(shop.repository().getLedgerSummary(kAsha)->due, c.amount);
    }
    CustomerShop shop;
    // No customer is stored in this shop, so the message also shows that the amount is checked
    // before the customer is looked up.
    EXPECT_EQ(shop.repository().setOutstandingDue("c1", kAsha, -1).error().message, "Due amount cannot be negative");
    EXPECT_EQ(shop.repository().setOutstandingDue("c9", "9000000000", 10).error().message, "Customer not found");
}

TEST(CustomerRepository, DeletingAPaymentPutsItsAmountBackOnTheOpeningDueAndLeavesTheBillsSettled) {
    CustomerShop shop;
    shop.storeAsha(0);
    shop.owe("older", 2, 200, 0);
    shop.owe("newer", 4, 300, 0);
    const CustomerPayment paid = *shop.repository().collectAgainstDues("c1", kAsha, "", "cash", 500);
    ASSERT_DOUBLE_EQ(shop.repository().getLedgerSummary(kAsha)->due, 0);

    // The payment covered 200 of one bill and 300 of the other and names neither, so the whole 500
    // comes back as opening due and both bills stay at 0.
    ASSERT_TRUE(shop.repository().deletePayment(paid.id).has_value());
    EXPECT_EQ(shop.payments().length(), 0u);
    EXPECT_DOUBLE_EQ(shop.openingDue(), 500);
    EXPECT_DOUBLE_EQ(shop.bill("older").dueAmount, 0);
    EXPECT_DOUBLE_EQ(shop.bill("newer").dueAmount, 0);
    expectTendersAsTaken(shop, {{"older", 0}, {"newer", 0}});
    EXPECT_DOUBLE_EQ(shop.repository().getLedgerSummary(kAsha)->due, 500);
    // A second delete finds no record, so the same amount cannot be put back twice.
    EXPECT_EQ(shop.repository().deletePayment(paid.id).error().message, "Payment not found");
}

TEST(CustomerRepository, AnUpsertMergesASaleIntoTheCustomerOfItsNumberAndRefusesAnEditOntoAnothersNumber) {
    CustomerShop shop;
    const Customer asha = *shop.repository().upsert({.id = "c1", .name = "Asha", .mobile = "9876543210",
                                                     .creditLimit = 5000, .openingDue = 200, .address = "Kothrud",
                                                     .createdAt = day(1)});
    EXPECT_EQ(asha.mobile, kAsha);
    // A sale or a QR order under a new id and the number with its country code.
    const Customer merged = *shop.repository().upsert(
        {.id = "new", .name = " ", .mobile = "+91 98765 43210", .gstin = "27AAPFU0939F1ZV", .openingDue = 999,
         .createdAt = day(5)});
    // The number decides and not the new id, so no second customer is made.
    EXPECT_EQ(merged.id, QStringLiteral("c1"));
    EXPECT_EQ(merged.name, QStringLiteral("Asha"));
    EXPECT_EQ(merged.createdAt, day(1));
    EXPECT_DOUBLE_EQ(merged.creditLimit, 5000);
    // The 999 that came with the sale is dropped. An opening due taken from a merge would
    // overwrite what the customer really owes.
    EXPECT_DOUBLE_EQ(merged.openingDue, 200);
    EXPECT_EQ(merged.gstin, QStringLiteral("27AAPFU0939F1ZV"));
    EXPECT_EQ(shop.customers().length(), 1u);

    // An edit takes its texts as they stand, an emptied address too.
    Customer edit = merged;
    // The id and the number now belong to the same stored customer, which makes this an edit: the
    // name is trimmed, and the emptied address replaces "Kothrud", where the blank name of the
    // sale above changed nothing.
    edit.name = "  Asha Rao ";
    edit.address = "";
    const Customer edited = *shop.repository().upsert(edit);
    EXPECT_EQ(edited.name, QStringLiteral("Asha Rao"));
    EXPECT_EQ(edited.address, QString());

    const Customer ravi =
        *shop.repository().upsert({.id = "c2", .name = "Ravi", .mobile = "9123456789", .createdAt = day(2)});
    Customer moved = ravi;
    // Asha's number once more, this time with a leading zero, under Ravi's id.
    moved.mobile = "098765 43210";
    moved.name = "Ravi K";
    const auto refused = shop.repository().upsert(moved);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, "This mobile number belongs to another customer");
    // The new name is refused along with the number: neither of the two records may be changed in
    // part.
    EXPECT_EQ(shop.customers().get(stowbox::Key("c2"))->toEntity(), ravi);
    EXPECT_EQ(shop.customers().get(stowbox::Key("c1"))->toEntity(), edited);
    // The refused edit must not have moved Ravi in the look-up by number either; his old number
    // still finds him.
    EXPECT_EQ((*shop.repository().getByMobile("919123456789"))->id, QStringLiteral("c2"));
    EXPECT_FALSE(shop.repository().upsert({.id = "x", .name = "No phone", .mobile = " "}).has_value());
    EXPECT_TRUE(shop.stamped("customer", "c1"));
}

TEST(CustomerRepository, ReadsFindTheirRecordsByKeyAndNeverRaise) {
    CustomerShop shop;
    shop.storeAsha(50);
    shop.owe("older", 2, 100, 0);
    shop.owe("void", 3, 70, 0);
    // Stored again under the same id with only the flag changed, so the bill still carries its due
    // of 70 and has to be left out because of the flag.
    Bill voided = shop.bill("void");
    voided.isVoided = true;
    shop.orders.store(voided);
    shop.owe("newer", 4, 40, 0, "+91 98765-43210");
    // This payment has a number and no customer id, and the next has an id that no stored customer
    // has and no number, so each can be found in one way only.
    shop.payments().put(stowbox::Key("p1"), std::make_shared<CustomerPaymentModel>(CustomerPaymentModel::fromEntity(
                                                 {.id = "p1", .customerMobile = kAsha, .amount = 5, .createdAt = day(2)})));
    shop.payments().put(stowbox::Key("p2"), std::make_shared<CustomerPaymentModel>(CustomerPaymentModel::fromEntity(
                                                 {.id = "p2", .customerId = "zz", .amount = 7, .createdAt = day(3)})));

    QStringList order;
    const QList<Bill> bills = *shop.repository().getBillsForMobile("09876543210");
    for (const Bill& bill : bills) order << bill.id;
    // Newest first, with the voided bill still listed, and the one stored with spaces and a dash
    // in its number found too.
    EXPECT_EQ(order, (QStringList{"newer", "void", "older"}));
    EXPECT_TRUE(shop.repository().getBillsForMobile(" ")->isEmpty());
    const CustomerLedgerSummary summary = *shop.repository().getLedgerSummary(kAsha);
    // The voided 70 is in neither figure: 100 + 40 billed, and with the opening 50 a due of 190.
    EXPECT_DOUBLE_EQ(summary.totalBilled, 140);
    EXPECT_DOUBLE_EQ(summary.due, 190);
    EXPECT_EQ(shop.repository().getLedgerSummaries(*shop.repository().getAll())->value("c1"), summary);
    QStringList payments;
    const QList<CustomerPayment> all = *shop.repository().getPayments({}, {});
    for (const CustomerPayment& payment : all) payments << payment.id;
    // With neither id nor number every payment is listed, newest first.
    EXPECT_EQ(payments, (QStringList{"p2", "p1"}));
    EXPECT_EQ(shop.repository().getPayments("c1", kAsha)->size(), 1);
    EXPECT_EQ((*shop.repository().getById("c1"))->name, QStringLiteral("Asha"));
    // An unknown id is an answer without a customer and not a failure.
    EXPECT_FALSE(shop.repository().getById("gone")->has_value());

    // Closing the box makes the next read fail inside the store. That has to come back as a
    // Failure with a message and not as an exception, and it is done last because the customers
    // cannot be read afterwards.
    shop.customers().close();
    const auto failed = shop.repository().getLedgerSummary(kAsha);
    ASSERT_FALSE(failed.has_value());
    EXPECT_FALSE(failed.error().message.isEmpty());
}

// Asha owes an opening due of 100 and bills of 200 and 300, and has paid 50 earlier.
void seedDues(CustomerShop& shop) {
    // 600 owed in all. The payment is put straight into its box and lowers no due, so the dues are
    // exactly these numbers; deleting it later adds its 50 to the opening 100.
    shop.storeAsha(100);
    shop.owe("older", 2, 200, 0);
    shop.owe("newer", 4, 300, 0);
    shop.payments().put(stowbox::Key("p0"), std::make_shared<CustomerPaymentModel>(CustomerPaymentModel::fromEntity(
                                                 {.id = "p0", .customerId = "c1", .customerMobile = kAsha,
                                                  .amount = 50, .createdAt = day(3)})));
}

struct DuesState {
    double opening, older, newer;
    std::size_t payments;
    // Doubles are compared exactly, which works because the amounts used here are whole numbers.
    friend bool operator==(const DuesState&, const DuesState&) = default;
};

DuesState duesOf(CustomerShop& shop) {
    return {shop.openingDue(), shop.bill("older").dueAmount, shop.bill("newer").dueAmount, shop.payments().length()};
}

TEST(CustomerRepository, AChangeOfDuesCutShortByTheDiskIsWholeOrUndoneAfterTheNextStart) {
    // A start that undid a change said nothing of it: a collection the shop had taken the money for
    // was simply gone from the books.
    const struct {
        const char* name;
        std::function<bool(CustomerRepositoryImpl&)> change;
        // From 100, 200 and 300 with one payment: collecting 250 clears the opening due and takes
        // 150 from the older bill; setting 150 clears the opening due and the newer bill and
        // leaves 150 on the older; deleting the 50 raises the opening due to 150.
        DuesState after;
        const char* told;
    } changes[] = {
        {"a collection", [](CustomerRepositoryImpl& r) { return r.collectAgainstDues("c1", kAsha, "", "cash", 250).has_value(); },
         {0, 50, 300, 2},
         "Not saved when Morvane stopped: The collection of \u20b9250.00 from Asha was undone. Collect it again if "
         "the money was taken."},
        {"a write-off", [](CustomerRepositoryImpl& r) { return r.setOutstandingDue("c1", kAsha, 150).has_value(); },
         {0, 150, 0, 1}, "Not saved when Morvane stopped: The due of Asha set to \u20b9150.00 was undone. Set it again."},
        {"a payment deleted", [](CustomerRepositoryImpl& r) { return r.deletePayment("p0").has_value(); },
         {150, 200, 300, 0},
         "Not saved when Morvane stopped: Deleting the payment of \u20b950.00 from Asha was undone: the payment "
         "stands. Delete it again if it was wrong."},
    };
    const DuesState before{100, 200, 300, 1};
    for (const auto& c : changes) {
        for (const Disk::Operation operation : {Disk::Operation::Write, Disk::Operation::Sync}) {
            // Starts true only to enter the loop. Each round fails one operation later than the
            // last, and the loop ends with the first round in which the change finishes before the
            // fault is reached, so every point of failure has been tried by then.
            bool fired = true;
            int whole = 0;
            int undoneAtStart = 0;
            for (std::size_t nth = 1; fired; ++nth) {
                SCOPED_TRACE(testing::Message() << c.name << ", failing operation " << nth);
                CustomerShop shop;
                seedDues(shop);
                auto disk = std::make_shared<Disk>();
                // The dues are seeded on a sound disk and the fault is set once the shop is up
                // again, so neither the seeding nor the opening of the boxes can be what fails.
                shop.restart(disk);
                disk->failNth(operation, nth, Disk::Persistence::Persistent);
                const bool reported = c.change(shop.repository());
                // Read before the restart, so that only a fault during the change itself counts.
                fired = disk->faultsFired() > 0;
                shop.restart();
                // Looked at between the restart and finishInterruptedWork, which clears the
                // journal: afterwards nothing would show whether there was work to undo.
                const bool standing = shop.orders.stock().boxes().settings.containsKey(CustomerDuesJournal::kKey);
                ASSERT_TRUE(shop.repository().finishInterruptedWork().has_value());
                const DuesState now = duesOf(shop);
                // The shop hears of it exactly when a journal stood, and once; a change that
                // landed or was already put back before the stop is not announced.
                EXPECT_EQ(shop.told, standing ? QStringList{QString::fromUtf8(c.told)} : QStringList{});
                undoneAtStart += standing ? 1 : 0;
                EXPECT_TRUE(now == c.after || now == before) << now.opening << " " << now.older << " " << now.newer;
                // A success reported to the caller must have survived the restart. The other way
                // round is not asked: a change reported as failed may still stand whole.
                if (reported) {
                    EXPECT_EQ(now, c.after);
                }
                whole += now == c.after ? 1 : 0;
                EXPECT_FALSE(shop.orders.stock().boxes().settings.containsKey(CustomerDuesJournal::kKey));
                // The summary is found through the repository and the state is read from the
                // boxes, so the two must agree after an undo as well.
                EXPECT_DOUBLE_EQ(shop.repository().getLedgerSummary(kAsha)->due,
                                 now.opening + now.older + now.newer);
            }
            // Without these two counts the loop could pass while proving little: at least one
            // round must land the change, and at least one must leave a journal for the start to
            // undo.
            EXPECT_GE(whole, 1);
            EXPECT_GE(undoneAtStart, 1);
        }
    }
}

}  // namespace
}  // namespace morvane

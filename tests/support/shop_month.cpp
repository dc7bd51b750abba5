/*
 * Plays a shop's April and May 2026 through the program's own repositories, which gives reports
 * known figures to be checked against. The constructor builds the services and turns stock
 * tracking on. Then record and recordTaxedMay set a fake clock by hand and pass each step to a
 * Recorder, which stamps what it saves with that clock. A step that fails throws, and the month
 * turns this into one test failure and stops there. At the end reportBundle reads the books back
 * through the program's report sources.
 */
#include "tests/support/shop_month.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/app_services.h"
#include "core/billing/gst_math.h"
#include "core/utils/number_text.h"
#include "core/data/stowbox_database.h"
#include "features/billing/domain/pos_stock_policy.h"
#include "features/customer/domain/customer_repository.h"
#include "features/expense/domain/expense_repository.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/order/domain/order_repository.h"
#include "features/order/presentation/reports/report_routes.h"
#include "features/order/presentation/reports/report_sources.h"
#include "features/product/domain/product_repository.h"
#include "features/purchase/domain/purchase_repository.h"
#include "features/purchase/domain/supplier_repository.h"

namespace morvane::test {

namespace {

// A step the month cannot do without: its failure ends the month, named.
template <class T>
void done(const std::expected<T, Failure>& result, const char* step) {
    // It throws because a gtest assertion would leave only the function it stands in, and later
    // steps would then run on top of a missing one.
    if (!result) throw std::runtime_error(std::string(step) + ": " + result.error().message.toStdString());
}

// Fixed ids, as the adding of a customer or supplier and the later purchases and payments must
// name the same record.
const QString kRamesh = QStringLiteral("cust-ramesh");
const QString kSunita = QStringLiteral("cust-sunita");
const QString kMetroId = QStringLiteral("sup-metro");
const QString kSharmaId = QStringLiteral("sup-sharma");

// Goods sold without tax: a line made from one sets no HSN code or rate, and sell puts no GST on
// the bill.
struct Item {
    const char* id;
    const char* name;
    double price;
};
constexpr Item kRice{"rice", "Sona Masoori Rice 1kg", 50};
constexpr Item kOil{"oil", "Groundnut Oil 1L", 120};
constexpr Item kDal{"dal", "Toor Dal 1kg", 90};
constexpr Item kSugar{"sugar", "Sugar 1kg", 50};

// May's taxed goods, priced without GST.
struct TaxedItem {
    const char* id;
    const char* name;
    double price;
    const char* hsn;
    // In percent. Soap at 40 and 18 bears 7.20 of GST: 3.60 CGST and 3.60 SGST within the state,
    // or all of it as IGST across states.
    double rate;
};
constexpr TaxedItem kAtta{"atta", "Wheat Atta 5kg", 250, "1101", 5};
constexpr TaxedItem kGhee{"ghee", "Cow Ghee 1L", 600, "0405", 12};
constexpr TaxedItem kSoap{"soap", "Bath Soap", 40, "3401", 18};
constexpr TaxedItem kTv{"tv", "LED TV 43in", 40000, "8528", 18};

BillLineItem taxedLine(const TaxedItem& item, double qty) {
    // The rate travels on the line; sellTaxed reads it there and not from the stored product.
    return {.productId = item.id, .name = item.name, .price = item.price, .quantity = qty, .hsnCode = item.hsn,
            .gstRate = item.rate};
}

// Who a taxed bill is for: a registered buyer with the GSTIN the cashier typed, or a walk-in.
struct Buyer {
    QString name;
    QString gstin;
    // Chooses between IGST alone and the CGST and SGST pair.
    bool interstate = false;
};

BillLineItem line(const Item& item, double qty) {
    return {.productId = item.id, .name = item.name, .price = item.price, .quantity = qty};
}

PurchaseLine bought(const Item& item, double qty, double cost) {
    // The cost is the supplier's price, apart from the selling price in the item: rice bought at
    // 40 sells at 50.
    return {.productId = item.id, .name = item.name, .qty = qty, .unitCost = cost};
}

// A line of a batch the shop keeps apart, expiring on `expiry`.
PurchaseLine bought(const Item& item, double qty, double cost, const char* batch, const QDate& expiry) {
    PurchaseLine line = bought(item, qty, cost);
    line.batchNo = batch;
    line.expiry = QDateTime(expiry, QTime(0, 0));
    return line;
}

// Posts the steps through the repositories the locator hands out. It keeps references only, so the
// locator and the clock must outlive it, and it does not move the clock: the caller sets the time
// before a step.
class Recorder {
public:
    Recorder(ServiceLocator& locator, FakeClock& clock) : m_locator(locator), m_clock(clock) {}

    // Has to run before April's other steps, which name these products, customers and suppliers.
    // It brings in no stock; April's goods arrive by purchase.
    void stockTheShelves() {
        for (const Item& item : {kRice, kOil, kDal, kSugar})
            done(m_locator.get<ProductRepository>().addProduct(
                     {.id = item.id, .name = item.name, .price = item.price, .unit = QStringLiteral("pcs")}),
                 "add product");
        done(m_locator.get<CustomerRepository>().upsert({.id = kRamesh,
                                                         .name = QStringLiteral("Ramesh"),
                                                         .mobile = ShopMonth::kRameshMobile,
                                                         .createdAt = now(),
                                                         .updatedAt = now()}),
             "add customer");
        // She owed the shop before it kept its books here.
        done(m_locator.get<CustomerRepository>().upsert({.id = kSunita,
                                                         .name = QStringLiteral("Sunita"),
                                                         .mobile = ShopMonth::kSunitaMobile,
                                                         .openingDue = 150,
                                                         .createdAt = now(),
                                                         .updatedAt = now()}),
             "add customer");
        // The name counts as well as the id, since sendBack knows a supplier by name alone.
        done(m_locator.get<SupplierRepository>().add({.id = kMetroId, .name = ShopMonth::kMetro, .createdAt = now()}),
             "add supplier");
        done(m_locator.get<SupplierRepository>().add({.id = kSharmaId, .name = ShopMonth::kSharma, .createdAt = now()}),
             "add supplier");
    }

    // As the purchase entry screen saves it: the paid part typed, the rest due.
    void purchase(const QString& id, const QString& supplierId, const QString& supplier, const QString& invoiceNo,
                  std::vector<PurchaseLine> lines, double paid, const QString& mode) {
        // Worked out ahead of the call, because the initialiser moves the lines away before it
        // reaches the subtotal. For pur-1 it is 20 × 40 + 10 × 100 + 10 × 70 = 2500, so 1250 paid
        // leaves 1250 due.
        const double subtotal = PurchaseInvoice::subtotalOf(lines);
        done(m_locator.get<PurchaseRepository>().create({.id = id,
                                                         .invoiceNo = invoiceNo,
                                                         .supplierId = supplierId,
                                                         .supplierName = supplier,
                                                         .date = QDateTime(now().date(), QTime(0, 0)),
                                                         .lines = std::move(lines),
                                                         .subtotal = subtotal,
                                                         .paidAmount = paid,
                                                         .dueAmount = subtotal - paid,
                                                         .paymentMode = mode,
                                                         .createdAt = now()}),
             "purchase");
    }

    // As the checkout saves it: the stock taken, then the bill.
    void sell(const QString& id, const QString& billNo, const QList<BillLineItem>& lines, double cash, double upi,
              bool toRamesh) {
        double total = 0;
        for (const BillLineItem& item : lines) total += item.price * item.quantity;
        // What cash and UPI do not cover is credit: INV-4 is one sugar at 50 with 20 paid, so 30
        // is due. The two must not add up to more than the total, or the due goes negative.
        const double due = total - cash - upi;
        QList<SaleStockLine> stock;
        for (const BillLineItem& item : lines) stock.append({.productId = item.productId, .quantity = item.quantity});
        // A refused stock write throws here, before a bill exists. The number and id tie the stock
        // entry to the bill saved next.
        done(m_locator.get<InventoryRepository>().applySale(true, billNo, stock, {.billId = id}), "sale stock");
        // A due of up to 0.009 counts as paid, which absorbs the remainders of floating-point
        // sums. The bill names its customer by name and mobile and carries no customer id, so the
        // mobile must be the one that collect passes.
        done(m_locator.get<OrderRepository>().saveBill(
                 {.id = id,
                  .billNo = billNo,
                  .createdAt = now(),
                  .items = lines,
                  .subtotal = total,
                  .total = total,
                  .paymentMethod = Bill::deriveMethod(cash, 0, upi, due),
                  .cashAmount = cash,
                  .upiAmount = upi,
                  .dueAmount = due,
                  .isPaid = due <= 0.009,
                  .customerName = toRamesh ? QStringLiteral("Ramesh") : QString(),
                  .customerMobile = toRamesh ? QString(ShopMonth::kRameshMobile) : QString()}),
             "sale");
    }

    void returnItems(const QString& billId, const QString& productId, double qty) {
        // Cash is asked for on credit sales too; how much is refunded and how much comes off the
        // dues is left to the repository.
        done(m_locator.get<OrderRepository>().returnItems(billId, {{productId, qty}}, QStringLiteral("cash")), "return");
    }
    // For the untaxed goods. A TaxedItem is no Item, so May passes its id to the overload above.
    void returnItems(const QString& billId, const Item& item, double qty) { returnItems(billId, item.id, qty); }

    void stockTaxedGoods() {
        for (const TaxedItem& item : {kAtta, kGhee, kSoap, kTv}) {
            done(m_locator.get<ProductRepository>().addProduct({.id = item.id,
                                                                .name = item.name,
                                                                .price = item.price,
                                                                .hsnCode = item.hsn,
                                                                .gstRate = item.rate,
                                                                .unit = QStringLiteral("pcs")}),
                 "add product");
            // These goods come in as a plain stock movement, with no purchase invoice and no
            // supplier named. The cost is half the selling price: 20 for a soap, 20000 for a TV.
            done(m_locator.get<InventoryRepository>().createMovement(
                     {.productId = item.id, .type = StockMovementType::stockIn, .quantity = 50, .unitCost = item.price / 2,
                      .referenceNo = "MAY-OPENING"}),
                 "opening stock");
        }
    }

    // As the checkout saves a taxed sale paid in cash: the GST worked out by the bill arithmetic
    // on prices without tax, no round-off.
    void sellTaxed(const QString& id, const QString& billNo, const QList<BillLineItem>& lines, const Buyer& buyer) {
        std::vector<GstLineInput> amounts;
        double subtotal = 0;
        for (const BillLineItem& item : lines) {
            // Each line keeps its own rate, as one bill can mix them: INV-5 has 1000 of atta at 5%
            // and 400 of soap at 18%, so 50 + 72 = 122 of GST.
            amounts.push_back({.amount = item.price * item.quantity, .rate = item.gstRate});
            subtotal += item.price * item.quantity;
        }
        const GstBreakup gst =
            GstMath::compute(amounts, 0, {.gstOnBills = true, .inclusive = false, .interstate = buyer.interstate});
        // Rounded to paise and not to whole rupees: INV-7 is 850 plus 12.50 + 72, and stays
        // 934.50.
        const double total = roundHalfAwayFromZero(gst.taxable + gst.gst, 2);
        QList<SaleStockLine> stock;
        for (const BillLineItem& item : lines) stock.append({.productId = item.productId, .quantity = item.quantity});
        // Stock before bill, for the same reason as in sell.
        done(m_locator.get<InventoryRepository>().applySale(true, billNo, stock, {.billId = id}), "sale stock");
        // The cash equals the total, so a taxed sale leaves no dues. A walk-in's name and GSTIN
        // are saved empty.
        done(m_locator.get<OrderRepository>().saveBill({.id = id,
                                                        .billNo = billNo,
                                                        .createdAt = now(),
                                                        .items = lines,
                                                        .subtotal = subtotal,
                                                        .gstAmount = gst.gst,
                                                        .cgstAmount = gst.cgst,
                                                        .sgstAmount = gst.sgst,
                                                        .igstAmount = gst.igst,
                                                        .isInterstate = buyer.interstate,
                                                        .shopGstin = ShopMonth::kShopGstin,
                                                        .customerGstin = buyer.gstin,
                                                        .total = total,
                                                        .paymentMethod = PaymentMethod::cash,
                                                        .cashAmount = total,
                                                        .customerName = buyer.name}),
             "taxed sale");
    }

    void voidBill(const QString& id) { done(m_locator.get<OrderRepository>().voidBill(id), "void"); }

    void collect(double amount, const QString& mode) {
        done(m_locator.get<CustomerRepository>().collectAgainstDues(kRamesh, ShopMonth::kRameshMobile, {}, mode, amount),
             "collection");
    }

    void collectFromSunita(double amount, const QString& mode) {
        done(m_locator.get<CustomerRepository>().collectAgainstDues(kSunita, ShopMonth::kSunitaMobile, {}, mode, amount),
             "collection");
    }

    void paySupplier(const QString& supplierId, double amount, const QString& mode) {
        // Amount comes before mode here, the other way round from the customer call.
        done(m_locator.get<PurchaseRepository>().collectAgainstDues(supplierId, amount, mode, {}), "supplier payment");
    }

    // As the stock screen's purchase return posts it.
    void sendBack(const Item& item, double qty, double cost, const QString& supplier, const QString& ref) {
        // The supplier is given by name, which must be spelled as stockTheShelves added it.
        done(m_locator.get<InventoryRepository>().createMovement({.productId = item.id,
                                                                  .type = StockMovementType::purchaseReturn,
                                                                  .quantity = qty,
                                                                  .unitCost = cost,
                                                                  .supplier = supplier,
                                                                  .referenceNo = ref}),
             "purchase return");
    }

    void spend(const QString& id, const QString& title, ExpenseCategory category, double amount,
               ExpensePaymentMode mode) {
        // The expense's day goes in as local midnight and the moment of entry in createdAt, as for
        // a purchase.
        done(m_locator.get<ExpenseRepository>().add({.id = id,
                                                     .title = title,
                                                     .category = category,
                                                     .amount = amount,
                                                     .date = QDateTime(now().date(), QTime(0, 0)),
                                                     .paymentMode = mode,
                                                     .createdAt = now()}),
             "expense");
    }

private:
    // Read afresh at each call, so a record takes the time last set by moveTo. The result is in
    // local time, as are the times at and inMay build.
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(m_clock.nowMs()); }

    ServiceLocator& m_locator;
    FakeClock& m_clock;
};

}  // namespace

// The clock starts at 8:00 on 1 April, which is when the shelves are stocked, as record first
// moves it after that. The services hold pointers to the clock, the timers and the exchange, so
// those must outlive them.
ShopMonth::ShopMonth()
    : m_clock(at(1, 8).toMSecsSinceEpoch()),
      m_services(std::make_unique<AppServices>(nullptr, &m_exchange, AppTiming{.clock = &m_clock, .timers = &m_timers})) {
    initServiceLocator(m_locator, *m_services);
    // Set before anything is recorded, so that the first purchase and sale already find a shop
    // that tracks stock.
    PosStockPolicy(StowboxDatabase::settingsBox(), m_services->businessProfile).setTracksStock(true);
}

// Defined here, where AppServices is a complete type, which its owning pointer needs in order to
// delete it.
ShopMonth::~ShopMonth() = default;

// April has 30 days: a day of 31 would give an invalid date, not 1 May.
QDateTime ShopMonth::at(int day, int hour, int minute) {
    return QDateTime(QDate(2026, 4, day), QTime(hour, minute));
}

ReportFilters ShopMonth::april() {
    // Both ends are dates at midnight. The month's last step falls on the 25th, well inside them.
    return {.datePreset = ReportDatePreset::custom, .customStart = at(1, 0), .customEnd = at(30, 0)};
}

QDateTime ShopMonth::inMay(int day, int hour, int minute) {
    return QDateTime(QDate(2026, 5, day), QTime(hour, minute));
}

ReportFilters ShopMonth::may() {
    return {.datePreset = ReportDatePreset::custom, .customStart = inMay(1, 0), .customEnd = inMay(31, 0)};
}

ReportFilters ShopMonth::day(int day) {
    // Both ends are the same midnight, so this names a day and not a span of hours; it finds sales
    // only where the end day is read as a whole day.
    return {.datePreset = ReportDatePreset::custom, .customStart = at(day, 0), .customEnd = at(day, 0)};
}

void ShopMonth::moveTo(const QDateTime& when) {
    // The time jumps and nothing is recorded by it; the steps that follow share this time until
    // the next move.
    m_clock.setNowMs(when.toMSecsSinceEpoch());
}

void ShopMonth::record() {
    Recorder shop(m_locator, m_clock);
    // After a failed step the catch reports it and the function returns normally: the test goes on
    // with the steps saved so far and the clock still at the failed one.
    try {
        shop.stockTheShelves();

        moveTo(at(1, 9));  // half paid at entry, settled on the 5th
        // Rice and dal come in named batches with an expiry, the oil without either.
        shop.purchase("pur-1", kMetroId, kMetro, "MT-101",
                      {bought(kRice, 20, 40, "R-APR", QDate(2026, 10, 31)), bought(kOil, 10, 100),
                       bought(kDal, 10, 70, "D-APR", QDate(2027, 3, 31))}, 1250, "cash");
        moveTo(at(1, 10));
        // 2 × 50 = 100, all in cash.
        shop.sell("bill-1", "INV-1", {line(kRice, 2)}, 100, 0, false);
        moveTo(at(1, 11));  // all on credit
        // 120 + 2 × 90 = 300, due from Ramesh.
        shop.sell("bill-2", "INV-2", {line(kOil, 1), line(kDal, 2)}, 0, 0, true);
        moveTo(at(1, 12));
        // 120 + 90 = 210, met by 110 in cash and 100 by UPI, so nothing is due.
        shop.sell("bill-3", "INV-3", {line(kOil, 1), line(kDal, 1)}, 110, 100, false);
        moveTo(at(1, 18));
        shop.spend("exp-1", "Electricity", ExpenseCategory::utilities, 650, ExpensePaymentMode::upi);

        moveTo(at(5, 10));
        // Brings the 300 of INV-2 down to 100. It must come before the return below for that bill
        // to end at 10.
        shop.collect(200, "cash");
        moveTo(at(5, 11));  // refunded in cash: the sale owed nothing
        // One of the two rice, 50.
        shop.returnItems("bill-1", kRice, 1);
        moveTo(at(5, 12));  // taken off what the sale still owed
        // One dal is 90, so INV-2 goes from 100 to 10 still due.
        shop.returnItems("bill-2", kDal, 1);
        moveTo(at(5, 15));
        // Pays off what was left on MT-101, so the return on the 10th meets no debt to Metro.
        shop.paySupplier(kMetroId, 1250, "upi");

        moveTo(at(10, 9));
        // 10 × 40 = 400, paid in full at entry.
        shop.purchase("pur-2", kSharmaId, kSharma, "SW-55", {bought(kSugar, 10, 40)}, 400, "cash");
        moveTo(at(10, 10));  // Metro is owed nothing now: it pays the goods back
        // 2 × 100 = 200, at the cost the oil was bought for.
        shop.sendBack(kOil, 2, 100, kMetro, "PR-1");

        moveTo(at(12, 9));
        // 5 × 100 = 500 with nothing paid, which gives the next return a debt to come off.
        shop.purchase("pur-3", kMetroId, kMetro, "MT-117", {bought(kOil, 5, 100)}, 0, "credit");
        moveTo(at(12, 16));  // taken off what the shop owes Metro
        // One oil at 100 leaves 400 of the 500 owed.
        shop.sendBack(kOil, 1, 100, kMetro, "PR-2");

        moveTo(at(15, 9));
        shop.spend("exp-2", "Shop rent", ExpenseCategory::rent, 3000, ExpensePaymentMode::cash);
        moveTo(at(20, 11));  // part on credit
        // 50 less 20 in cash puts 30 on top of the 10 Ramesh still owes.
        shop.sell("bill-4", "INV-4", {line(kSugar, 1)}, 20, 0, true);
        moveTo(at(20, 12));  // off her opening due
        // 150 less 100 leaves her owing 50.
        shop.collectFromSunita(100, "cash");
        moveTo(at(25, 10));  // clears both open bills, oldest first
        // Exactly the 10 left on INV-2 and the 30 on INV-4, so Ramesh ends April owing nothing.
        shop.collect(40, "upi");
        moveTo(afterTheMonth());
    } catch (const std::exception& failed) {
        ADD_FAILURE() << "the month stopped at " << failed.what();
    }
}

// Stands apart from April: its goods, bill ids and bill numbers overlap none of those in record.
// The four buyers cover each pairing of a GSTIN or none with a sale within the state or across
// states.
void ShopMonth::recordTaxedMay() {
    Recorder shop(m_locator, m_clock);
    const Buyer rao{.name = QStringLiteral("Rao Traders"), .gstin = kRaoGstin};
    const Buyer mehta{.name = QStringLiteral("Mehta Stores"), .gstin = kMehtaGstin, .interstate = true};
    const Buyer walkIn{.name = QString(), .gstin = QString()};
    const Buyer walkInFromAfar{.name = QString(), .gstin = QString(), .interstate = true};
    try {
        moveTo(inMay(2, 9));
        shop.stockTaxedGoods();
        moveTo(inMay(2, 10));
        // 1400 of goods and 122 of GST make 1522, the tax split into 61 CGST and 61 SGST.
        shop.sellTaxed("bill-5", "INV-5", {taxedLine(kAtta, 4), taxedLine(kSoap, 10)}, rao);
        moveTo(inMay(3, 11));
        // 5 × 600 = 3000 at 12% gives 360 of IGST, 3360 in all.
        shop.sellTaxed("bill-6", "INV-6", {taxedLine(kGhee, 5)}, mehta);
        moveTo(inMay(4, 12));
        shop.sellTaxed("bill-7", "INV-7", {taxedLine(kAtta, 1), taxedLine(kGhee, 1)}, walkIn);
        moveTo(inMay(5, 13));  // sent to a buyer in another state
        // 5 × 40 = 200 at 18% gives 36 of IGST, 236 in all.
        shop.sellTaxed("bill-8", "INV-8", {taxedLine(kSoap, 5)}, walkInFromAfar);
        moveTo(inMay(6, 14));  // above the limit of a summed consumer sale
        // 3 × 40000 = 120000 at 18% gives 21600 of IGST, 141600 in all.
        shop.sellTaxed("bill-9", "INV-9", {taxedLine(kTv, 3)}, walkInFromAfar);
        moveTo(inMay(8, 15));
        // 80 and 14.40 of GST make 94.40, voided an hour later on the same day.
        shop.sellTaxed("bill-10", "INV-10", {taxedLine(kSoap, 2)}, walkIn);
        moveTo(inMay(8, 16));
        shop.voidBill("bill-10");
        moveTo(inMay(10, 10));
        // Two of the ten soaps: 80 of goods and 14.40 of GST.
        shop.returnItems("bill-5", kSoap.id, 2);
        moveTo(inMay(12, 10));
        // The bill's only atta, 250 and 12.50 of GST; its ghee stays sold.
        shop.returnItems("bill-7", kAtta.id, 1);
        moveTo(inMay(14, 10));
        // One TV of the three: 40000 and 7200 of IGST.
        shop.returnItems("bill-9", kTv.id, 1);
        moveTo(afterMay());
    } catch (const std::exception& failed) {
        ADD_FAILURE() << "May stopped at " << failed.what();
    }
}

ReportDataBundle ShopMonth::reportBundle(const ReportFilters& filters, const QDateTime& now) {
    const ReportSources sources = programReportSources(m_locator, m_services->syncMeta, m_services->clock);
    // The period is worked out from the `now` passed in, while the sources are given the services'
    // own clock, so the caller should pass a time that agrees with it.
    const BillPeriod period = reportBillPeriod(filters, now);
    std::expected<QList<Bill>, Failure> bills = sources.bills(period);
    if (!bills) ADD_FAILURE() << "the bills could not be read: " << bills.error().message.toStdString();
    // A failed read of the bills is reported above but does not end the call: the rest loads over
    // an empty list, so a second failure can show in the same run.
    std::expected<ReportDataBundle, Failure> bundle =
        loadReportBundle(sources, period, bills ? std::move(*bills) : QList<Bill>{});
    if (!bundle) {
        ADD_FAILURE() << "the report data could not be read: " << bundle.error().message.toStdString();
        // The failure is already recorded, so the caller gets an empty bundle and its own
        // comparisons may fail after it.
        return {};
    }
    return std::move(*bundle);
}

}  // namespace morvane::test

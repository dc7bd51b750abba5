// The customers of a busy shop: 5,000 customers over 100,000 enciphered bills, a quarter of them
// on credit, the customers and their payments enciphered as the app keeps them.
// - the customers list's load: every customer with what they owe, from the dues kept beside the
//   bills (no bill read);
// - a collection, a due set by hand and a ledger summary of one customer, each journaled and
//   flushed where it writes, and the first look-up by mobile after start;
// - a 5,000-row customer CSV parsed and stored, row by row, over the 5,000 stored customers.
#include <benchmark/benchmark.h>

#include <QUuid>

#include "bench/bench_stock_shop.h"
#include "features/customer/data/customer_model_adapter.h"
#include "features/customer/data/customer_payment_model_adapter.h"
#include "features/customer/data/customer_repository_impl.h"
#include "features/customer/domain/customer_csv.h"
#include "features/order/data/bill_line_item_model_adapter.h"
#include "features/order/data/bill_model_adapter.h"

namespace {

using namespace morvane;

constexpr int kCustomers = 5'000;
constexpr int kBills = 100'000;

// Adding to 10,000,000 gives eight digits after the 98 without padding: customer 7 gets
// 9810000007. Bills are tied to customers by this number alone, so it must stay different for each
// customer.
QString mobileOf(int customer) {
    return QStringLiteral("98%1").arg(10'000'000 + customer);
}

// The shop, filled once for every benchmark of this file.
class CustomerShop {
public:
    // The first call fills the shop, and each benchmark makes it ahead of its timed loop, so the
    // filling is not measured. What one benchmark writes stays there for the next.
    static CustomerShop& instance() {
        static CustomerShop shop;
        return shop;
    }
    CustomerRepositoryImpl& repository() { return *m_repository; }
    // A repository as the program makes one at start, its look-ups not built yet.
    std::unique_ptr<CustomerRepositoryImpl> freshRepository() {
        // Built over the same open boxes as the shared repository, with a scheduleSync that does
        // nothing, so no sync mixes into the timings.
        const StockBoxes boxes = m_shop.boxes();
        return std::make_unique<CustomerRepositoryImpl>(
            CustomerRepositoryImpl::Boxes{*m_customers, *m_payments, *m_bills, boxes.settings, boxes.syncQueue},
            CustomerRepositoryImpl::Services{.syncMeta = m_shop.syncMeta(),
                                             .clock = m_shop.clock(),
                                             .activityLog = m_shop.activityLog(),
                                             .scheduleSync = [] {}});
    }
    // Goes on from where the previous benchmark stopped and wraps after customer 4,999, so two
    // runs of 200 steps one after the other work on different customers.
    int nextCustomer() { return m_next++ % kCustomers; }

private:
    CustomerShop() {
        stowbox::StowboxImpl& engine = m_shop.engine();
        // A record type's adapter must be registered before its box opens, so the boxes are opened
        // below in the body and held as optionals until then.
        engine.registerAdapter<BillLineItemModel>(std::make_shared<BillLineItemModelAdapter>());
        engine.registerAdapter<BillModel>(std::make_shared<BillModelAdapter>());
        engine.registerAdapter<CustomerModel>(std::make_shared<CustomerModelAdapter>());
        engine.registerAdapter<CustomerPaymentModel>(std::make_shared<CustomerPaymentModelAdapter>());
        m_bills.emplace(BillBox::open(engine, bench::billCipher()));
        m_customers.emplace(engine.openBox<CustomerModel>("customers", bench::billCipher()));
        m_payments.emplace(engine.openBox<CustomerPaymentModel>("customer_payments", bench::billCipher()));
        // The bills come 600 seconds apart from here, so 100,000 of them span about 694 days and
        // the newest still lies a few days in the past. More bills or a wider gap would need an
        // earlier start.
        const QDateTime start = QDateTime::currentDateTime().addDays(-700);
        stowbox::Box<CustomerModel>::Entries stored;
        for (int c = 0; c < kCustomers; ++c) {
            const Customer customer{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                                    .name = QStringLiteral("Customer %1").arg(c),
                                    .mobile = mobileOf(c),
                                    .openingDue = c % 10 == 0 ? 150.0 : 0.0,
                                    .createdAt = start,
                                    .updatedAt = start};
            stored.emplace_back(stowbox::Key(customer.id.toStdString()),
                                std::make_shared<CustomerModel>(CustomerModel::fromEntity(customer)));
        }
        m_customers->putAll(std::move(stored));
        BillBox::Entries bills;
        for (int b = 0; b < kBills; ++b) {
            // Bill b goes to customer b % 5,000, and 5,000 divides by 4, so a customer's 20 bills
            // are either all on credit or all paid. Customer 20 starts with 20 x 400 = 8,000 on
            // bills plus an opening due of 150; customer 10 has only the 150, and customer 1 owes
            // nothing.
            const bool credit = b % 4 == 0;
            const Bill bill{.id = QStringLiteral("bill-%1").arg(b),
                            .billNo = QStringLiteral("INV-%1").arg(b),
                            .createdAt = start.addSecs(b * 600),
                            .total = 400,
                            .paymentMethod = credit ? PaymentMethod::due : PaymentMethod::cash,
                            .cashAmount = credit ? 0.0 : 400.0,
                            .dueAmount = credit ? 400.0 : 0.0,
                            .isPaid = !credit,
                            .customerMobile = mobileOf(b % kCustomers)};
            bills.emplace_back(billKey(bill.id), std::make_shared<BillModel>(BillModel::fromEntity(bill)));
            // Writing in batches keeps the 100,000 models from being held here at once, and the
            // exchange leaves an empty list for the next batch. Nothing is written after the loop,
            // so kBills must stay a multiple of 1,000.
            if (bills.size() == 1'000) m_bills->putAll(std::exchange(bills, {}));
        }
        m_bills->flush();
        m_repository = freshRepository();
    }

    // Members go in reverse order: the repository first, then the boxes, and last the shop whose
    // engine they came from. Keep the shop declared first.
    bench::BenchStockShop m_shop;
    std::optional<BillBox> m_bills;
    std::optional<stowbox::Box<CustomerModel>> m_customers;
    std::optional<stowbox::Box<CustomerPaymentModel>> m_payments;
    std::unique_ptr<CustomerRepositoryImpl> m_repository;
    int m_next = 0;
};

void BM_CustomersListWithDues5kOver100kBills(benchmark::State& state) {
    CustomerRepositoryImpl& customers = CustomerShop::instance().repository();
    for (auto _ : state) {
        const auto all = customers.getAll();
        const auto summaries = customers.getLedgerSummaries(*all);
        if (!summaries || summaries->size() != kCustomers) state.SkipWithError("not every customer has a summary");
    }
    state.SetLabel("5,000 customers, 100,000 bills");
}
BENCHMARK(BM_CustomersListWithDues5kOver100kBills)->Unit(benchmark::kMillisecond);

void BM_CollectAgainstDues(benchmark::State& state) {
    CustomerShop& shop = CustomerShop::instance();
    for (auto _ : state) {
        const int customer = shop.nextCustomer();
        const auto paid = shop.repository().collectAgainstDues({}, mobileOf(customer), {}, QStringLiteral("cash"), 10);
        // Three customers in four have no bill on credit, so this refusal is an expected answer
        // and not a failure. It is recognised by its exact text: a change of wording in the
        // repository must be made here too.
        if (!paid && paid.error().message != QStringLiteral("No outstanding dues for this customer"))
            state.SkipWithError(paid.error().message.toStdString().c_str());
    }
    state.SetLabel("journaled, bills, customer and payment flushed");
}
BENCHMARK(BM_CollectAgainstDues)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_SetOutstandingDue(benchmark::State& state) {
    CustomerShop& shop = CustomerShop::instance();
    for (auto _ : state) {
        const int customer = shop.nextCustomer();
        // The id is a random UUID made at filling, so it has to be looked up by mobile; the
        // look-up is part of the measured time.
        const auto found = shop.repository().getByMobile(mobileOf(customer));
        // 100 is below the 8,000 a credit customer starts with and above the nothing that others
        // owe, so the run asks for dues to go down as well as up.
        const auto set = shop.repository().setOutstandingDue((*found)->id, mobileOf(customer), 100);
        if (!set) state.SkipWithError(set.error().message.toStdString().c_str());
    }
    state.SetLabel("the newest bills written off, journaled and flushed");
}
BENCHMARK(BM_SetOutstandingDue)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_LedgerSummary(benchmark::State& state) {
    CustomerShop& shop = CustomerShop::instance();
    for (auto _ : state) benchmark::DoNotOptimize(shop.repository().getLedgerSummary(mobileOf(shop.nextCustomer())));
}
BENCHMARK(BM_LedgerSummary)->Unit(benchmark::kMillisecond);

// The first look-up by mobile after start, which files every customer under its phone key: the
// checkout's credit-limit check pays it on the first credit sale of the day.
void BM_FirstLookUpByMobile(benchmark::State& state) {
    CustomerShop& shop = CustomerShop::instance();
    // Declared outside the loop so that the old repository is destroyed during the pause and not
    // at the end of a timed pass. Each pass needs a new one, as a repository that has answered
    // once already has its index.
    std::unique_ptr<CustomerRepositoryImpl> repository;
    for (auto _ : state) {
        state.PauseTiming();
        repository.reset();  // the index it built goes outside the timing
        repository = shop.freshRepository();
        state.ResumeTiming();
        const auto found = repository->getByMobile(mobileOf(shop.nextCustomer()));
        if (!found || !*found) state.SkipWithError("customer not found");
    }
}
BENCHMARK(BM_FirstLookUpByMobile)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Import5kRowCsv(benchmark::State& state) {
    CustomerRepositoryImpl& customers = CustomerShop::instance().repository();
    // Built once, outside the timing. Names and numbers match the stored customers, with +91 put
    // before the number; the GSTIN stays empty, and the opening due runs through 0, 10 and so on
    // to 60, so customer 5 gets 50 and customer 7 gets 0 again.
    QString text = QStringLiteral("Name,Mobile,GSTIN,Address,Opening due\n");
    for (int c = 0; c < kCustomers; ++c)
        text += QStringLiteral("Customer %1,+91 %2,,Street %1,%3\n").arg(c).arg(mobileOf(c)).arg(c % 7 * 10);
    for (auto _ : state) {
        // Read again on each pass, because the upserts of the pass before have changed the
        // customers the rows are compared with; this load is timed too.
        const QList<Customer> known = *customers.getAll();
        const CustomerCsvImport parsed = CustomerCsv::importText(text, known, QDateTime::currentDateTime());
        for (const CustomerCsvChange& change : parsed.changes)
            if (!customers.upsert(change.customer)) state.SkipWithError("a row was not stored");
    }
    state.SetLabel("5,000 rows over 5,000 customers, each stored and stamped");
}
BENCHMARK(BM_Import5kRowCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

/*
 * Answers customer, ledger and payment calls from plain public lists that a test fills and reads
 * directly. Phone numbers are compared through PhoneNumber, so a number written in another form
 * can still find its customer, bills and payments. Writes are recorded first, then checked against
 * their failure message, and only then change the lists, so a refused write shows in the record
 * and nowhere else. Dues, bills and payments are independent of each other: collecting or deleting
 * a payment leaves the due as the test set it.
 */
#include "tests/support/fake_customer_repository.h"

#include <algorithm>

#include "core/utils/phone_number.h"

namespace morvane::test {

namespace {

// Returns the unexpected part alone, which converts to the result type of whichever method uses
// it.
std::unexpected<Failure> failed(const QString& message) {
    return std::unexpected<Failure>(CacheFailure(message));
}

}  // namespace

std::expected<QList<Customer>, Failure> FakeCustomerRepository::getAll() {
    // Counted before the failure check, so a load that fails counts too.
    ++loads;
    if (loadFailure) return failed(*loadFailure);
    return customers;
}

std::expected<std::optional<Customer>, Failure> FakeCustomerRepository::getById(const QString& id) {
    ++loads;
    if (loadFailure) return failed(*loadFailure);
    for (const Customer& customer : customers)
        if (customer.id == id) return customer;
    return std::nullopt;
}

// Neither counted in loads nor affected by loadFailure.
std::expected<std::optional<Customer>, Failure> FakeCustomerRepository::getByMobile(const QString& mobile) {
    for (const Customer& customer : customers)
        if (PhoneNumber::same(customer.mobile, mobile)) return customer;
    return std::nullopt;
}

std::expected<CustomerLedgerSummary, Failure> FakeCustomerRepository::getLedgerSummary(const QString& mobile) {
    if (summaryFailure) return failed(*summaryFailure);
    const QString key = PhoneNumber::key(mobile);
    // A full summary set by the test wins over dues. Otherwise the summary carries only the due,
    // which is 0 for a phone key that has none.
    if (summaries.contains(key)) return summaries.value(key);
    return CustomerLedgerSummary{.due = dues.value(key)};
}

std::expected<QHash<QString, CustomerLedgerSummary>, Failure> FakeCustomerRepository::getLedgerSummaries(
    const QList<Customer>& list) {
    if (summaryFailure) return failed(*summaryFailure);
    QHash<QString, CustomerLedgerSummary> byId;
    // The result can be dereferenced because getLedgerSummary fails only on summaryFailure, which
    // was ruled out above. The answers are keyed by customer id, so two customers with one phone
    // each get an entry with the same figures.
    for (const Customer& customer : list) byId.insert(customer.id, *getLedgerSummary(customer.mobile));
    return byId;
}

std::expected<Customer, Failure> FakeCustomerRepository::upsert(const Customer& customer) {
    upserts.append(customer);
    if (upsertFailure) return failed(*upsertFailure);
    Customer saved = customer;
    // The stored customer carries the phone key, while the entry in upserts keeps the number as
    // the caller wrote it.
    saved.mobile = PhoneNumber::key(customer.mobile);
    // Matching is by id alone: saving again replaces the customer and moves it to the end, and
    // another customer with the same phone stays.
    customers.removeIf([&](const Customer& stored) { return stored.id == saved.id; });
    customers.append(saved);
    return saved;
}

std::expected<QList<CustomerPayment>, Failure> FakeCustomerRepository::getPayments(const QString& customerId,
                                                                                   const QString& mobile) {
    if (summaryFailure) return failed(*summaryFailure);
    QList<CustomerPayment> theirs;
    // With both arguments empty every payment is returned. Otherwise one match is enough, so a
    // payment with the right id counts even under another phone number.
    for (const CustomerPayment& payment : payments)
        if ((customerId.isEmpty() && mobile.isEmpty()) || payment.customerId == customerId ||
            PhoneNumber::same(payment.customerMobile, mobile))
            theirs.append(payment);
    return theirs;
}

std::expected<QList<Bill>, Failure> FakeCustomerRepository::getBillsForMobile(const QString& mobile) {
    if (summaryFailure) return failed(*summaryFailure);
    QList<Bill> theirs;
    for (const Bill& bill : bills)
        if (PhoneNumber::same(bill.customerMobile, mobile)) theirs.append(bill);
    return theirs;
}

std::expected<QList<Bill>, Failure> FakeCustomerRepository::getOwingBills(const QString& mobile) {
    std::expected<QList<Bill>, Failure> theirs = getBillsForMobile(mobile);
    // A bill owes only above 0.009, so a rounding rest of 0.004 counts as paid while 0.01 is still
    // owed. Voided bills are dropped whatever their due.
    if (theirs) theirs->removeIf([](const Bill& bill) { return bill.isVoided || !(bill.dueAmount > 0.009); });
    return theirs;
}

std::expected<Customer, Failure> FakeCustomerRepository::setOutstandingDue(const QString& customerId,
                                                                           const QString& mobile, double amount) {
    dueSets.append({customerId, mobile, amount});
    if (dueFailure) return failed(*dueFailure);
    // Changes dues only: where the test has set a summary for this phone key, getLedgerSummary
    // goes on returning that one.
    dues.insert(PhoneNumber::key(mobile), amount);
    const auto found = std::find_if(customers.begin(), customers.end(),
                                    [&](const Customer& customer) { return customer.id == customerId; });
    // An unknown id is no failure. The due is kept under the phone key, and the answer is a
    // customer holding just the id and number passed in.
    return found == customers.end() ? Customer{.id = customerId, .mobile = mobile} : *found;
}

std::expected<CustomerPayment, Failure> FakeCustomerRepository::collectAgainstDues(const QString& customerId,
                                                                                   const QString& mobile,
                                                                                   const QString& note,
                                                                                   const QString& paymentMode,
                                                                                   double amount) {
    collections.append({customerId, mobile, note, paymentMode, amount});
    if (collectFailure) return failed(*collectFailure);
    // The id is numbered from the payments stored at that moment: with two in the list the new one
    // is "p3".
    const CustomerPayment payment{.id = QStringLiteral("p%1").arg(payments.size() + 1),
                                  .customerId = customerId,
                                  .customerMobile = PhoneNumber::key(mobile),
                                  .amount = amount,
                                  .paymentMode = paymentMode,
                                  .note = note};
    // Put at the front, so payments collected here are listed latest first.
    payments.prepend(payment);
    return payment;
}

// Deleting an id that is not stored succeeds, but is still recorded.
std::expected<void, Failure> FakeCustomerRepository::deletePayment(const QString& paymentId) {
    deletedPayments.append(paymentId);
    if (deleteFailure) return failed(*deleteFailure);
    payments.removeIf([&](const CustomerPayment& payment) { return payment.id == paymentId; });
    return {};
}

}  // namespace morvane::test

/*
 * Keeps customers, their payments and the dues on their bills, and answers look-ups by customer id
 * or mobile number. Numbers are compared through PhoneNumber::key, and two indexes lead from that
 * key, or from a customer id, to the stored records. What a customer owes is the opening due on
 * the customer record plus the dues of the open bills. Changes to dues are first worked out as a
 * DuesChange and then written by land, which journals the old state before the first write so that
 * a failed or interrupted change can be undone. Store access runs inside guardStoreCall, which
 * hands errors back as a Failure.
 */
#include "features/customer/data/customer_repository_impl.h"

#include <QDateTime>
#include <QUuid>

#include <algorithm>
#include <limits>
#include <set>

#include "core/activity/activity_log.h"
#include "core/error/store_guard.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/utils/clock.h"
#include "core/utils/number_text.h"
#include "core/utils/phone_number.h"

namespace morvane {

namespace {

// Amounts up to this count as nothing. It lies just below 0.01, so leftovers of floating-point
// arithmetic are ignored while a due of 0.01 still counts as owed.
constexpr double kMoneyWithin = 0.009;

stowbox::Key keyOf(const QString& id) {
    return stowbox::Key(id.toStdString());
}

// The prefixes "c:" and "k:" let customer ids and phone keys share one index without meeting: an
// id that looks like a number cannot pull in the payments of that number. An empty id gives an
// empty party, which getPayments takes as not asked for.
QString partyByCustomer(const QString& customerId) {
    return customerId.isEmpty() ? QString() : QStringLiteral("c:") + customerId;
}

QString partyByKey(const QString& key) {
    return key.isEmpty() ? QString() : QStringLiteral("k:") + key;
}

std::unexpected<Failure> refusal(const char* message) {
    return std::unexpected<Failure>(CacheFailure(QString::fromUtf8(message)));
}

// Flattens a guarded call whose operation has refusals of its own.
template <class T>
std::expected<T, Failure> flatten(std::expected<std::expected<T, Failure>, Failure> result) {
    // The outer failure comes from the guard, the inner one is a refusal by the operation itself.
    // Callers see both in the same way.
    if (!result) return std::unexpected(result.error());
    return std::move(*result);
}

// A bill without a stored due gets the one its entity works out, so sums, cuts and the journal
// agree on the same figure.
double dueOf(const BillModel& bill) {
    return bill.dueAmount ? *bill.dueAmount : bill.toEntity().dueAmount;
}

// The bill with its due cut to `due` and nothing else changed: the tenders stay as they were taken
// at the counter, since the money of a collection is the payment's, at its own date and mode. A
// bill kept from before tenders were stored gets the ones it has always read as.
std::shared_ptr<BillModel> withDue(const BillModel& stored, double due) {
    // Works on a copy: the model passed in keeps its old due, whatever becomes of the change.
    auto bill = std::make_shared<BillModel>(stored);
    // One missing tender is enough to replace all three. They are read from `stored`, which still
    // has the old due, so the cut cannot influence them.
    if (!bill->cashAmount || !bill->cardAmount || !bill->upiAmount) {
        const Bill read = stored.toEntity();
        bill->cashAmount = read.cashAmount;
        bill->cardAmount = read.cardAmount;
        bill->upiAmount = read.upiAmount;
    }
    // A remainder within the tolerance becomes exactly 0, and the paid flag follows from the
    // rounded value. A due of 0.004 is thus stored as 0 and paid, while 0.01 stays open.
    bill->dueAmount = due <= kMoneyWithin ? 0.0 : due;
    bill->isPaid = *bill->dueAmount <= kMoneyWithin;
    return bill;
}

// Holds just what withDue changes to settle a bill, and must be taken from the bill as stored, not
// from its cut copy.
CustomerDuesJournal::Before::BillDue billBefore(const BillModel& bill) {
    return {.id = bill.id, .dueAmount = dueOf(bill), .isPaid = bill.isPaid};
}

// The customer as a notice names them: by name, else by mobile.
QString shownName(const Customer& customer) {
    const QString name = customer.name.trimmed();
    return name.isEmpty() ? customer.mobile : name;
}

// A dues change alters only the opening due and the update time of a customer, so these are enough
// to restore the record.
CustomerDuesJournal::Before::CustomerDue customerBefore(const Customer& customer) {
    return {.id = customer.id, .openingDue = customer.openingDue, .updatedAtMs = customer.updatedAt.toMSecsSinceEpoch()};
}

}  // namespace

// The other members are built from m_boxes and m_services, not from the parameters, which have
// been moved from by then. Members are initialised in the order the class declares them, so these
// two must be declared before the rest, and m_writer before m_journal.
CustomerRepositoryImpl::CustomerRepositoryImpl(Boxes boxes, Services services)
    : m_boxes(std::move(boxes)),
      m_services(std::move(services)),
      m_writer(m_boxes.bills, m_boxes.settings, m_boxes.syncQueue, m_services.syncMeta, m_services.activityLog),
      m_journal({m_writer, m_boxes.customers, m_boxes.payments, m_boxes.settings}, m_services.syncMeta),
      m_customersByKey(m_boxes.customers,
                       [](const CustomerModel& customer) { return QStringList{PhoneNumber::key(customer.mobile)}; }),
      m_paymentsByParty(m_boxes.payments, [](const CustomerPaymentModel& payment) {
          // Files a payment under its customer id and under its phone key, so one taken without a
          // customer id is still found by number.
          return QStringList{partyByCustomer(payment.customerId), partyByKey(PhoneNumber::key(payment.customerMobile))};
      }) {}

// Resolves the key to ids through the index and then reads each record from the box; ids with no
// record are passed over. Several customers may share a number, and callers that need one take the
// first.
std::vector<Customer> CustomerRepositoryImpl::storedByKey(const QString& key) {
    std::vector<Customer> found;
    // Without this, customers with no usable number would all count as matches of one another.
    if (key.isEmpty()) return found;
    for (const std::string& id : m_customersByKey.keysUnder(key))
        if (const std::shared_ptr<CustomerModel> model = m_boxes.customers.get(stowbox::Key(id)))
            found.push_back(model->toEntity());
    return found;
}

// The id decides when it is known, even if that customer has another number. An empty or unknown
// id falls back to the first customer with the key.
std::optional<Customer> CustomerRepositoryImpl::customerByIdOrMobile(const QString& id, const QString& key) {
    if (!id.isEmpty())
        if (const std::shared_ptr<CustomerModel> model = m_boxes.customers.get(keyOf(id))) return model->toEntity();
    std::vector<Customer> matches = storedByKey(key);
    if (matches.empty()) return std::nullopt;
    return matches.front();
}

std::vector<std::shared_ptr<BillModel>> CustomerRepositoryImpl::openBills(const QString& key) {
    std::vector<std::shared_ptr<BillModel>> open;
    // The kept dues name the bills; each is read to write it back, and checked as it stands.
    for (const OwedBill& owed : m_boxes.bills.duesOf(key).owed) {
        // Written as a negated comparison so that a NaN due is skipped too.
        if (!(owed.due > kMoneyWithin)) continue;
        std::shared_ptr<BillModel> bill = m_boxes.bills.get(billKey(owed.billId));
        // The stored bill has the last word over the kept dues: one that has since been voided,
        // moved to another number or paid is left out.
        if (!bill || bill->isVoided || PhoneNumber::key(bill->customerMobile) != key || !(dueOf(*bill) > kMoneyWithin))
            continue;
        open.push_back(std::move(bill));
    }
    // Oldest first is relied on by the callers: collectAgainstDues pays from the front,
    // setOutstandingDue writes off from the back.
    std::stable_sort(open.begin(), open.end(), [](const auto& a, const auto& b) { return a->createdAtMs < b->createdAtMs; });
    return open;
}

std::expected<QList<Customer>, Failure> CustomerRepositoryImpl::getAll() {
    return guardStoreCall([&] {
        QList<Customer> customers;
        for (const std::shared_ptr<CustomerModel>& model : m_boxes.customers.values())
            if (model) customers.append(model->toEntity());
        // Lowercasing both names keeps "asha" next to "Asha", and the stable sort leaves equal
        // names in the order of the box.
        std::stable_sort(customers.begin(), customers.end(), [](const Customer& a, const Customer& b) {
            return a.name.toLower() < b.name.toLower();
        });
        return customers;
    });
}

// An empty or unknown id is a success with no customer in it; a Failure means the store could not
// be read.
std::expected<std::optional<Customer>, Failure> CustomerRepositoryImpl::getById(const QString& id) {
    return guardStoreCall([&]() -> std::optional<Customer> {
        if (id.isEmpty()) return std::nullopt;
        const std::shared_ptr<CustomerModel> model = m_boxes.customers.get(keyOf(id));
        if (!model) return std::nullopt;
        return model->toEntity();
    });
}

// Fills the customer index ahead of the first look-up. It is only a head start, so the result is
// dropped and nothing depends on the call having been made.
void CustomerRepositoryImpl::prepareLookUps() {
    // A box that cannot be read now is read again by the first look-up, which reports it.
    (void)guardStoreCall([&] {
        m_customersByKey.prepare();
        return true;
    });
}

std::expected<std::optional<Customer>, Failure> CustomerRepositoryImpl::getByMobile(const QString& mobile) {
    return guardStoreCall([&]() -> std::optional<Customer> {
        std::vector<Customer> matches = storedByKey(PhoneNumber::key(mobile));
        if (matches.empty()) return std::nullopt;
        return matches.front();
    });
}

// Adds up bills by number and takes the opening due from the first customer with that number.
// Bills of a number that no customer has are still summed, with an opening due of 0.
std::expected<CustomerLedgerSummary, Failure> CustomerRepositoryImpl::getLedgerSummary(const QString& mobile) {
    return guardStoreCall([&] {
        const QString key = PhoneNumber::key(mobile);
        const std::vector<Customer> matches = storedByKey(key);
        const double openingDue = matches.empty() ? 0 : matches.front().openingDue;
        if (key.isEmpty()) return CustomerLedgerSummary::fromDues({}, openingDue);
        return CustomerLedgerSummary::fromDues(m_boxes.bills.duesOf(key), openingDue);
    });
}

// Uses the opening dues in the list it is given and does not read the customers again, so the sums
// are as fresh as that list. Results are keyed by customer id; a repeated id keeps its last entry.
std::expected<QHash<QString, CustomerLedgerSummary>, Failure> CustomerRepositoryImpl::getLedgerSummaries(
    const QList<Customer>& customers) {
    return guardStoreCall([&] {
        QHash<QString, CustomerLedgerSummary> summaries;
        summaries.reserve(customers.size());
        for (const Customer& customer : customers) {
            const QString key = PhoneNumber::key(customer.mobile);
            summaries.insert(customer.id, CustomerLedgerSummary::fromDues(
                                              key.isEmpty() ? CustomerBillDues{} : m_boxes.bills.duesOf(key),
                                              customer.openingDue));
        }
        return summaries;
    });
}

// Tells three cases apart by who already has the number: the customer itself, another customer, or
// nobody. The record saved may carry a different id from the one passed in, so callers must go on
// with the returned customer.
std::expected<Customer, Failure> CustomerRepositoryImpl::upsert(const Customer& customer) {
    const QString key = PhoneNumber::key(customer.mobile);
    if (key.isEmpty()) return refusal("Mobile number is required");
    return flatten(guardStoreCall([&]() -> std::expected<Customer, Failure> {
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_services.clock.nowMs());
        const std::vector<Customer> matches = storedByKey(key);
        const auto own = std::find_if(matches.begin(), matches.end(), [&](const Customer& c) { return c.id == customer.id; });
        Customer saved;
        if (own != matches.end()) {
            // An edit of the customer's own record takes the given values even where they are
            // empty, which is how a field is cleared.
            saved = own->copyWith(now, {.name = customer.name.trimmed(),
                                        .mobile = key,
                                        .gstin = customer.gstin,
                                        .creditLimit = customer.creditLimit,
                                        .openingDue = customer.openingDue,
                                        .address = customer.address,
                                        .notes = customer.notes});
        } else if (!matches.empty()) {
            // A stored customer given another's number would be folded into that one and lose
            // the edit; only a new record (a sale, a QR order) joins the customer of its number.
            if (m_boxes.customers.containsKey(keyOf(customer.id)))
                return refusal("This mobile number belongs to another customer");
            const Customer& base = matches.front();
            // When a new record joins a stored customer, a blank value means "not given" and keeps
            // the stored text. With "Asha" stored, a name of "  " leaves "Asha", while " Asha K "
            // becomes "Asha K".
            const auto textOr = [](const QString& given, const QString& stored, bool trim) {
                return given.trimmed().isEmpty() ? stored : (trim ? given.trimmed() : given);
            };
            // The opening due of the new record is not taken over, so a sale or QR order cannot
            // change what the stored customer owes. A credit limit of 0 likewise keeps the stored
            // one.
            saved = base.copyWith(now, {.name = textOr(customer.name, base.name, true),
                                        .mobile = key,
                                        .gstin = textOr(customer.gstin, base.gstin, false),
                                        .creditLimit = customer.creditLimit > 0 ? customer.creditLimit : base.creditLimit,
                                        .address = textOr(customer.address, base.address, true),
                                        .notes = textOr(customer.notes, base.notes, false)});
        } else {
            // Nobody has this number, so the record is saved under its own id with the number in
            // its key form.
            saved = customer.copyWith(now, {.mobile = key});
        }
        m_boxes.customers.put(keyOf(saved.id), std::make_shared<CustomerModel>(CustomerModel::fromEntity(saved)));
        // Stamped after the put, so a write that throws leaves no sync stamp for a change that was
        // not made.
        m_services.syncMeta.touchCustomer(saved.id);
        if (m_services.scheduleSync) m_services.scheduleSync();
        const bool matched = !matches.empty();
        m_services.activityLog.record(matched ? QStringLiteral("updated") : QStringLiteral("created"),
                                      QStringLiteral("customers"),
                                      (matched ? QStringLiteral("Updated ") : QStringLiteral("Added ")) + saved.name,
                                      {.entityId = saved.id, .after = saved.mobile});
        return saved;
    }));
}

// Finds payments by customer id and by number together. If neither the id nor the number gives a
// party, the payments of all customers are returned.
std::expected<QList<CustomerPayment>, Failure> CustomerRepositoryImpl::getPayments(const QString& customerId,
                                                                                   const QString& mobile) {
    return guardStoreCall([&] {
        QList<CustomerPayment> payments;
        const QString byCustomer = partyByCustomer(customerId);
        const QString byKey = partyByKey(PhoneNumber::key(mobile));
        if (byCustomer.isEmpty() && byKey.isEmpty()) {
            for (const std::shared_ptr<CustomerPaymentModel>& model : m_boxes.payments.values())
                if (model) payments.append(model->toEntity());
        } else {
            // A payment filed under both the id and the number turns up twice; the set keeps it
            // from being listed, and counted, twice.
            std::set<std::string> ids;
            for (const QString& party : {byCustomer, byKey})
                if (!party.isEmpty())
                    for (std::string& id : m_paymentsByParty.keysUnder(party)) ids.insert(std::move(id));
            for (const std::string& id : ids)
                if (const std::shared_ptr<CustomerPaymentModel> model = m_boxes.payments.get(stowbox::Key(id)))
                    payments.append(model->toEntity());
        }
        // Newest first, the reverse of the order in which open bills are given.
        std::stable_sort(payments.begin(), payments.end(), [](const CustomerPayment& a, const CustomerPayment& b) {
            return a.createdAt > b.createdAt;
        });
        return payments;
    });
}

// The largest size_t as the limit means no limit: the whole bill history of the number is
// returned, not only what is owed.
std::expected<QList<Bill>, Failure> CustomerRepositoryImpl::getBillsForMobile(const QString& mobile) {
    return guardStoreCall([&] {
        QList<Bill> bills;
        const QString key = PhoneNumber::key(mobile);
        if (key.isEmpty()) return bills;
        for (const std::shared_ptr<BillModel>& model :
             m_boxes.bills.ofMobile(key, std::numeric_limits<std::size_t>::max()))
            bills.append(model->toEntity());
        return bills;
    });
}

// Shares openBills with the collecting code, so the bills come oldest first, in the order a
// payment would settle them.
std::expected<QList<Bill>, Failure> CustomerRepositoryImpl::getOwingBills(const QString& mobile) {
    return guardStoreCall([&] {
        QList<Bill> bills;
        const QString key = PhoneNumber::key(mobile);
        if (key.isEmpty()) return bills;
        for (const std::shared_ptr<BillModel>& model : openBills(key)) bills.append(model->toEntity());
        return bills;
    });
}

// Writes a prepared change so that it holds as a whole or not at all. `change.before` must
// describe everything the change touches, because the journal can restore only what it was told.
void CustomerRepositoryImpl::land(const DuesChange& change) {
    // Stands before the first write, since the old state is gone afterwards, and outside the try:
    // if it throws, no record has been changed yet.
    m_journal.begin(change.before);
    try {
        m_writer.putAllStamped(change.bills);
        std::vector<SyncRef> stamps;
        if (change.customer) {
            m_boxes.customers.put(keyOf(change.customer->id), change.customer);
            stamps.push_back({QStringLiteral("customer"), change.customer->id});
        }
        if (change.addedPayment) {
            m_boxes.payments.put(keyOf(change.addedPayment->id), change.addedPayment);
            stamps.push_back({QStringLiteral("customer_payment"), change.addedPayment->id});
        }
        if (!change.removedPaymentId.isEmpty()) m_boxes.payments.deleteKey(keyOf(change.removedPaymentId));
        // Stamps follow the records they speak of, and a deleted payment gets a deletion mark
        // instead, as there is no record left to stamp.
        m_services.syncMeta.touchAll(stamps);
        if (!change.removedPaymentId.isEmpty())
            m_services.syncMeta.markDeleted(QStringLiteral("customer_payment"), change.removedPaymentId,
                                            m_services.clock.nowMs());
        // Everything is flushed before the commit gives up the old state. Committing first would
        // leave a gap in which a stop could lose part of the change with nothing to restore it
        // from.
        stowbox::flushTogether(m_boxes.customers, m_boxes.payments);
        m_writer.flush();
        m_journal.commit();
    } catch (...) {
        // Puts the old state back at once. The inner try keeps a second error from replacing the
        // first, which is the one the caller has to hear about.
        try {
            m_journal.settle();
        } catch (...) {
            // The journal stays; the next start puts everything back.
        }
        // Must stay outside the inner catch, so that it passes on the original exception and not
        // the one from settle.
        throw;
    }
    // Reached only after the commit, so no sync is asked for on account of a change that was
    // undone.
    if (m_services.scheduleSync) m_services.scheduleSync();
}

// Meant for start-up, before dues are changed again: it undoes a change that was journaled but not
// committed. The notice stored with that change tells the shop what to redo; an empty one is
// replaced by a general sentence.
std::expected<void, Failure> CustomerRepositoryImpl::finishInterruptedWork() {
    return guardStoreCall([&] {
        // Money the shop took may be missing from the books now: only the shop can enter it again.
        const std::optional<QString> undone = m_journal.settle();
        if (undone && m_services.tellUndone)
            m_services.tellUndone(QStringLiteral("Not saved when Morvane stopped"),
                                  undone->isEmpty() ? QStringLiteral("A change to a customer's dues was undone.")
                                                    : *undone);
    });
}

// Makes the total owed equal to `amount`. Take open bills of 100 (older) and 50 (newer), 150 in
// all. An amount of 200 leaves them alone and sets the opening due to 50. An amount of 80 is 70
// too little: the newer bill drops to 0, the older one to 80, and the opening due to 0.
std::expected<Customer, Failure> CustomerRepositoryImpl::setOutstandingDue(const QString& customerId,
                                                                           const QString& mobile, double amount) {
    if (amount < 0) return refusal("Due amount cannot be negative");
    return flatten(guardStoreCall([&]() -> std::expected<Customer, Failure> {
        const QString key = PhoneNumber::key(mobile);
        const std::optional<Customer> customer = customerByIdOrMobile(customerId, key);
        if (!customer) return refusal("Customer not found");
        std::vector<std::shared_ptr<BillModel>> open = openBills(key);
        double billDue = 0;
        for (const auto& bill : open) billDue += dueOf(*bill);

        DuesChange change{.before = {.customer = customerBefore(*customer),
                                     .undoneNotice = QStringLiteral("The due of %1 set to \u20b9%2 was undone. Set it again.")
                                                         .arg(shownName(*customer), fixedNumberText(amount, 2))}};
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_services.clock.nowMs());
        Customer saved;
        // The tolerance keeps an amount that equals the bills except for rounding from cutting
        // into one of them.
        if (amount >= billDue - kMoneyWithin) {
            saved = customer->copyWith(now, {.openingDue = amount - billDue});
        } else {
            // The newest bills are written off first: the oldest dues are the ones still asked for.
            double excess = billDue - amount;
            for (auto bill = open.rbegin(); bill != open.rend() && excess > kMoneyWithin; ++bill) {
                const double due = dueOf(**bill);
                const double cut = std::min(excess, due);
                // The old figures are noted side by side with each cut, so the journal lists
                // exactly the bills that are rewritten.
                change.before.bills.push_back(billBefore(**bill));
                change.bills.push_back(withDue(**bill, std::max(0.0, due - cut)));
                excess -= cut;
            }
            // The bills alone now add up to the amount, so an opening due left standing would be
            // owed on top of it.
            saved = customer->copyWith(now, {.openingDue = 0.0});
        }
        change.customer = std::make_shared<CustomerModel>(CustomerModel::fromEntity(saved));
        land(change);
        return saved;
    }));
}

// Pays the opening due first and then the bills, oldest first. With an opening due of 100, bills
// of 80 and 60 and a payment of 150, the opening due goes to 0, the first bill to 30, and the
// second is not touched.
std::expected<CustomerPayment, Failure> CustomerRepositoryImpl::collectAgainstDues(const QString& customerId,
                                                                                   const QString& mobile,
                                                                                   const QString& note,
                                                                                   const QString& paymentMode,
                                                                                   double amount) {
    // The negated comparison also refuses NaN, which a plain `amount <= kMoneyWithin` would let
    // through.
    if (!(amount > kMoneyWithin)) return refusal("Enter a valid payment amount");
    const QString key = PhoneNumber::key(mobile);
    if (key.isEmpty()) return refusal("Customer mobile is required");
    return flatten(guardStoreCall([&]() -> std::expected<CustomerPayment, Failure> {
        const std::vector<std::shared_ptr<BillModel>> open = openBills(key);
        const std::optional<Customer> customer = customerByIdOrMobile(customerId, key);
        // A negative opening due counts as 0 here, so it neither reduces the dues nor enlarges
        // what can be collected.
        const double opening = customer ? std::max(0.0, customer->openingDue) : 0.0;
        double billDue = 0;
        for (const auto& bill : open) billDue += dueOf(*bill);
        if (!(billDue + opening > kMoneyWithin)) return refusal("No outstanding dues for this customer");

        const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_services.clock.nowMs());
        DuesChange change;
        double rest = amount;
        if (opening > kMoneyWithin) {
            const double part = std::min(amount, opening);
            if (customer) {
                change.before.customer = customerBefore(*customer);
                change.customer = std::make_shared<CustomerModel>(
                    CustomerModel::fromEntity(customer->copyWith(now, {.openingDue = std::max(0.0, opening - part)})));
            }
            rest = amount - part;
        }
        QStringList settled;
        for (const auto& bill : open) {
            if (!(rest > kMoneyWithin)) break;
            const double due = dueOf(*bill);
            const double part = std::min(rest, due);
            change.before.bills.push_back(billBefore(*bill));
            change.bills.push_back(withDue(*bill, std::max(0.0, due - part)));
            // A bill counts as soon as money went to it, even if it is only partly paid.
            settled << bill->id;
            rest -= part;
        }
        // Only what found a due to settle is recorded. Of 300 collected against dues of 240, rest
        // ends at 60 and the payment is stored as 240.
        const double applied = amount - std::clamp(rest, 0.0, amount);
        if (!(applied > kMoneyWithin)) return refusal("Could not apply payment to any bill");

        const QString trimmedNote = note.trimmed();
        // The bill id is set only when exactly one bill took money; for two or more it stays empty
        // and, if no note was typed, the note gives their number. The mobile is stored in key
        // form, and the customer id as passed, which may be empty.
        const CustomerPayment payment{
            .id = QUuid::createUuid().toString(QUuid::WithoutBraces),
            .customerId = customerId,
            .customerMobile = key,
            .billId = settled.size() == 1 ? settled.front() : QString(),
            .amount = applied,
            .paymentMode = paymentMode,
            .note = !trimmedNote.isEmpty() ? trimmedNote
                    : settled.size() >= 2  ? QStringLiteral("Collected against %1 bills").arg(settled.size())
                                           : QString(),
            .createdAt = now};
        // With the id in the journal, undoing the collection can also remove the new payment, so
        // this has to be set before land is called.
        change.before.addedPaymentId = payment.id;
        change.before.undoneNotice =
            QStringLiteral("The collection of \u20b9%1 from %2 was undone. Collect it again if the money was taken.")
                .arg(fixedNumberText(applied, 2), customer ? shownName(*customer) : key);
        change.addedPayment = std::make_shared<CustomerPaymentModel>(CustomerPaymentModel::fromEntity(payment));
        land(change);
        // Comes after land, which throws on failure, so the log never shows a collection that was
        // rolled back.
        m_services.activityLog.record(QStringLiteral("collected"), QStringLiteral("customers"),
                                      QStringLiteral("Collected \u20b9") + fixedNumberText(applied, 2) +
                                          QStringLiteral(" \u00b7 ") + key,
                                      {.entityId = payment.id, .after = paymentMode});
        return payment;
    }));
}

// Puts the money back on the opening due, not on the bills it once settled. After deleting a
// payment of 150 that had cleared a bill of 150, the bill stays paid and the opening due is 150
// higher, so the total owed is right again.
std::expected<void, Failure> CustomerRepositoryImpl::deletePayment(const QString& paymentId) {
    return flatten(guardStoreCall([&]() -> std::expected<void, Failure> {
        const std::shared_ptr<CustomerPaymentModel> stored =
            paymentId.isEmpty() ? nullptr : m_boxes.payments.get(keyOf(paymentId));
        if (!stored) return refusal("Payment not found");
        // Keeps the whole payment record, not just its id, since the deletion leaves nothing else
        // to rebuild it from.
        DuesChange change{.before = {.removedPayment = *stored}, .removedPaymentId = stored->id};
        // Uses the id and number stored with the payment, falling back to the number when the id
        // is empty or no longer known.
        const std::optional<Customer> customer =
            customerByIdOrMobile(stored->customerId, PhoneNumber::key(stored->customerMobile));
        change.before.undoneNotice =
            QStringLiteral("Deleting the payment of \u20b9%1 from %2 was undone: the payment stands. Delete it again "
                           "if it was wrong.")
                .arg(fixedNumberText(stored->amount, 2),
                     customer ? shownName(*customer) : PhoneNumber::key(stored->customerMobile));
        if (customer) {
            change.before.customer = customerBefore(*customer);
            const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_services.clock.nowMs());
            change.customer = std::make_shared<CustomerModel>(
                CustomerModel::fromEntity(customer->copyWith(now, {.openingDue = customer->openingDue + stored->amount})));
        }
        land(change);
        return {};
    }));
}

}  // namespace morvane

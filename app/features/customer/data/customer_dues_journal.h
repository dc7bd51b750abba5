// The undo journal of a change to a customer's dues (a collection, a due set by hand, a payment
// deleted), "customer_dues_journal_v1" in the box "settings": how the bills, the customer and the
// payments stood before, flushed before any of them is touched. Its deletion is the point of
// commit: a journal found standing means the change never finished, and settling it puts
// everything back, so no bill is settled without its payment and no payment stands without its
// bills, and a retry applies the money once.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "features/customer/data/customer_model.h"
#include "features/customer/data/customer_payment_model.h"
#include "features/order/data/bill_writer.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class SyncMeta;

class CustomerDuesJournal final {
public:
    static constexpr const char* kKey = "customer_dues_journal_v1";

    struct Boxes {
        BillWriter bills;
        stowbox::Box<CustomerModel> customers;
        stowbox::Box<CustomerPaymentModel> payments;
        stowbox::Box<stowbox::Value> settings;
    };

    // What a change replaces.
    struct Before {
        struct BillDue {
            QString id;
            double dueAmount = 0;
            bool isPaid = false;
        };
        struct CustomerDue {
            QString id;
            double openingDue = 0;
            std::int64_t updatedAtMs = 0;
        };
        std::vector<BillDue> bills{};
        std::optional<CustomerDue> customer{};
        QString addedPaymentId{};                              // taken out again on undo
        std::optional<CustomerPaymentModel> removedPayment{};  // put back on undo
        QString undoneNotice{};  // what the shop is told when a start has to undo the change
    };

    // `syncMeta` outlives the journal.
    CustomerDuesJournal(Boxes boxes, SyncMeta& syncMeta);

    // Writes and flushes the undo record; box errors reach the caller.
    void begin(const Before& before);
    // The point of commit.
    void commit();
    // Undoes a change left standing, if any, stamping what it puts back, and gives its
    // `undoneNotice`; none when nothing stood. Throws when the journal cannot be read or the undo
    // cannot be written; the journal then stays for the next try.
    std::optional<QString> settle();

private:
    Boxes m_boxes;
    SyncMeta& m_syncMeta;
};

}  // namespace morvane

// Purchase invoices and supplier payments over their boxes. A new invoice posts each line as a
// purchase movement through the stock writer, under the purchase journal; a payment pays the
// supplier's open invoices down under its own undo journal. Every change is stamped for sync.
#pragma once

#include <QString>

#include <functional>

#include "core/activity/activity_log.h"
#include "features/purchase/data/purchase_entry_journal.h"
#include "features/purchase/data/purchase_invoice_model.h"
#include "features/purchase/data/supplier_payment_journal.h"
#include "features/purchase/data/supplier_payment_model.h"
#include "features/purchase/domain/purchase_repository.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;
class InventoryRepository;
class SyncMeta;

class PurchaseRepositoryImpl final : public PurchaseRepository {
public:
    struct Boxes {
        stowbox::Box<PurchaseInvoiceModel> invoices;
        stowbox::Box<SupplierPaymentModel> payments;
        stowbox::Box<stowbox::Value> settings;  // the journals
    };
    // Everything outlives the repository. `productExists` says whether the catalogue still holds
    // a product; the two functions return at once and never fail, and nobody waits for the log.
    struct Services {
        SyncMeta& syncMeta;
        const Clock& clock;
        InventoryRepository& inventory;
        std::function<bool(const QString& productId)> productExists;
        std::function<void()> scheduleSync;
        std::function<void(const QString& action, const QString& module, const QString& summary,
                           const ActivityDetails& details)>
            recordActivity;
    };

    PurchaseRepositoryImpl(Boxes boxes, Services services);

    // A line's product that is gone refuses the invoice before anything is written, with the
    // line's name and "Product not found". A refusal of a later stock movement keeps the invoice
    // and its journal: the same invoice saved again, or the next start, posts the lines still
    // missing.
    std::expected<PurchaseInvoice, Failure> create(const PurchaseInvoice& invoice) override;
    std::expected<std::vector<PurchaseInvoice>, Failure> getAll() override;
    std::expected<std::vector<SupplierPayment>, Failure> getPayments(const QString& supplierId) override;
    std::expected<std::vector<SupplierPayment>, Failure> getAllPayments() override;
    // Refuses an amount above what the supplier owes (by more than rounding): nothing would
    // record the excess.
    std::expected<SupplierPayment, Failure> collectAgainstDues(const QString& supplierId, double amount,
                                                               const QString& paymentMode, const QString& note) override;

    // At start, after the stock writer's own journal: undoes a payment cut short, then finishes
    // every invoice the purchase journal still holds. A line whose product is gone is left out.
    // Box errors reach the caller; a refused movement leaves its invoice for the next try.
    std::expected<void, Failure> finishInterruptedWork();

private:
    enum class GoneProducts { refuse, skip };
    // Stores the invoice and posts the lines that have no movement yet, then finishes its journal
    // entry. Box errors are thrown; a refused movement comes back as the failure to show.
    std::expected<void, Failure> post(const PurchaseInvoiceModel& model, GoneProducts gone);
    // The supplier's payments that `keeps` picks, newest first.
    std::vector<SupplierPayment> paymentsWhere(const std::function<bool(const SupplierPaymentModel&)>& keeps);
    // How many purchase movements of the product the invoice has already posted.
    int postedMovements(const QString& invoiceId, const QString& productId) const;

    Boxes m_boxes;
    Services m_services;
    PurchaseEntryJournal m_entryJournal;
    SupplierPaymentJournal m_paymentJournal;
};

}  // namespace morvane

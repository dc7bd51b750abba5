// Reading a backup file back: the whole document is checked and turned into records first, and
// only a document without a fault is written, so a bad entry anywhere leaves the shop untouched.
// Products merge field by field with the stored product of their id; every other record replaces
// a stored record of its id whole. Each record is written as it stood, stock and dues included:
// nothing is posted again, so writing the same file twice leaves the shop as writing it once.
// What the file holds that cannot be restored (a section this version does not know, the bills
// of which a file of the first version keeps only a summary) is named in the result.
#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/backup/backup_snapshot.h"

namespace morvane {

class SyncMeta;

// An entry of the wrong kind: the text says which section, record and field.
class BackupRestoreError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RestoreResult {
    int imported = 0;
    QString message;
    QStringList notRestored{};  // each kind of entry left out, with how many, as the message names them

    friend bool operator==(const RestoreResult&, const RestoreResult&) = default;
};

// A record to write with the time of its change stamp.
template <class Model>
struct Stamped {
    Model record;
    std::int64_t atMs = 0;
};

struct RestorePlan {
    std::vector<Stamped<ProductModel>> products;
    std::vector<Stamped<CustomerModel>> customers;
    std::vector<Stamped<CustomerPaymentModel>> customerPayments;
    std::vector<Stamped<ExpenseModel>> expenses;
    std::vector<Stamped<SupplierModel>> suppliers;
    std::vector<Stamped<PurchaseInvoiceModel>> purchaseInvoices;
    std::vector<Stamped<SupplierPaymentModel>> supplierPayments;
    std::vector<Stamped<StockLotModel>> stockLots;
    std::vector<Stamped<StockMovementModel>> stockMovements;
    std::vector<Stamped<BillModel>> bills;
    QStringList notRestored;

    int count() const;
};

// The outcome of reading a document: a plan to write, or the answer for a file that is no backup.
struct RestoreReading {
    std::optional<RestorePlan> plan;
    RestoreResult refusal;  // when there is no plan
};

// Throws BackupRestoreError for text that is not JSON and for an entry of the wrong kind.
// `storedProduct` gives the stored product of an id; `now` stands in for missing times.
RestoreReading readBackup(const QString& text, const std::function<std::optional<Product>(const QString&)>& storedProduct,
                          std::int64_t now);

// One product object over the stored product of that id (or none) and the id to use.
ProductModel productFromMap(const nlohmann::ordered_json& entry, const std::optional<Product>& existing,
                            const QString& id);

// Writes every record into its box, stamps and queues each for the next push, and makes them all
// durable at once before it returns.
RestoreResult writeRestorePlan(const RestorePlan& plan, SyncMeta& meta);

}  // namespace morvane

// The one sale in progress, as the bill actions read it and hand it a saved bill to edit.
#pragma once

#include <QString>

#include <optional>

#include "features/order/domain/bill.h"

namespace morvane {

class SaleInProgress {
public:
    virtual ~SaleInProgress() = default;

    virtual int cartLineCount() const = 0;
    // The saved bill the sale is editing; none for a new sale.
    virtual std::optional<QString> editingBillId() const = 0;
    // Replaces the sale with the bill's lines and checkout inputs, to save over the bill.
    virtual void loadBillForEdit(const Bill& bill) = 0;
};

}  // namespace morvane

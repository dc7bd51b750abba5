// The table side of sales for a build without restaurant tables: every sale is takeaway, and
// no token numbers are given.
#pragma once

#include "features/billing/domain/sale_table_bridge.h"

namespace morvane {

class TakeawayTableBridge final : public SaleTableBridge {
public:
    std::optional<SaleTableDetails> activeSession() const override { return std::nullopt; }
    QString ensureTokenNo() override { return {}; }
    void onBillCompleted(const Bill&) override {}
};

}  // namespace morvane

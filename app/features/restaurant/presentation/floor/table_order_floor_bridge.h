// The floor's view of the table order bridge and the one billing cart of the app.
#pragma once

#include "features/restaurant/presentation/floor/floor_action_handler.h"

namespace morvane {

class BillingBloc;
class TableOrderBridge;

class TableOrderFloorBridge final : public FloorOrderBridge {
public:
    // Both outlive this.
    TableOrderFloorBridge(TableOrderBridge& bridge, BillingBloc& billing) : m_bridge(bridge), m_billing(billing) {}

    QCoro::Task<> openSession(TableSession session) override;
    QCoro::Task<> flushPendingSave() override;
    std::optional<QString> activeSessionId() const override;
    void clearActiveAndCart() override;
    void setActiveWaiterGuests(QString waiterName, int guestCount) override;

private:
    TableOrderBridge& m_bridge;
    BillingBloc& m_billing;
};

}  // namespace morvane

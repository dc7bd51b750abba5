// The table order bridge and the cart as the floor sees them, writing down what it was asked.
#pragma once

#include <QStringList>

#include "features/restaurant/presentation/floor/floor_action_handler.h"
#include "features/restaurant/presentation/floor/floor_prompts.h"

namespace morvane::test {

class FakeFloorBridge final : public FloorOrderBridge {
public:
    QCoro::Task<> openSession(TableSession session) override {
        opened << session.id;
        active = session.id;
        co_return;
    }
    QCoro::Task<> flushPendingSave() override {
        ++flushes;
        co_return;
    }
    std::optional<QString> activeSessionId() const override { return active; }
    void clearActiveAndCart() override {
        active.reset();
        cleared = true;
    }
    void setActiveWaiterGuests(QString waiterName, int guestCount) override { waiterGuests = {guestCount, waiterName}; }

    std::optional<QString> active;
    QStringList opened;
    int flushes = 0;
    bool cleared = false;
    std::optional<SeatingAnswer> waiterGuests;
};

}  // namespace morvane::test

// Pulled bills whose lines wait for a product picture this device has not fetched yet, kept by
// product in the box "bill_picture_waits_v1", so a picture that arrives repairs only the bills
// that asked for it and no sync reads every bill to find them.
#pragma once

#include <QString>

#include <vector>

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class BillPictureWaits final {
public:
    static constexpr const char* kBoxName = "bill_picture_waits_v1";

    // `box` is the box "bill_picture_waits_v1".
    explicit BillPictureWaits(stowbox::LazyBox<stowbox::Value> box);

    // Remembers that `billId` waits for each of `productIds`, in one write for the whole list.
    struct Wait {
        QString billId;
        std::vector<QString> productIds;
    };
    void add(const std::vector<Wait>& waits);
    // The bills waiting for `productId`'s picture, in the order they were added.
    std::vector<QString> billsWaitingFor(const QString& productId) const;
    // `productId`'s picture came: nobody waits for it any more.
    void settle(const QString& productId);

private:
    stowbox::LazyBox<stowbox::Value> m_box;
};

}  // namespace morvane

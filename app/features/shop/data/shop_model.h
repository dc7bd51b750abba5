// The stored form of the shop record, kept under "shop_details" in the box "shop".
#pragma once

#include "features/shop/domain/shop.h"
#include "stowbox/registry/record.h"

namespace morvane {

// A plain record, not a stored object: it knows no box or key of its own.
struct ShopModel final : Shop, stowbox::Record {
    ShopModel() = default;
    static ShopModel fromEntity(const Shop& shop);

    bool equals(const stowbox::Record& other) const override;

    friend bool operator==(const ShopModel& a, const ShopModel& b) {
        return static_cast<const Shop&>(a) == static_cast<const Shop&>(b);
    }

private:
    explicit ShopModel(const Shop& shop) : Shop(shop) {}
};

// A shop and its stored form are different kinds of record and never compare equal; comparing
// them is refused at compile time rather than answered by their shared fields.
bool operator==(const Shop&, const ShopModel&) = delete;

}  // namespace morvane

// Turns the stored shop record into bytes and back (type id 1).
#pragma once

#include <memory>

#include "features/shop/data/shop_model.h"
#include "stowbox/registry/type_adapter.h"

namespace morvane {

class ShopModelAdapter final : public stowbox::TypeAdapter<ShopModel> {
public:
    static constexpr int kTypeId = 1;

    int typeId() const override { return kTypeId; }
    // Fields 0 to 5 are required text; later fields may be missing from records written before
    // they existed. Another kind anywhere raises stowbox::StowboxError.
    std::shared_ptr<ShopModel> read(stowbox::BinaryReader& reader) const override;
    // All eleven fields, indices 0 to 10 in order.
    void write(stowbox::BinaryWriter& writer, const ShopModel& shop) const override;
};

}  // namespace morvane

// Turns stored products into bytes and back (type id 0). The index of each field and the default
// a reader takes for a missing index are part of the file format.
#pragma once

#include <memory>

#include "features/product/data/product_model.h"
#include "stowbox/registry/type_adapter.h"

namespace morvane {

class ProductModelAdapter final : public stowbox::TypeAdapter<ProductModel> {
public:
    static constexpr int kTypeId = 0;

    int typeId() const override { return kTypeId; }
    // Indices 0 to 3 (id, name, barcode, price) are required; any other missing or null index
    // takes its default. A wrong kind raises stowbox::StowboxError; only stock and units per pack
    // accept an integer for their real.
    std::shared_ptr<ProductModel> read(stowbox::BinaryReader& reader) const override;
    // All 29 fields, indices 0 to 28 in order; no photo is written as null.
    void write(stowbox::BinaryWriter& writer, const ProductModel& product) const override;
};

}  // namespace morvane

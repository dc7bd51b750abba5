// Field layout of the stored shop record.
#include "features/shop/data/shop_model_adapter.h"

#include "core/data/stored_fields.h"
#include "stowbox/binary/binary_reader.h"
#include "stowbox/binary/binary_writer.h"

namespace morvane {

// All fields are collected by index first, so their order in the bytes does not matter. The
// indices are the stored format: giving one a new meaning would misread records already saved, so
// a new field needs an index of its own.
std::shared_ptr<ShopModel> ShopModelAdapter::read(stowbox::BinaryReader& reader) const {
    const stowbox::RecordFields fields = reader.readFields();
    const StoredFields stored(fields, "ShopModel");
    Shop shop;
    shop.name = stored.requiredText(0);
    shop.addressLine1 = stored.requiredText(1);
    shop.addressLine2 = stored.requiredText(2);
    shop.phoneNumber = stored.requiredText(3);
    shop.upiId = stored.requiredText(4);
    shop.footerText = stored.requiredText(5);
    // From here on a missing or null field is accepted and reads as empty text, apart from the
    // prefix.
    shop.gstNumber = stored.text(6);
    shop.logoPath = stored.text(7);
    shop.payQrPath = stored.text(8);
    // The same default as in Shop, so an older record gets the prefix a new shop starts with.
    shop.invoicePrefix = stored.text(9, QStringLiteral("INV"));
    shop.stateCode = stored.text(10);
    return std::make_shared<ShopModel>(ShopModel::fromEntity(shop));
}

// Each index must name the same field as in read(); a change on one side alone would load values
// into the wrong fields.
void ShopModelAdapter::write(stowbox::BinaryWriter& writer, const ShopModel& shop) const {
    writeStoredFields(writer, {
                                  {0, storedText(shop.name)},
                                  {1, storedText(shop.addressLine1)},
                                  {2, storedText(shop.addressLine2)},
                                  {3, storedText(shop.phoneNumber)},
                                  {4, storedText(shop.upiId)},
                                  {5, storedText(shop.footerText)},
                                  {6, storedText(shop.gstNumber)},
                                  {7, storedText(shop.logoPath)},
                                  {8, storedText(shop.payQrPath)},
                                  {9, storedText(shop.invoicePrefix)},
                                  {10, storedText(shop.stateCode)},
                              });
}

}  // namespace morvane

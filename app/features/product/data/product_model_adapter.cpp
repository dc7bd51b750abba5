// Field layout of the stored product record. The index order is fixed by the file format and
// differs from the field order of Product.
#include "features/product/data/product_model_adapter.h"

#include "core/data/stored_fields.h"
#include "stowbox/binary/binary_reader.h"
#include "stowbox/binary/binary_writer.h"

namespace morvane {

// Translates between a product and its stored record, a set of values each filed under a fixed
// index. Reading loads all the fields at once, picks them out by index into a plain Product and
// wraps that as a shared ProductModel; writing lists the same indices with the product's values.
// The two lists must agree on index and kind of value for each field, because the index alone ties
// a stored value to its member.
std::shared_ptr<ProductModel> ProductModelAdapter::read(stowbox::BinaryReader& reader) const {
    const stowbox::RecordFields fields = reader.readFields();
    const StoredFields stored(fields, "ProductModel");
    Product product;
    // Indices 0 to 3 are read without a fallback, so a record has to carry id, name, barcode and
    // price.
    product.id = stored.requiredText(0);
    product.name = stored.requiredText(1);
    product.barcode = stored.requiredText(2);
    product.price = stored.requiredReal(3);
    // From here on a record may lack a field; the second argument, where given, is the value used
    // instead. Stock can be fractional, such as 2.5, so it is not read as an integer.
    product.stock = stored.number(4, 0);
    product.imagePath = stored.optionalText(5);
    product.category = stored.text(6, QStringLiteral("Grocery"));
    product.hsnCode = stored.text(7);
    product.gstRate = stored.real(8, 0);
    product.reorderLevel = stored.integer(9, 5);
    product.isFavourite = stored.boolean(10, false);
    product.shortCode = stored.text(11);
    product.modifiersJson = stored.text(12);
    product.sku = stored.text(13);
    product.purchasePrice = stored.real(14, 0);
    product.mrp = stored.real(15, 0);
    product.unit = stored.text(16, QStringLiteral("pcs"));
    product.minStock = stored.integer(17, 0);
    product.supplierName = stored.text(18);
    product.itemDiscountPercent = stored.real(19, 0);
    // The fallback is true, so a record that ends at index 19 loads as an active product, and with
    // 1 unit per purchase from index 27.
    product.isActive = stored.boolean(20, true);
    product.brand = stored.text(21);
    product.attributesJson = stored.text(22);
    product.barcodeType = stored.text(23);
    product.extraBarcodesJson = stored.text(24);
    product.notes = stored.text(25);
    product.purchaseUnit = stored.text(26);
    product.unitsPerPurchase = stored.number(27, 1);
    product.recipeJson = stored.text(28);
    // make_shared cannot reach ProductModel's private constructor from Product, so fromEntity
    // builds a temporary and the shared record is constructed from that.
    return std::make_shared<ProductModel>(ProductModel::fromEntity(product));
}

void ProductModelAdapter::write(stowbox::BinaryWriter& writer, const ProductModel& product) const {
    // Swapping the indices of two text fields would still compile, yet saved records would then
    // load with those values exchanged. A new field needs an unused index, 29 or above, and a
    // fallback in read() for records saved without it.
    writeStoredFields(writer, {
                                  {0, storedText(product.id)},
                                  {1, storedText(product.name)},
                                  {2, storedText(product.barcode)},
                                  {3, product.price},
                                  {4, product.stock},
                                  {5, storedText(product.imagePath)},
                                  {6, storedText(product.category)},
                                  {7, storedText(product.hsnCode)},
                                  {8, product.gstRate},
                                  {9, product.reorderLevel},
                                  {10, product.isFavourite},
                                  {11, storedText(product.shortCode)},
                                  {12, storedText(product.modifiersJson)},
                                  {13, storedText(product.sku)},
                                  {14, product.purchasePrice},
                                  {15, product.mrp},
                                  {16, storedText(product.unit)},
                                  {17, product.minStock},
                                  {18, storedText(product.supplierName)},
                                  {19, product.itemDiscountPercent},
                                  {20, product.isActive},
                                  {21, storedText(product.brand)},
                                  {22, storedText(product.attributesJson)},
                                  {23, storedText(product.barcodeType)},
                                  {24, storedText(product.extraBarcodesJson)},
                                  {25, storedText(product.notes)},
                                  {26, storedText(product.purchaseUnit)},
                                  {27, product.unitsPerPurchase},
                                  {28, storedText(product.recipeJson)},
                              });
}

}  // namespace morvane

// The stored product record: the fixed index table, its defaults for missing indices, and the
// records that cannot be read.
#include "features/product/data/product_model_adapter.h"

#include <gtest/gtest.h>

#include "stowbox/stowbox_error.h"
#include "tests/support/record_bytes.h"

namespace morvane {
namespace {

using stowbox::Value;
using test::fieldBytes;
using test::readWithAdapter;

// Every field away from its default, so a field read from the wrong index shows.
const Product kFull{
    .id = "6f1c2d4e-8a9b-4c3d-9e8f-1a2b3c4d5e6f",
    .name = "Masala Chai",
    .barcode = "8901234567890",
    .barcodeType = "ean13",
    .extraBarcodesJson = R"(["CHAI-2"])",
    .sku = "CH-01",
    .price = 20.5,
    .purchasePrice = 12.25,
    .mrp = 25,
    .stock = 42.75,
    .imagePath = "/data/product_images/chai.jpg",
    .category = "Drinks",
    .hsnCode = "0902",
    .gstRate = 5,
    .unit = "cup",
    .purchaseUnit = "box",
    .unitsPerPurchase = 24,
    .recipeJson = R"([{"productId":"milk","qty":0.1}])",
    .reorderLevel = 8,
    .minStock = 3,
    .supplierName = "Tea Traders",
    .itemDiscountPercent = 2.5,
    .isActive = false,
    .isFavourite = true,
    .shortCode = "MC",
    .modifiersJson = R"([{"label":"Size","choices":["Half"],"prices":[10.0]}])",
    .brand = "चाय घर",
    .attributesJson = R"({"size":"M"})",
    .notes = "Best served hot",
};

// Indices 0 to 3 only: the least a record can hold.
test::Bytes requiredOnly() {
    return fieldBytes({{0, "p1"}, {1, "Tea"}, {2, ""}, {3, 10.0}});
}

// What a record of only the required indices reads as.
const Product kDefaults{.id = "p1", .name = "Tea", .price = 10};

TEST(ProductModelAdapter, EveryFieldSurvivesTheWayTheBoxStoresIt) {
    Product noPhoto = kFull;
    noPhoto.imagePath.reset();
    for (const Product& product : {kFull, noPhoto}) {
        SCOPED_TRACE(product.imagePath.value_or("no photo").toStdString());
        const auto back = test::storedRoundTrip<ProductModel>(std::make_shared<ProductModelAdapter>(),
                                                              ProductModel::fromEntity(product));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->toEntity(), product);
        EXPECT_TRUE(back->equals(ProductModel::fromEntity(product)));
    }
}

TEST(ProductModelAdapter, WritesAll29IndicesInOrderEachInItsKind) {
    Product noPhoto = kFull;
    noPhoto.imagePath.reset();
    const test::Bytes bytes = test::adapterBytes(ProductModelAdapter(), ProductModel::fromEntity(noPhoto));
    std::vector<int> indices(29);
    for (int i = 0; i < 29; ++i) indices[i] = i;
    EXPECT_EQ(test::writtenIndices(bytes), indices);

    using Kind = Value::Kind;
    const Kind kinds[29] = {
        Kind::Text, Kind::Text, Kind::Text,    Kind::Real,    Kind::Real,    Kind::Null,
        Kind::Text, Kind::Text, Kind::Real,    Kind::Integer, Kind::Boolean, Kind::Text,
        Kind::Text, Kind::Text, Kind::Real,    Kind::Real,    Kind::Text,    Kind::Integer,
        Kind::Text, Kind::Real, Kind::Boolean, Kind::Text,    Kind::Text,    Kind::Text,
        Kind::Text, Kind::Text, Kind::Text,    Kind::Real,    Kind::Text,
    };
    const stowbox::RecordFields fields = test::readFieldBytes(bytes);
    for (std::uint8_t index = 0; index < 29; ++index) {
        SCOPED_TRACE(int(index));
        ASSERT_NE(fields.get(index), nullptr);
        EXPECT_EQ(fields.get(index)->kind(), kinds[index]);
    }
}

TEST(ProductModelAdapter, ARecordOfOnlyTheRequiredIndicesReadsWithEveryDefault) {
    const auto product = readWithAdapter(ProductModelAdapter(), requiredOnly());
    EXPECT_EQ(product->toEntity(), kDefaults);
    EXPECT_EQ(product->category, "Grocery");
    EXPECT_EQ(product->unit, "pcs");
    EXPECT_EQ(product->reorderLevel, 5);
    EXPECT_EQ(product->unitsPerPurchase, 1.0);
    EXPECT_TRUE(product->isActive);
    EXPECT_FALSE(product->imagePath.has_value());
}

TEST(ProductModelAdapter, NullsAfterTheRequiredIndicesReadAsMissing) {
    const auto product = readWithAdapter(ProductModelAdapter(), fieldBytes({{0, "p1"},
                                                                            {1, "Tea"},
                                                                            {2, ""},
                                                                            {3, 10.0},
                                                                            {4, Value()},
                                                                            {5, Value()},
                                                                            {6, Value()},
                                                                            {9, Value()},
                                                                            {16, Value()},
                                                                            {20, Value()},
                                                                            {27, Value()}}));
    EXPECT_EQ(product->toEntity(), kDefaults);
}

TEST(ProductModelAdapter, AnOlderRecordWithoutTheLaterIndicesReadsWithTheirDefaults) {
    const auto product = readWithAdapter(ProductModelAdapter(), fieldBytes({{0, "p1"},
                                                                            {1, "Tea"},
                                                                            {2, "8901"},
                                                                            {3, 10.0},
                                                                            {4, 3.0},
                                                                            {5, "/p/tea.jpg"},
                                                                            {6, "Drinks"},
                                                                            {7, "0902"},
                                                                            {8, 5.0},
                                                                            {9, 2},
                                                                            {10, true},
                                                                            {11, "T"},
                                                                            {12, ""},
                                                                            {13, "T-1"},
                                                                            {14, 6.0},
                                                                            {15, 12.0},
                                                                            {16, "cup"},
                                                                            {17, 1},
                                                                            {18, "Traders"},
                                                                            {19, 0.0},
                                                                            {20, true},
                                                                            {21, "Brand"},
                                                                            {22, R"({"size":"M"})"}}));
    EXPECT_EQ(product->imagePath, "/p/tea.jpg");
    EXPECT_EQ(product->unit, "cup");
    EXPECT_EQ(product->attributesJson, R"({"size":"M"})");
    EXPECT_EQ(product->barcodeType, "");
    EXPECT_EQ(product->extraBarcodesJson, "");
    EXPECT_EQ(product->notes, "");
    EXPECT_EQ(product->purchaseUnit, "");
    EXPECT_EQ(product->unitsPerPurchase, 1.0);
    EXPECT_EQ(product->recipeJson, "");
}

TEST(ProductModelAdapter, StockAndUnitsPerPackAcceptAnIntegerAsAReal) {
    const auto product = readWithAdapter(
        ProductModelAdapter(), fieldBytes({{0, "p1"}, {1, "Tea"}, {2, ""}, {3, 10.0}, {4, 7}, {27, 12}}));
    EXPECT_EQ(product->stock, 7.0);
    EXPECT_EQ(product->unitsPerPurchase, 12.0);
}

TEST(ProductModelAdapter, TheLastOfARepeatedIndexWinsAndUnknownIndicesAreIgnored) {
    const auto product = readWithAdapter(ProductModelAdapter(), fieldBytes({{0, "p1"},
                                                                            {1, "Old"},
                                                                            {2, ""},
                                                                            {3, 10.0},
                                                                            {29, "later field"},
                                                                            {200, 5},
                                                                            {1, "New"},
                                                                            {4, 1.0},
                                                                            {4, 2.5}}));
    EXPECT_EQ(product->name, "New");
    EXPECT_EQ(product->stock, 2.5);
}

TEST(ProductModelAdapter, AMissingRequiredIndexOrAWrongKindIsUnreadable) {
    struct Case {
        const char* name;
        test::Bytes bytes;
        const char* error;
    };
    const Case cases[] = {
        {"no barcode", fieldBytes({{0, "p1"}, {1, "Tea"}, {3, 10.0}}), "ProductModel: field 2"},
        {"null name", fieldBytes({{0, "p1"}, {1, Value()}, {2, ""}, {3, 10.0}}), "ProductModel: field 1"},
        {"null price", fieldBytes({{0, "p1"}, {1, "Tea"}, {2, ""}, {3, Value()}}), "ProductModel: field 3"},
        {"integer price", fieldBytes({{0, "p1"}, {1, "Tea"}, {2, ""}, {3, 10}}), "ProductModel: field 3"},
        {"integer id", fieldBytes({{0, 1}, {1, "Tea"}, {2, ""}, {3, 10.0}}), "ProductModel: field 0"},
        {"integer GST rate", fieldBytes({{0, "p1"}, {1, "Tea"}, {2, ""}, {3, 10.0}, {8, 5}}),
         "ProductModel: field 8"},
        {"text reorder level", fieldBytes({{0, "p1"}, {1, "Tea"}, {2, ""}, {3, 10.0}, {9, "5"}}),
         "ProductModel: field 9"},
        {"real minimum stock", fieldBytes({{0, "p1"}, {1, "Tea"}, {2, ""}, {3, 10.0}, {17, 2.0}}),
         "ProductModel: field 17"},
        {"integer for active", fieldBytes({{0, "p1"}, {1, "Tea"}, {2, ""}, {3, 10.0}, {20, 1}}),
         "ProductModel: field 20"},
        {"text stock", fieldBytes({{0, "p1"}, {1, "Tea"}, {2, ""}, {3, 10.0}, {4, "7"}}),
         "ProductModel: field 4"},
        {"number as photo", fieldBytes({{0, "p1"}, {1, "Tea"}, {2, ""}, {3, 10.0}, {5, 0}}),
         "ProductModel: field 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readWithAdapter(ProductModelAdapter(), c.bytes);
            ADD_FAILURE() << "the record was read";
        } catch (const stowbox::StowboxError& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

TEST(ProductModelAdapter, ARecordCutShortRunsOutOfBytes) {
    test::Bytes bytes = test::adapterBytes(ProductModelAdapter(), ProductModel::fromEntity(kFull));
    bytes.pop_back();
    try {
        readWithAdapter(ProductModelAdapter(), bytes);
        ADD_FAILURE() << "the record was read";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Not enough bytes available.");
    }
}

}  // namespace
}  // namespace morvane

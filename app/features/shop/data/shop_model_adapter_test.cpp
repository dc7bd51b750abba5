// The stored shop record: its layout, the records written before later fields existed, and the
// records that cannot be read.
#include "features/shop/data/shop_model_adapter.h"

#include <gtest/gtest.h>

#include "stowbox/stowbox_error.h"
#include "tests/support/record_bytes.h"

namespace morvane {
namespace {

using stowbox::Value;
using test::fieldBytes;
using test::readWithAdapter;

// A deleted operator makes the requirement false instead of stopping the build, which lets the
// refusal itself be tested.
template <class A, class B>
concept EqualityComparable = requires(const A& a, const B& b) {
    a == b;
};
// One deleted overload covers both orders, because C++20 also tries `a == b` with its sides
// swapped.
static_assert(!EqualityComparable<Shop, ShopModel> && !EqualityComparable<ShopModel, Shop>,
              "a shop and its stored form are different kinds of record");
// Makes sure the deleted overload does not also take away the comparison of two stored shops.
static_assert(EqualityComparable<ShopModel, ShopModel>);

// No two fields share a value, so two fields mixed up on one side of the round trip would show.
// The footer also takes text outside ASCII through the bytes.
const Shop kShop{
    .name = "Sharma Kirana",
    .addressLine1 = "12 MG Road",
    .addressLine2 = "Pune 411001",
    .phoneNumber = "9876543210",
    .upiId = "sharma@upi",
    .footerText = "धन्यवाद! Visit again",
    .gstNumber = "27AAAAA0000A1Z5",
    .logoPath = "/data/pictures/logo.jpg",
    .payQrPath = "/data/pictures/qr.jpg",
    .invoicePrefix = "SK",
    .stateCode = "27",
};

// Fields 0 to 5 only, as records were written before the later fields existed.
test::Bytes firstSixFields() {
    // Spelled out field by field instead of going through write(), so the older layout stays fixed
    // here even when the adapter gains fields.
    return fieldBytes(
        {{0, "Sharma Kirana"}, {1, "12 MG Road"}, {2, ""}, {3, "9876543210"}, {4, ""}, {5, "Thanks"}});
}

// Shows that read() and write() agree with each other. Which index belongs to which field is
// pinned by the tests that spell out their bytes, such as 0 for the name and 5 for the footer.
TEST(ShopModelAdapter, EveryFieldSurvivesTheWayTheBoxStoresIt) {
    const ShopModel model = ShopModel::fromEntity(kShop);
    const auto back = test::storedRoundTrip<ShopModel>(std::make_shared<ShopModelAdapter>(), model);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, model);
    // equals() takes the other side as a plain Record and finds its type at run time, a different
    // path from the operator above.
    EXPECT_TRUE(back->equals(model));
}

TEST(ShopModelAdapter, WritesElevenTextFieldsInIndexOrder) {
    const test::Bytes bytes = test::adapterBytes(ShopModelAdapter(), ShopModel::fromEntity(kShop));
    // The whole list is compared, so a missing, additional or reordered index fails.
    EXPECT_EQ(test::writtenIndices(bytes), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    const stowbox::RecordFields fields = test::readFieldBytes(bytes);
    for (std::uint8_t index = 0; index <= 10; ++index) {
        // The cast makes the trace print a number; a std::uint8_t would come out as a character.
        SCOPED_TRACE(int(index));
        // ASSERT ends the test here, before the next line would follow a null pointer.
        ASSERT_NE(fields.get(index), nullptr);
        EXPECT_TRUE(fields.get(index)->is<std::string>());
    }
}

TEST(ShopModelAdapter, AnOlderRecordOfSixFieldsReadsWithTheDefaultPrefix) {
    const auto shop = readWithAdapter(ShopModelAdapter(), firstSixFields());
    EXPECT_EQ(shop->name, "Sharma Kirana");
    EXPECT_EQ(shop->footerText, "Thanks");
    EXPECT_EQ(shop->gstNumber, "");
    EXPECT_EQ(shop->logoPath, "");
    EXPECT_EQ(shop->payQrPath, "");
    EXPECT_EQ(shop->stateCode, "");
    // The prefix is the one later field whose default is not empty.
    EXPECT_EQ(shop->invoicePrefix, "INV");
}

// Value() is a field that is present but null. Fields 7 and 8 are left out altogether, so one
// record holds both forms of absence.
TEST(ShopModelAdapter, NullsInLaterFieldsReadAsMissing) {
    const auto shop = readWithAdapter(ShopModelAdapter(), fieldBytes({{0, "A"},
                                                                      {1, ""},
                                                                      {2, ""},
                                                                      {3, ""},
                                                                      {4, ""},
                                                                      {5, ""},
                                                                      {6, Value()},
                                                                      {9, Value()},
                                                                      {10, Value()}}));
    EXPECT_EQ(shop->gstNumber, "");
    EXPECT_EQ(shop->invoicePrefix, "INV");
}

// Index 40 holds a number and still raises nothing, since the adapter asks for no such field. The
// second name comes after other fields, so the repeat need not follow directly on the first.
TEST(ShopModelAdapter, TheLastOfARepeatedIndexWinsAndUnknownIndicesAreIgnored) {
    const auto shop = readWithAdapter(ShopModelAdapter(), fieldBytes({{0, "Old name"},
                                                                      {1, ""},
                                                                      {2, ""},
                                                                      {3, ""},
                                                                      {4, ""},
                                                                      {5, ""},
                                                                      {40, 12},
                                                                      {9, "A"},
                                                                      {0, "New name"},
                                                                      {9, "B"}}));
    EXPECT_EQ(shop->name, "New name");
    EXPECT_EQ(shop->invoicePrefix, "B");
}

// "First" stands for the first six fields, 0 to 5. A null is an error there, although the same
// null in a later field reads as missing; a number or a yes/no is an error in either group.
TEST(ShopModelAdapter, AMissingFirstFieldOrAnythingButTextIsUnreadable) {
    struct Case {
        const char* name;
        test::Bytes bytes;
        const char* error;
    };
    const Case cases[] = {
        {"field 5 missing", fieldBytes({{0, "A"}, {1, ""}, {2, ""}, {3, ""}, {4, ""}}), "ShopModel: field 5"},
        {"null name", fieldBytes({{0, Value()}, {1, ""}, {2, ""}, {3, ""}, {4, ""}, {5, ""}}),
         "ShopModel: field 0"},
        {"number as phone", fieldBytes({{0, "A"}, {1, ""}, {2, ""}, {3, 9876543210}, {4, ""}, {5, ""}}),
         "ShopModel: field 3"},
        {"number as prefix", fieldBytes({{0, "A"}, {1, ""}, {2, ""}, {3, ""}, {4, ""}, {5, ""}, {9, 7}}),
         "ShopModel: field 9"},
        {"yes/no as state code",
         fieldBytes({{0, "A"}, {1, ""}, {2, ""}, {3, ""}, {4, ""}, {5, ""}, {10, true}}),
         "ShopModel: field 10"},
    };
    // Each case catches its own error, so one that fails does not keep the rest from running. Only
    // part of the message is compared: the record's name and the index of the field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readWithAdapter(ShopModelAdapter(), c.bytes);
            ADD_FAILURE() << "the record was read";
        } catch (const stowbox::StowboxError& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

// Three bytes fewer cut into the last field, "Thanks". Running out of bytes surfaces as
// std::out_of_range, whereas a field of the wrong kind raises a StowboxError.
TEST(ShopModelAdapter, ARecordCutShortRunsOutOfBytes) {
    test::Bytes bytes = firstSixFields();
    bytes.resize(bytes.size() - 3);
    try {
        readWithAdapter(ShopModelAdapter(), bytes);
        ADD_FAILURE() << "the record was read";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Not enough bytes available.");
    }
}

// Takes equals() through its three outcomes: the same fields, one field changed, and a record that
// is no ShopModel, where the cast gives null.
TEST(ShopModel, EqualsOnlyAnotherStoredShopWithTheSameFields) {
    const ShopModel model = ShopModel::fromEntity(kShop);
    ShopModel renamed = model;
    renamed.name = "Other";
    EXPECT_TRUE(model.equals(ShopModel::fromEntity(kShop)));
    EXPECT_FALSE(model.equals(renamed));
    EXPECT_FALSE(model.equals(stowbox::Record()));
}

}  // namespace
}  // namespace morvane

// The stored bill and its lines: round trips, records of older versions with their repairs,
// damaged records, and tenders that are stored as zero.
#include "features/order/data/bill_model_adapter.h"

#include <gtest/gtest.h>

#include <numeric>

#include "core/data/stored_fields.h"
#include "features/order/data/bill_line_item_model_adapter.h"
#include "tests/support/record_bytes.h"
#include "tests/support/unreadable_record.h"

namespace morvane {
namespace {

using stowbox::Value;
using test::Field;

// Builds bill records field by field, reads them through the adapter and compares either the
// model, which shows what is stored, or the entity, which shows what the repairs make of it. The
// fixture's `required` gives the smallest readable record, and the tests add, replace or remove
// fields to reach one rule at a time. Full bills go the other way, from entity to bytes and back.
// Lines are checked inside their bill and, at the end, through their own adapter.
const QDateTime kSoldAt = QDateTime::fromMSecsSinceEpoch(1717225200123);

// A bill's lines are records of their own, written and read through the line adapter.
class BillModelAdapterTest : public ::testing::Test {
protected:
    BillModelAdapterTest() {
        // Both adapters must be registered, since writing or reading field 3 looks up the adapter
        // of the line records in this registry.
        m_registry.registerAdapter<BillModel>(std::make_shared<BillModelAdapter>());
        m_registry.registerAdapter<BillLineItemModel>(std::make_shared<BillLineItemModelAdapter>());
    }

    // Stops at the model, so a test can see whether a field was missing before `toEntity` fills it
    // in.
    std::shared_ptr<BillModel> readModel(const std::vector<Field>& fields) const {
        return test::readWithAdapter(m_adapter, test::fieldBytes(fields, m_registry), m_registry);
    }
    Bill read(const std::vector<Field>& fields) const { return readModel(fields)->toEntity(); }
    // Goes through the registry's adapter for the type, unlike `readModel`, which calls
    // `m_adapter` directly on bytes made by hand.
    std::shared_ptr<BillModel> roundTrip(const BillModel& model) const {
        return test::storedRoundTrip(m_registry, model);
    }
    Bill roundTrip(const Bill& bill) const { return roundTrip(BillModel::fromEntity(bill))->toEntity(); }

    // The fields no bill can be read without: a bill of 118.0 with one line.
    std::vector<Field> required() const {
        BillLineItemModel line;
        line.productId = "p1";
        line.name = "Tea";
        line.barcode = "890100";
        // Fields 4 and 10 are written as 100.0 and 118.0 because the reader refuses integers
        // there. No tender, method or GST field is present, so what the entity shows for those
        // comes from defaults and repairs.
        return {{0, "b1"},
                {1, "INV-AB12-0007"},
                {2, kSoldAt.toMSecsSinceEpoch()},
                {3, storedRecordList(QList<BillLineItemModel>{line})},
                {4, 100.0},
                {10, 118.0}};
    }
    // Appends without looking for repeats; an added field with the number of a required one wins,
    // as the last of its number does.
    std::vector<Field> requiredWith(std::vector<Field> more) const {
        std::vector<Field> fields = required();
        fields.insert(fields.end(), more.begin(), more.end());
        return fields;
    }

    stowbox::TypeRegistryImpl m_registry;
    BillModelAdapter m_adapter;
    BillLineItemModelAdapter m_lineAdapter;
};

// Sets the members to values that differ from one another where they can, so a dropped or swapped
// field breaks the comparison.
BillLineItem fullLine() {
    return BillLineItem{
        .productId = "p-9",
        .name = "Kurta कॉटन",
        .barcode = "8901234567890",
        .price = 799.5,
        .quantity = 2,
        .note = "gift wrap",
        .imagePath = "product_images/2b1c.jpg",
        .hsnCode = "6105",
        .gstRate = 12,
        .discountPercent = 5,
        .returnedQty = 1,
        .mrp = 999,
        .batchNo = "SS24",
        .expiryMs = 1735669799999,
        .serialNumber = "SN-1",
        .unit = "pcs",
        .variantLabel = "M · Red",
    };
}

Bill fullBill() {
    // The second line covers what the first cannot: no image path, and a quantity of 0.75 that
    // would be lost if quantities were stored as whole numbers.
    BillLineItem loose = fullLine();
    loose.productId = "custom-1";
    loose.imagePath.reset();
    loose.quantity = 0.75;
    loose.unit = "kg";
    // The four tenders add up to the total, 1000 + 500.5 + 400 + 210.5 = 2111, while
    // `cashReceived` is 1500 for a cash part of 1000, so the two cash fields cannot be mixed up
    // unnoticed. `isPaid` and `isVoided` are the opposite of what the reader assumes for a missing
    // field.
    return Bill{
        .id = "3d5f7a9b-1c2e-4f60-8a1b-2c3d4e5f6a7b",
        .billNo = "INV/24-25/0042",
        .createdAt = kSoldAt,
        .items = {fullLine(), loose},
        .subtotal = 2118.5,
        .discountType = DiscountType::percent,
        .discountValue = 10,
        .discountAmount = 211.85,
        .gstPercent = 5,
        .gstAmount = 204.3,
        .cgstAmount = 0,
        .sgstAmount = 0,
        .igstAmount = 204.3,
        .isInterstate = true,
        .shopGstin = "27AAPFU0939F1ZV",
        .customerGstin = "29AABCU9603R1ZM",
        .total = 2111,
        .paymentMethod = PaymentMethod::split,
        .cashAmount = 1000,
        .cardAmount = 500.5,
        .upiAmount = 400,
        .dueAmount = 210.5,
        .cashReceived = 1500,
        .isPaid = false,
        .isVoided = true,
        .customerName = "Asha Patil",
        .customerMobile = "9876543210",
        .notes = "CREDIT_NOTE for INV/24-25/0041\nsecond line",
        .tableId = "t-4",
        .tableLabel = "T4",
        .waiterName = "Ravi",
        .guestCount = 3,
        .sessionId = "s-88",
        .roundOffAmount = -0.45,
        .gstInclusive = true,
        .serviceChargeAmount = 52.5,
        .tokenNo = "17",
        .provisionalNo = "INV-C39F-0002",
    };
}

TEST_F(BillModelAdapterTest, EveryFieldOfTheBillAndItsLinesSurvivesARoundTrip) {
    EXPECT_EQ(roundTrip(fullBill()), fullBill());
    const BillModel model = BillModel::fromEntity(fullBill());
    // The model is compared as well, because two different stored forms can give the same entity.
    EXPECT_EQ(*roundTrip(model), model);
    EXPECT_EQ(model.paymentMethod, "split");
    EXPECT_EQ(model.discountType, "percent");

    // Field 34 is the token and 35 the service charge, the other way round from the record; 36
    // the number a renamed bill was printed with, 37 the cash handed over.
    const test::Bytes bytes = test::adapterBytes(m_adapter, model, m_registry);
    // Expects the numbers 0 to 37 in ascending order; a field added to the record has to raise
    // this count.
    std::vector<int> indices(38);
    std::iota(indices.begin(), indices.end(), 0);
    EXPECT_EQ(test::writtenIndices(bytes, m_registry), indices);
    const stowbox::RecordFields fields = test::readFieldBytes(bytes, m_registry);
    // Looks at the raw fields, since a round trip would still succeed if `read` and `write` both
    // had the same two numbers swapped.
    EXPECT_EQ(*fields.get(34), Value("17"));
    EXPECT_EQ(*fields.get(35), Value(52.5));
    EXPECT_EQ(*fields.get(36), Value("INV-C39F-0002"));
    EXPECT_EQ(*fields.get(37), Value(1500.0));
}

TEST_F(BillModelAdapterTest, ARecordOfOnlyTheRequiredFieldsIsAPaidWalkInCashBill) {
    // What is not set here must equal the defaults of `Bill`.
    Bill expected;
    expected.id = "b1";
    expected.billNo = "INV-AB12-0007";
    expected.createdAt = kSoldAt;
    expected.items = {BillLineItem{.productId = "p1", .name = "Tea", .barcode = "890100"}};
    expected.subtotal = 100;
    expected.total = 118;
    // The record stores no tender; its missing method reads as "cash", which then receives the
    // whole total of 118.
    expected.cashAmount = 118;
    EXPECT_EQ(read(required()), expected);
}

TEST_F(BillModelAdapterTest, RecordsWithoutAGstSplitGetOneFromTheirGst) {
    struct Case {
        const char* name;
        std::vector<Field> fields;
        double cgst, sgst, igst;
    };
    // GST of 18 splits into 9 and 9 within the state and goes whole to the third part for another
    // state. A stored split of 10 and 8 stands although it is uneven. An amount of 0.005 is too
    // small to split, and 0.25 becomes 0.125 twice, without rounding to paise.
    const Case cases[] = {
        {"within the state", {{9, 18.0}}, 9, 9, 0},
        {"another state", {{9, 18.0}, {24, true}}, 0, 0, 18},
        {"split stored", {{9, 18.0}, {21, 10.0}, {22, 8.0}}, 10, 8, 0},
        {"dust of GST", {{9, 0.005}}, 0, 0, 0},
        {"odd paise are not rounded", {{9, 0.25}}, 0.125, 0.125, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bill bill = read(requiredWith(c.fields));
        EXPECT_DOUBLE_EQ(bill.cgstAmount, c.cgst);
        EXPECT_DOUBLE_EQ(bill.sgstAmount, c.sgst);
        EXPECT_DOUBLE_EQ(bill.igstAmount, c.igst);
    }
}

TEST_F(BillModelAdapterTest, RecordsWithoutTendersGiveTheTotalToTheirMethod) {
    struct Case {
        const char* method;
        double cash, card, upi, due;
    };
    // Each method takes the total of 118 for itself. "split" names no single tender, so nothing
    // can be assigned, and the unknown "cheque" is treated as cash.
    const Case cases[] = {
        {"cash", 118, 0, 0, 0}, {"card", 0, 118, 0, 0}, {"upi", 0, 0, 118, 0},
        {"due", 0, 0, 0, 118},  {"split", 0, 0, 0, 0},  {"cheque", 118, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const Bill bill = read(requiredWith({{11, c.method}}));
        EXPECT_EQ(bill.cashAmount, c.cash);
        EXPECT_EQ(bill.cardAmount, c.card);
        EXPECT_EQ(bill.upiAmount, c.upi);
        EXPECT_EQ(bill.dueAmount, c.due);
    }
}

// Tenders used to count as stored only when they summed above 0.009, so a credit note or an
// exchange that the credit settled in full read back with its whole total as cash.
TEST_F(BillModelAdapterTest, StoredTendersStandEvenWhenTheyAreAllZero) {
    struct Case {
        const char* name;
        std::vector<Field> fields;
        double cash, due;
    };
    // Has to be a real, as an integer 0 in a tender field would make the record unreadable.
    const Value zero(0.0);
    // One stored tender is enough to switch the repair off: with only field 20 present, at -50 or
    // at 0, cash stays 0 and does not take the total.
    const Case cases[] = {
        {"credit note",
         {{10, -50.0}, {17, zero}, {18, zero}, {19, zero}, {20, zero}, {16, "CREDIT_NOTE for INV-1"}},
         0,
         0},
        {"exchange settled by the credit",
         {{10, 30.0}, {17, zero}, {18, zero}, {19, zero}, {20, zero}},
         0,
         0},
        {"credit note credited to the customer", {{10, -50.0}, {20, -50.0}}, 0, -50},
        {"only the due stored", {{10, 118.0}, {20, zero}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Field> fields = required();
        // Takes out the required total of 118, because the cases bring their own and the record
        // should hold field 10 once.
        std::erase_if(fields, [](const Field& field) { return field.index == 10; });
        fields.insert(fields.end(), c.fields.begin(), c.fields.end());
        const Bill bill = read(fields);
        EXPECT_EQ(bill.cashAmount, c.cash);
        EXPECT_EQ(bill.cardAmount, 0);
        EXPECT_EQ(bill.upiAmount, 0);
        EXPECT_EQ(bill.dueAmount, c.due);
    }
}

TEST_F(BillModelAdapterTest, ARecordWithoutTendersWrittenBackStillLacksThem) {
    std::shared_ptr<BillModel> model = readModel(requiredWith({{11, "upi"}}));
    // Changes something unrelated to the tenders, as voiding a stored bill does, to show that
    // writing the record again does not turn a derived amount into a stored one.
    model->isVoided = true;
    const std::shared_ptr<BillModel> back = roundTrip(*model);
    EXPECT_FALSE(back->upiAmount.has_value());
    // The 118 is worked out anew from the method and the total each time the entity is made.
    EXPECT_EQ(back->toEntity().upiAmount, 118);
    EXPECT_TRUE(back->isVoided);
}

TEST_F(BillModelAdapterTest, UnknownMethodAndDiscountNamesFallBackYetStayStored) {
    const std::shared_ptr<BillModel> model = readModel(requiredWith({{5, "coupon"}, {11, "cheque"}}));
    // The fallback happens in `toEntity` and leaves the model's texts alone, so the names below
    // are still there to be written back.
    EXPECT_EQ(model->toEntity().paymentMethod, PaymentMethod::cash);
    EXPECT_EQ(model->toEntity().discountType, DiscountType::none);
    const std::shared_ptr<BillModel> back = roundTrip(*model);
    EXPECT_EQ(back->paymentMethod, "cheque");
    EXPECT_EQ(back->discountType, "coupon");
}

TEST_F(BillModelAdapterTest, IntegersPassForRoundOffAndServiceChargeAndTheLastRepeatWins) {
    // Field 14 appears twice and the later "Asha" counts. Field 15 is present but null, which
    // reads like a missing text. The integers -1 and 20 are accepted because fields 32 and 35 are
    // read as numbers of either kind.
    const Bill bill =
        read(requiredWith({{32, -1}, {35, 20}, {14, "Old name"}, {14, "Asha"}, {15, Value()}, {30, 4}}));
    EXPECT_DOUBLE_EQ(bill.roundOffAmount, -1.0);
    EXPECT_DOUBLE_EQ(bill.serviceChargeAmount, 20.0);
    EXPECT_EQ(bill.customerName, "Asha");
    EXPECT_EQ(bill.customerMobile, QString());
    EXPECT_EQ(bill.guestCount, 4);
}

TEST_F(BillModelAdapterTest, MissingRequiredFieldsAndWrongKindsAreUnreadable) {
    // Each entry changes one field of a readable record: no value removes the field, any other
    // value takes its place. An integer 100 for the subtotal is refused, as is the real 1.7e12 for
    // the time; only fields 32, 35 and 37 take both kinds, and even there a text such as "0.5" is
    // an error.
    test::expectEachUnreadable(m_adapter, "BillModel", required(),
                               {{0, std::nullopt},
                                {1, std::nullopt},
                                {2, std::nullopt},
                                {3, std::nullopt},
                                {4, std::nullopt},
                                {10, std::nullopt},
                                {0, Value()},
                                {2, 1.7e12},
                                {3, "Tea"},
                                {3, Value(stowbox::ValueList{"Tea"})},
                                {4, 100},
                                {10, 118},
                                {6, 5},
                                {17, 100},
                                {20, "0"},
                                {12, "true"},
                                {30, 2.0},
                                {32, "0.5"},
                                {34, 17}},
                               m_registry);
}

TEST_F(BillModelAdapterTest, LinesReadWithDefaultsAndTakeIntegersForTheirNumbers) {
    // The barcode is required but may be empty, which differs from missing or null; both of those
    // are refused at the end of this test.
    const std::vector<Field> minimal{{0, "p1"}, {1, "Tea"}, {2, ""}};
    EXPECT_EQ(test::readWithAdapter(m_lineAdapter, test::fieldBytes(minimal))->toEntity(),
              (BillLineItem{.productId = "p1", .name = "Tea"}));

    std::vector<Field> integers = minimal;
    // Uses the field's number as its value, so price must read 3.0 and quantity 4.0, and two
    // fields swapped in the reader would show.
    for (std::uint8_t index : {3, 4, 8, 9, 10, 11}) integers.emplace_back(index, Value(index));
    const BillLineItem line = test::readWithAdapter(m_lineAdapter, test::fieldBytes(integers))->toEntity();
    EXPECT_DOUBLE_EQ(line.price, 3.0);
    EXPECT_DOUBLE_EQ(line.quantity, 4.0);
    EXPECT_DOUBLE_EQ(line.gstRate, 8.0);
    EXPECT_DOUBLE_EQ(line.discountPercent, 9.0);
    EXPECT_DOUBLE_EQ(line.returnedQty, 10.0);
    EXPECT_DOUBLE_EQ(line.mrp, 11.0);
    EXPECT_FALSE(line.imagePath.has_value());

    // The line was read from nine fields and is written with all 17, the defaults included.
    const test::Bytes written = test::adapterBytes(m_lineAdapter, BillLineItemModel::fromEntity(line));
    EXPECT_EQ(test::writtenIndices(written).size(), 17u);
    // The absent image path is written as a null field, not left out, and so stays distinct from
    // an empty path.
    EXPECT_TRUE(test::readFieldBytes(written).get(6)->isNull());

    // Shows that the kinds are checked for optional fields too: an integer for the image path, a
    // fraction in field 13 and a boolean in field 16 each make the line unreadable.
    test::expectEachUnreadable(m_lineAdapter, "BillLineItemModel", minimal,
                               {{0, std::nullopt},
                                {1, std::nullopt},
                                {2, std::nullopt},
                                {2, Value()},
                                {3, "12"},
                                {6, 1},
                                {13, 1.5},
                                {16, true}});
}

}  // namespace
}  // namespace morvane

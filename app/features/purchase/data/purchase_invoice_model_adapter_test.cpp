// Purchase invoice records as stored: their exact field layout, and how older or damaged records read.
#include "features/purchase/data/purchase_invoice_model_adapter.h"

#include <gtest/gtest.h>

#include "tests/support/record_bytes.h"
#include "tests/support/unreadable_record.h"

namespace morvane {
namespace {

using namespace morvane::test;
using stowbox::Value;
using Kind = stowbox::Value::Kind;

constexpr std::int64_t kDateMs = 1717180200000;
// The odd 567 milliseconds at the end would show up a conversion that rounds to seconds.
constexpr std::int64_t kCreatedMs = 1717221234567;
// The exact text the lines are stored as: key order, "40.0" for a whole quantity and null for a
// missing date all count, since the tests compare bytes.
constexpr const char* kLinesJson =
    R"([{"productId":"p1","name":"Rice","qty":40.0,"unitCost":31.25,"batchNo":"","expiry":null,)"
    R"("manufactured":null,"sellingPrice":0.0,"mrp":0.0}])";

// The amounts agree with each other: 40 at 31.25 make 1250, of which 400 is paid and 850 due.
// Neither paidAtEntry nor gst is set, so the record should end at field 11.
PurchaseInvoice riceInvoice() {
    return PurchaseInvoice{.id = "i-1",
                           .invoiceNo = "GT/118",
                           .supplierId = "s-1",
                           .supplierName = "Shree Traders",
                           .date = QDateTime::fromMSecsSinceEpoch(kDateMs),
                           .lines = {{.productId = "p1", .name = "Rice", .qty = 40, .unitCost = 31.25}},
                           .subtotal = 1250,
                           .paidAmount = 400,
                           .dueAmount = 850,
                           .paymentMode = "credit",
                           .notes = "2 bags torn",
                           .createdAt = QDateTime::fromMSecsSinceEpoch(kCreatedMs)};
}

// The same invoice as riceInvoice, spelt out by hand rather than through the adapter, so that a
// changed field number or kind in write shows as a difference. The amounts are written as reals
// (1250.0), the two times as integers.
std::vector<Field> storedRiceInvoice() {
    return {{0, "i-1"},   {1, "GT/118"},   {2, "s-1"},          {3, "Shree Traders"},
            {4, kDateMs}, {5, kLinesJson}, {6, 1250.0},         {7, 400.0},
            {8, 850.0},   {9, "credit"},   {10, "2 bags torn"}, {11, kCreatedMs}};
}

const PurchaseInvoiceModelAdapter kAdapter;

// Checks writing and reading separately as well as together: a round trip alone would still pass
// if read and write changed in the same wrong way.
TEST(PurchaseInvoiceModelAdapter, WritesEveryFieldInFieldOrderAndReadsBackTheSameInvoice) {
    EXPECT_EQ(adapterBytes(kAdapter, PurchaseInvoiceModel::fromEntity(riceInvoice())),
              fieldBytes(storedRiceInvoice()));
    EXPECT_EQ(storedRoundTrip<PurchaseInvoiceModel>(std::make_shared<PurchaseInvoiceModelAdapter>(),
                                                    PurchaseInvoiceModel::fromEntity(riceInvoice()))
                  ->toEntity(),
              riceInvoice());

    // Everything empty or 0, with both dates at the epoch. It must give the same twelve fields as
    // the full invoice, as empty values are written and not left out.
    const PurchaseInvoice blank{.date = QDateTime::fromMSecsSinceEpoch(0),
                                .createdAt = QDateTime::fromMSecsSinceEpoch(0)};
    for (const PurchaseInvoice& invoice : {riceInvoice(), blank}) {
        SCOPED_TRACE(invoice.id.toStdString());
        const Bytes bytes = adapterBytes(kAdapter, PurchaseInvoiceModel::fromEntity(invoice));
        // Compares only the kinds and their order, so a single expectation serves both invoices.
        EXPECT_EQ(writtenLayout(bytes),
                  inFieldOrder({Kind::Text, Kind::Text, Kind::Text, Kind::Text, Kind::Integer, Kind::Text,
                                Kind::Real, Kind::Real, Kind::Real, Kind::Text, Kind::Text, Kind::Integer}));
        EXPECT_EQ(readWithAdapter(kAdapter, bytes)->toEntity(), invoice);
    }
}

// Later payments raise the paid amount; the part paid as the invoice came in is kept beside it,
// and an invoice stored before that part was kept reads without one.
TEST(PurchaseInvoiceModelAdapter, KeepsThePartPaidAtEntryAsField12) {
    // The invoice after its dues were settled: paid has risen from 400 to 1250 and due fallen to
    // 0, while the part paid at entry stays 400.
    PurchaseInvoice paidDown = riceInvoice();
    paidDown.paidAmount = 1250;
    paidDown.dueAmount = 0;
    paidDown.paidAtEntry = 400;
    std::vector<Field> stored = replaced(replaced(storedRiceInvoice(), 7, Value(1250.0)), 8, Value(0.0));
    stored.push_back({12, 400.0});
    EXPECT_EQ(adapterBytes(kAdapter, PurchaseInvoiceModel::fromEntity(paidDown)), fieldBytes(stored));
    EXPECT_EQ(readWithAdapter(kAdapter, fieldBytes(stored))->toEntity(), paidDown);
    // The record without field 12 must give nullopt, not 0 and not the paid amount.
    EXPECT_EQ(readWithAdapter(kAdapter, fieldBytes(storedRiceInvoice()))->toEntity().paidAtEntry, std::nullopt);
}

// The GST an invoice recorded follows its other fields, its lines' tax inside the line text; an
// invoice stored before purchases carried their GST reads as "no GST recorded", and its lines
// without a tax.
TEST(PurchaseInvoiceModelAdapter, KeepsTheRecordedGstAsFields13To15AndTheLinesTaxInTheirText) {
    // Tax of 5% on 1250 is 62.5, all of it IGST as the purchase is interstate. The subtotal
    // becomes 1312.5 and, with 400 paid, 912.5 is due.
    PurchaseInvoice taxed = riceInvoice();
    taxed.lines[0].tax = PurchaseLineTax{.rate = 5, .taxable = 1250, .igst = 62.5};
    taxed.subtotal = 1312.5;
    taxed.dueAmount = 912.5;
    taxed.gst = PurchaseGst{.supplierGstin = "29ABCDE1234F1ZW", .costIncludesGst = false, .interstate = true};
    // Cuts the closing "}]" off the plain line text and puts the tax keys in its place, so they
    // must come last within the line, with the unused cgst and sgst written as 0.0.
    const std::string lines = std::string(kLinesJson).substr(0, std::string(kLinesJson).size() - 2) +
                              R"(,"gstRate":5.0,"taxable":1250.0,"cgst":0.0,"sgst":0.0,"igst":62.5}])";
    // Only the line text, the subtotal and the due amount differ from the plain record; the paid
    // amount in field 7 stays 400.
    std::vector<Field> stored =
        replaced(replaced(replaced(storedRiceInvoice(), 5, Value(lines)), 6, Value(1312.5)), 8, Value(912.5));
    stored.push_back({13, "29ABCDE1234F1ZW"});
    stored.push_back({14, false});
    stored.push_back({15, true});
    EXPECT_EQ(adapterBytes(kAdapter, PurchaseInvoiceModel::fromEntity(taxed)), fieldBytes(stored));
    EXPECT_EQ(readWithAdapter(kAdapter, fieldBytes(stored))->toEntity(), taxed);

    // The plain record has neither fields 13 to 15 nor tax keys in its line, so both levels must
    // read as "none" and the input tax must add up to 0.
    const PurchaseInvoice old = readWithAdapter(kAdapter, fieldBytes(storedRiceInvoice()))->toEntity();
    EXPECT_EQ(old.gst, std::nullopt);
    EXPECT_EQ(old.lines[0].tax, std::nullopt);
    EXPECT_DOUBLE_EQ(old.inputTax().tax(), 0);
}

// Covers the fields that may be missing, and records with repeated or unknown fields.
TEST(PurchaseInvoiceModelAdapter, ReadsShortRecordsWithTheirDefaults) {
    PurchaseInvoice bare = riceInvoice();
    bare.lines.clear();
    bare.paidAmount = bare.dueAmount = 0;
    bare.paymentMode = "cash";
    bare.notes = "";

    // Two ways of not having a value: the first record leaves out fields 5 and 7 to 10, the second
    // holds null in them. Both must read as the same bare invoice.
    const std::vector<Field> kBare[] = {
        {{0, "i-1"},
         {1, "GT/118"},
         {2, "s-1"},
         {3, "Shree Traders"},
         {4, kDateMs},
         {6, 1250.0},
         {11, kCreatedMs}},
        replaced(
            replaced(replaced(replaced(replaced(storedRiceInvoice(), 5, nullptr), 7, nullptr), 8, nullptr), 9,
                     nullptr),
            10, nullptr),
    };
    for (const auto& fields : kBare) {
        const auto model = readWithAdapter(kAdapter, fieldBytes(fields));
        // Checked on the model because toEntity would turn unreadable text into no lines too and
        // so hide a wrong default.
        EXPECT_EQ(model->linesJson, "[]");
        EXPECT_EQ(model->toEntity(), bare);
    }

    // Fields 8 and 7 appear a second time, out of order, and the later value wins: due 850 gives
    // way to 0 and paid 400 to 1250. Field 40 is unknown to the adapter and must be ignored.
    auto repeated = storedRiceInvoice();
    repeated.emplace_back(8, 0.0);
    repeated.emplace_back(7, 1250.0);
    repeated.emplace_back(40, "later");
    PurchaseInvoice settled = riceInvoice();
    settled.paidAmount = 1250;
    settled.dueAmount = 0;
    EXPECT_EQ(readWithAdapter(kAdapter, fieldBytes(repeated))->toEntity(), settled);
}

// Each pair spoils one field of a good record: nullopt takes it out, Value() makes it null, and
// the rest give it another kind. Fields 5, 7 and 8 appear only with a wrong kind, since without a
// value they have defaults. An integer 1250 is refused where 1250.0 is right, and a real is
// refused for the date.
TEST(PurchaseInvoiceModelAdapter, RefusesAMissingRequiredFieldOrAWrongKindNamingTheField) {
    // The amounts are reals by contract: an integer there is not an invoice this app wrote.
    expectEachUnreadable(kAdapter, "PurchaseInvoiceModel", storedRiceInvoice(),
                         {{0, std::nullopt},
                          {1, std::nullopt},
                          {2, std::nullopt},
                          {3, std::nullopt},
                          {4, std::nullopt},
                          {6, std::nullopt},
                          {11, std::nullopt},
                          {0, Value()},
                          {1, Value()},
                          {2, Value()},
                          {3, Value()},
                          {4, Value()},
                          {6, Value()},
                          {11, Value()},
                          {6, 1250},
                          {7, 400},
                          {8, 850},
                          {5, stowbox::TextList{"p1"}},
                          {4, 1717180200000.0},
                          {1, 118}});
}

}  // namespace
}  // namespace morvane

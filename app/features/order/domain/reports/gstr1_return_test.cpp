// Which table of GSTR-1 a bill lands in, at the edges the return draws.
#include "features/order/domain/reports/gstr1_return.h"

#include <gtest/gtest.h>

namespace morvane::reports {
namespace {

// Price and total are both `value`, so the limit is tested against exactly the figure a case
// gives. Without a `gstin` the buyer is a consumer.
Bill interstateSale(const QString& no, const QDate& day, double value, const QString& gstin = {}) {
    return {.id = no,
            .billNo = no,
            .createdAt = QDateTime(day, QTime(12, 0)),
            .items = {{.productId = "p", .name = "Goods", .price = value, .quantity = 1, .hsnCode = "8528"}},
            .subtotal = value,
            .isInterstate = true,
            .shopGstin = "29AAAPS1234K1ZM",
            .customerGstin = gstin,
            .total = value};
}

TEST(Gstr1ReturnTest, AnInterstateConsumerInvoiceStandsAloneOnlyAboveTheLimitOfItsDate) {
    struct Case {
        const char* name;
        QDate day;
        double value;
        bool large;
    };
    // The cases sit on both edges: the limit itself and one paisa over it, and the last day of the
    // old limit beside the first day of the new. 200000 on 31 July 2024 would be large a day
    // later.
    const Case cases[] = {
        {"at the limit since August 2024", QDate(2024, 8, 1), 100000.00, false},
        {"a paisa above it", QDate(2024, 8, 1), 100000.01, true},
        {"before August 2024, above the new limit", QDate(2024, 7, 31), 200000.00, false},
        {"before August 2024, above the old limit", QDate(2024, 7, 31), 250000.01, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bill bill = interstateSale("INV-1", c.day, c.value);
        const Gstr1Return ret = gstr1ReturnOf({&bill}, "29", {});
        EXPECT_EQ(ret.b2cl.size(), c.large ? 1 : 0);
        EXPECT_EQ(ret.b2cs.size(), c.large ? 0 : 1);
    }
}

TEST(Gstr1ReturnTest, ABuyerWhoseGstinIsNotAValidOneIsAConsumer) {
    const Bill valid = interstateSale("INV-1", QDate(2026, 5, 1), 500, "27AACCM9012N1Z7");
    // Differs from the valid GSTIN in the last character alone, so nothing else can make this
    // buyer a consumer.
    const Bill badCheck = interstateSale("INV-2", QDate(2026, 5, 1), 500, "27AACCM9012N1Z8");
    const Gstr1Return ret = gstr1ReturnOf({&valid, &badCheck}, "29", {});
    ASSERT_EQ(ret.b2b.size(), 1);
    EXPECT_EQ(ret.b2b[0].first, "27AACCM9012N1Z7");
    EXPECT_EQ(ret.b2b[0].second[0].placeOfSupply, "27");
    // At 500 the sale is far below the limit, so it is summed and not listed singly.
    ASSERT_EQ(ret.b2cs.size(), 1);
    EXPECT_EQ(ret.b2cs[0].placeOfSupply, "");  // a consumer's bill does not tell the state
}

TEST(Gstr1ReturnTest, NumberSeriesRunByTheirCountNotByText) {
    QList<Bill> bills;
    for (const char* no : {"INV-9", "INV-10", "INV-11", "A/26-27/2", "A/26-27/1"})
        bills.append(interstateSale(no, QDate(2026, 5, 1), 10, "27AACCM9012N1Z7"));
    // INV-11 is voided and is also the last of its series: it must still close the range and count
    // in the total.
    bills[2].isVoided = true;
    // Pointers are taken only once `bills` is complete, since appending can move its elements and
    // leave earlier pointers dangling.
    BillRefs refs;
    for (const Bill& bill : bills) refs.push_back(&bill);
    const QList<Gstr1DocumentSeries> documents = gstr1ReturnOf(refs, "29", {}).documents;
    ASSERT_EQ(documents.size(), 2);
    // Series come in text order of their first number, so "A/26-27/1" precedes "INV-9", although
    // its bills were added last and in reverse.
    EXPECT_EQ(documents[0], (Gstr1DocumentSeries{.from = "A/26-27/1", .to = "A/26-27/2", .total = 2, .cancelled = 0}));
    EXPECT_EQ(documents[1], (Gstr1DocumentSeries{.from = "INV-9", .to = "INV-11", .total = 3, .cancelled = 1}));
}

// " Kg " covers both trimming and letter case, the empty unit its own entry in the table, and
// "thali" the fallback for an unlisted unit.
TEST(Gstr1ReturnTest, UnitsTakeTheReturnsQuantityCodes) {
    const std::pair<const char*, const char*> units[] = {
        {"pcs", "NOS"}, {"", "NOS"}, {" Kg ", "KGS"}, {"litre", "LTR"}, {"ml", "MLT"}, {"dozen", "DOZ"}, {"thali", "OTH"}};
    for (const auto& [unit, code] : units) EXPECT_EQ(gstr1UnitCode(unit), code) << unit;
}

}  // namespace
}  // namespace morvane::reports

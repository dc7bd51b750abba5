// Net prices and titles of bill lines.
#include "features/order/domain/bill_line_item.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace morvane {
namespace {

// The id is one the test's catalogue knows, so a line with an empty variant gets its label from
// there unless the case changes the id.
BillLineItem line(const QString& variant, const QString& note = {}) {
    BillLineItem item;
    item.productId = "p1";
    item.name = "Kurta";
    item.variantLabel = variant;
    item.note = note;
    return item;
}

TEST(BillLineItem, UnitNetClampsTheDiscountToZeroAndAHundredPercent) {
    struct Case {
        double discountPercent;
        double unitNet;
    };
    // At a price of 100, a discount of 10 leaves 90, -5 is raised to 0 and leaves 100, and 150 is
    // cut to 100 and leaves 0.
    for (const Case& c : {Case{10, 90}, Case{-5, 100}, Case{150, 0}}) {
        BillLineItem item = line({});
        item.price = 100;
        item.discountPercent = c.discountPercent;
        EXPECT_DOUBLE_EQ(item.unitNet(), c.unitNet) << c.discountPercent;
    }
}

TEST(BillLineTitle, FillsAMissingVariantFromTheCatalogueAndAddsATrimmedNote) {
    // The label comes back padded with blanks, so the expected "Kurta · M · Red" also checks that
    // it is trimmed.
    const CatalogVariantLookup catalogue = [](const QString& id) -> QString {
        if (id == QLatin1String("p1")) return " M · Red ";
        return QString();
    };
    // Stands for a catalogue that can't be read. The exception must stay inside `billLineTitle`,
    // which then gives the name alone.
    const CatalogVariantLookup failing = [](const QString&) -> QString {
        throw std::runtime_error("box closed");
    };
    struct Case {
        const char* name;
        BillLineItem line;
        // A reference, so the look-ups must outlive the cases; both are locals declared before
        // them.
        const CatalogVariantLookup& lookup;
        bool withNote;
        QString title;
    };
    BillLineItem deleted = line({});
    deleted.productId = "gone";
    BillLineItem noId = line({});
    // Without an id, `billLineTitle` doesn't call the look-up at all, so custom lines need no
    // catalogue.
    noId.productId.clear();
    const Case cases[] = {
        {"own label wins", line(" L "), catalogue, false, "Kurta · L"},
        {"label from the catalogue", line({}), catalogue, false, "Kurta · M · Red"},
        {"item no longer in the catalogue", deleted, catalogue, false, "Kurta"},
        {"a failing look-up", line({}), failing, false, "Kurta"},
        {"no product id", noId, failing, false, "Kurta"},
        {"note", line("L", " gift wrap "), catalogue, true, "Kurta · L (gift wrap)"},
        {"blank note", line("L", "   "), catalogue, true, "Kurta · L"},
        {"note not asked for", line("L", "wrap"), catalogue, false, "Kurta · L"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(billLineTitle(c.line, c.lookup, c.withNote), c.title);
    }
    // `saleTitle` doesn't consult the catalogue: the same line that reads "Kurta · M · Red" above
    // stays "Kurta" here.
    EXPECT_EQ(line({}).saleTitle(), "Kurta");
}

}  // namespace
}  // namespace morvane

// Net prices and titles of bill lines.
#include "features/order/domain/bill_line_item.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace morvane {
namespace {

BillLineItem line(const QString& variant, const QString& note = {}) {
    BillLineItem item;
    item.productId = QStringLiteral("p1");
    item.name = QStringLiteral("Kurta");
    item.variantLabel = variant;
    item.note = note;
    return item;
}

TEST(BillLineItem, UnitNetClampsTheDiscountToZeroAndAHundredPercent) {
    struct Case {
        double discountPercent;
        double unitNet;
    };
    for (const Case& c : {Case{10, 90}, Case{-5, 100}, Case{150, 0}}) {
        BillLineItem item = line({});
        item.price = 100;
        item.discountPercent = c.discountPercent;
        EXPECT_DOUBLE_EQ(item.unitNet(), c.unitNet) << c.discountPercent;
    }
}

TEST(BillLineTitle, FillsAMissingVariantFromTheCatalogueAndAddsATrimmedNote) {
    const CatalogVariantLookup catalogue = [](const QString& id) {
        if (id == QLatin1String("p1")) return QStringLiteral(" M · Red ");
        return QString();
    };
    const CatalogVariantLookup failing = [](const QString&) -> QString {
        throw std::runtime_error("box closed");
    };
    struct Case {
        const char* name;
        BillLineItem line;
        const CatalogVariantLookup& lookup;
        bool withNote;
        QString title;
    };
    BillLineItem deleted = line({});
    deleted.productId = QStringLiteral("gone");
    BillLineItem noId = line({});
    noId.productId.clear();
    const Case cases[] = {
        {"own label wins", line(QStringLiteral(" L ")), catalogue, false, QStringLiteral("Kurta · L")},
        {"label from the catalogue", line({}), catalogue, false, QStringLiteral("Kurta · M · Red")},
        {"item no longer in the catalogue", deleted, catalogue, false, QStringLiteral("Kurta")},
        {"a failing look-up", line({}), failing, false, QStringLiteral("Kurta")},
        {"no product id", noId, failing, false, QStringLiteral("Kurta")},
        {"note", line(QStringLiteral("L"), QStringLiteral(" gift wrap ")), catalogue, true,
         QStringLiteral("Kurta · L (gift wrap)")},
        {"blank note", line(QStringLiteral("L"), QStringLiteral("   ")), catalogue, true,
         QStringLiteral("Kurta · L")},
        {"note not asked for", line(QStringLiteral("L"), QStringLiteral("wrap")), catalogue, false,
         QStringLiteral("Kurta · L")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(billLineTitle(c.line, c.lookup, c.withNote), c.title);
    }
    EXPECT_EQ(line({}).saleTitle(), QStringLiteral("Kurta"));
}

}  // namespace
}  // namespace morvane

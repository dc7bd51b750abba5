/*
 * Checks the item index on a small menu of three products that each test may change before
 * building its own index. The products differ in which fields are filled, so that a query can be
 * traced to the one rule that finds it. Ranking and limits are tested through search(), the stock
 * order through all() and byCategory(), and clashing codes and ids through the exact lookups
 * before and after a rebuild.
 */
#include "features/restaurant/domain/menu_catalog_index.h"

#include <gtest/gtest.h>

#include "features/product/domain/product_attributes.h"

namespace morvane {
namespace {

// In stock unless a test says otherwise, and without a category, so that only the fields a test
// sets can match.
Product item(QString id, QString name, double stock = 10) {
    Product product;
    product.id = std::move(id);
    product.name = std::move(name);
    product.price = 100;
    product.stock = stock;
    product.category = QString();
    return product;
}

QStringList namesOf(const QList<Product>& products) {
    QStringList names;
    for (const Product& product : products) names.append(product.name);
    return names;
}

class MenuCatalogIndexTest : public ::testing::Test {
protected:
    // The untidy values are deliberate: the spaces around " 101 " and the lower-case "starters "
    // with its trailing space pass only if codes and categories are trimmed and compared without
    // case.
    MenuCatalogIndexTest() {
        Product paneer = item(QStringLiteral("p1"), QStringLiteral("Paneer Tikka"));
        paneer.shortCode = QStringLiteral(" 101 ");
        paneer.category = QStringLiteral("Starters");
        Product puri = item(QStringLiteral("p2"), QStringLiteral("Pani Puri"));
        puri.shortCode = QStringLiteral("102");
        puri.barcode = QStringLiteral("8901234567890");
        puri.category = QStringLiteral("starters ");
        // Its name holds 101, which is also Paneer Tikka's short code, so a query for 101 could
        // match both.
        Product chai = item(QStringLiteral("p3"), QStringLiteral("Masala Chai 101"));
        chai.brand = QStringLiteral("Tata");
        chai.sku = QStringLiteral("TEA-7");
        chai.attributesJson = ProductAttributes::encode({{QStringLiteral("rack"), QStringLiteral("B2")}});
        chai.isFavourite = true;
        chai.category = QStringLiteral("Drinks");
        products = {paneer, puri, chai};
    }

    QList<Product> products;
};

TEST_F(MenuCatalogIndexTest, RanksBySearchRuleThenName) {
    const MenuCatalogIndex index(products, false);
    struct Case {
        const char* query;
        QStringList expected;
    };
    // "pan" begins both names, and "paneer tikka" comes before "pani puri" because e sorts before
    // i. Without the exact code rule "101" would also list Masala Chai 101. "starters" is found
    // through the category, which has no rule of its own and counts as text anywhere.
    const Case cases[] = {
        {"pan", {QStringLiteral("Paneer Tikka"), QStringLiteral("Pani Puri")}},  // both names start with it
        {"101", {QStringLiteral("Paneer Tikka")}},                               // a short code wins alone
        {"  8901234567890 ", {QStringLiteral("Pani Puri")}},                     // so does a barcode
        {"tea", {QStringLiteral("Masala Chai 101")}},                            // the SKU starts with it
        {"tata", {QStringLiteral("Masala Chai 101")}},                           // the brand is it
        {"b2", {QStringLiteral("Masala Chai 101")}},                             // the rack holds it
        {"tikka paneer", {QStringLiteral("Paneer Tikka")}},                      // every word somewhere
        {"ikk", {QStringLiteral("Paneer Tikka")}},
        {"starters", {QStringLiteral("Paneer Tikka"), QStringLiteral("Pani Puri")}},
        {"   ", {}},
        {"dosa", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(namesOf(index.search(QString::fromUtf8(c.query), 240)), c.expected) << c.query;
}

// "10" is no complete code, so the search goes on to scoring: 800 for the two code prefixes, 600
// for the name that begins with it and 400 for the name that holds it.
TEST_F(MenuCatalogIndexTest, CodePrefixOutranksNameAndLimitCutsTheTail) {
    Product dosa = item(QStringLiteral("p4"), QStringLiteral("10 Dosa"));
    products.append(dosa);
    const MenuCatalogIndex index(products, false);
    // Paneer Tikka (101) and Pani Puri (102) start with "10" in their codes, 10 Dosa in its name,
    // and Masala Chai 101 holds it further in.
    EXPECT_EQ(namesOf(index.search(QStringLiteral("10"), 240)),
              (QStringList{QStringLiteral("Paneer Tikka"), QStringLiteral("Pani Puri"), QStringLiteral("10 Dosa"),
                           QStringLiteral("Masala Chai 101")}));
    // The cut comes after the ranking, so the two best remain.
    EXPECT_EQ(namesOf(index.search(QStringLiteral("10"), 2)),
              (QStringList{QStringLiteral("Paneer Tikka"), QStringLiteral("Pani Puri")}));
}

TEST_F(MenuCatalogIndexTest, OutOfStockSortsLastOnlyWhileStockIsTracked) {
    // Zero and a negative count both mean out of stock. The two items then sort by name between
    // themselves, not by how far their counts are down.
    products[0].stock = 0;   // Paneer Tikka
    products[2].stock = -1;  // Masala Chai, a favourite
    const MenuCatalogIndex tracked(products, true);
    EXPECT_EQ(namesOf(tracked.all()),
              (QStringList{QStringLiteral("Pani Puri"), QStringLiteral("Masala Chai 101"), QStringLiteral("Paneer Tikka")}));
    // The category's list follows the index order too, so Pani Puri comes first here although its
    // name sorts second.
    EXPECT_EQ(namesOf(tracked.byCategory(QStringLiteral("STARTERS"))),
              (QStringList{QStringLiteral("Pani Puri"), QStringLiteral("Paneer Tikka")}));
    // The same products without stock tracking fall back to plain name order.
    const MenuCatalogIndex untracked(products, false);
    EXPECT_EQ(namesOf(untracked.all()),
              (QStringList{QStringLiteral("Masala Chai 101"), QStringLiteral("Paneer Tikka"), QStringLiteral("Pani Puri")}));
    EXPECT_EQ(namesOf(untracked.favourites()), QStringList{QStringLiteral("Masala Chai 101")});
}

TEST_F(MenuCatalogIndexTest, CategoriesKeepTheirWrittenCaseButShareOneList) {
    const MenuCatalogIndex index(products, false);
    // Upper-case letters sort before lower-case ones, so "starters" comes last. It is listed
    // without its trailing space.
    EXPECT_EQ(index.categories(),
              (QStringList{QStringLiteral("Drinks"), QStringLiteral("Starters"), QStringLiteral("starters")}));
    EXPECT_EQ(index.byCategory(QStringLiteral("starters")).size(), 2);
    EXPECT_TRUE(index.byCategory(QStringLiteral("Desserts")).isEmpty());
}

// Aloo Tikki is added last but sorts first by name, so it claims 101 before Paneer Tikka: index
// order decides, not the order of the list passed in.
TEST_F(MenuCatalogIndexTest, TheFirstItemInIndexOrderKeepsAClashingCode) {
    Product other = item(QStringLiteral("p5"), QStringLiteral("Aloo Tikki"));
    other.shortCode = QStringLiteral("101");
    products.append(other);
    MenuCatalogIndex index(products, false);
    EXPECT_EQ(index.resolveExactCode(QStringLiteral("101"))->name, QStringLiteral("Aloo Tikki"));
    EXPECT_FALSE(index.resolveExactCode(QString()).has_value());

    // A rebuild forgets what the old list held; a repeated id keeps the later item.
    Product renamed = products[0];
    renamed.name = QStringLiteral("Paneer Tikka Roll");
    // Both items have the id p1. "Paneer Tikka" sorts before "Paneer Tikka Roll", so the longer
    // name is entered second and replaces the first under that id.
    index.rebuild({products[0], renamed}, false);
    EXPECT_EQ(index.byId(QStringLiteral("p1"))->name, QStringLiteral("Paneer Tikka Roll"));
    // p5 and the code 102 belonged to items of the old list; finding either would mean a table was
    // not emptied.
    EXPECT_EQ(index.byId(QStringLiteral("p5")), nullptr);
    EXPECT_FALSE(index.resolveExactCode(QStringLiteral("102")).has_value());
}

}  // namespace
}  // namespace morvane

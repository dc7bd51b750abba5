// The product CSV file: header spellings, matching and merge precedence, repaired codes, number
// cells, warnings, and the export read back.
#include "features/product/data/product_csv.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <limits>

#include "core/csv/csv_codec.h"
#include "features/product/data/product_csv_cells.h"
#include "features/product/data/product_csv_columns.h"
#include "features/product/domain/product_attributes.h"

namespace morvane {
namespace {

using Cells = ProductCsvCells;

Product sugar() {
    return Product{.id = "11111111-1111-4111-8111-111111111111",
                   .name = "Sugar",
                   .barcode = "8901234567890",
                   .sku = "SUG-1",
                   .price = 45,
                   .stock = 10,
                   .category = "Grocery",
                   .shortCode = "s1"};
}

Product tea() {
    return Product{.id = "22222222-2222-4222-8222-222222222222",
                   .name = "Tea",
                   .barcode = "TEA-BC",
                   .price = 120,
                   .stock = 4};
}

const Product& productOf(const ProductCsvImport& result, std::size_t i) {
    return result.changes.at(i).product;
}

TEST(ProductCsvColumns, HeaderSpellingsNormaliseToTheirColumns) {
    struct Case {
        const char* header;
        const char* column;  // empty: no column
    };
    const Case cases[] = {
        {" Item Name ", "name"},
        {"Selling Price", "price"},
        {"GST %", "gst_rate"},
        {"MRP (₹)", "mrp"},
        {"HSN/SAC", "hsn"},
        {"\uFEFFid", "id"},
        {"Bar-Code", "barcode"},
        {"EAN13", "barcode"},
        {"Item Code", "sku"},
        {"POS code", "short_code"},
        {"Item Group", "category"},
        {"Manufacturer", "brand"},
        {"Landing Price", "purchase_price"},
        {"Tax %", "gst_rate"},
        {"UOM", "unit"},
        {"Pack Unit", "purchase_unit"},
        {"Pcs per box", "units_per_purchase"},
        {"Balance Qty", "stock"},
        {"Minimum Qty", "min_stock"},
        {"Reorder Qty", "reorder_level"},
        {"Vendor Name", "supplier"},
        {"Disc", "item_discount"},
        {"Status", "active"},
        {"Is Favorite", "favourite"},
        {"Symbology", "barcode_type"},
        {"Alt Barcode", "extra_barcodes"},
        {"Remarks", "notes"},
        {"Shelf", "rack"},
        {"Free Qty", "scheme_free"},
        {"Colour", "color"},
        {"Flavour", "flavor"},
        {"Pack Size", "weight"},
        {"Modifiers", "modifiers_json"},
        {"Recipe", "recipe_json"},
        {"Opening Stock", "stock"},
        {"fabric", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(ProductCsvColumns::columnOf(ProductCsvColumns::normalizeHeader(c.header)).value_or(""),
                  c.column);
    }
    EXPECT_EQ(ProductCsvColumns::normalizeHeader("__Rack -- Location!!"), "rack_location");
}

TEST(ProductCsvColumns, UnknownHeadersBecomeAttributesUnlessTheyNameSomethingElse) {
    struct Case {
        const char* normalized;
        const char* attribute;  // empty: ignored
    };
    const Case cases[] = {
        {"attr_fabric", "fabric"}, {"fabric", "fabric"}, {"x", ""},    {"9lives", ""}, {"photo", ""},
        {"serial_no", ""},         {"created", ""},      {"ab", "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProductCsvColumns::customAttributeOf(c.normalized).value_or(""), c.attribute)
            << c.normalized;
    EXPECT_FALSE(ProductCsvColumns::customAttributeOf(QString(41, u'a')).has_value());
}

TEST(ProductCsvCells, CodesDamagedBySpreadsheetsAreRepaired) {
    struct Case {
        const char* cell;
        const char* barcode;
        const char* plain;
    };
    const Case cases[] = {
        {"'8901234567890", "8901234567890", "8901234567890"},
        {"=\"8901234567890\"", "8901234567890", "8901234567890"},
        {" \uFEFF' = \" 8901234567890 \" ", "8901234567890", "8901234567890"},
        {"4.5E+2", "450", "450"},
        {"8.90123E+12", "8901230000000", "8901230000000"},
        {"8,90123e12", "890123000000000000", "890123000000000000"},  // commas go before expanding
        {"1.2345E+2", "1.2345E+2", "1.2345E+2"},  // the exponent cannot hold the fraction: kept
        {"890 1234-567 890", "8901234567890", "890 1234-567 890"},
        {"12-34", "12-34", "12-34"},              // four digits: a code, not a grouped number
        {"1,234,567", "1,234,567", "1,234,567"},  // commas stay where nothing is expanded
        {"AB-12", "AB-12", "AB-12"},
        {"=S)1", "=S)1", "=S)1"},  // no ="…" of a spreadsheet: the code's own "="
        {"  ", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(Cells::cleanCode(c.cell, Cells::CodeMode::barcode), c.barcode);
        EXPECT_EQ(Cells::cleanCode(c.cell, Cells::CodeMode::plain), c.plain);
    }
    EXPECT_EQ(Cells::splitCodes("111; 222|'333\n444,5"), (QStringList{"111", "222", "333", "444,5"}));
    EXPECT_EQ(Cells::splitCodes(R"([" 1 ", "", 2])"), (QStringList{"1", "2"}));
}

TEST(ProductCsv, TheHeaderIsFoundByItsKnownSpellings) {
    const ProductCsvImport named =
        ProductCsv::importText("Item Name, Selling Price, HSN, GST %, Qty\nTea,10,0902,5,7\n", {});
    ASSERT_EQ(named.changes.size(), 1u);
    const Product& p = productOf(named, 0);
    EXPECT_EQ(p.name, "Tea");
    EXPECT_EQ(p.price, 10);
    EXPECT_EQ(p.hsnCode, "0902");
    EXPECT_EQ(p.gstRate, 5);
    EXPECT_EQ(p.stock, 7);

    // No header: the default order (name, barcode, sku, category, price, ...).
    const ProductCsvImport positional = ProductCsv::importText("Tea, 10\n", {});
    ASSERT_EQ(positional.changes.size(), 1u);
    EXPECT_EQ(productOf(positional, 0).barcode, "10");
    EXPECT_EQ(productOf(positional, 0).price, 0);
    const ProductCsvImport fewKnown = ProductCsv::importText("name, foo, bar\n", {});
    ASSERT_EQ(fewKnown.changes.size(), 1u);
    EXPECT_EQ(productOf(fewKnown, 0).name, "name");

    const ProductCsvImport oneCell = ProductCsv::importText("Barcode\n12345678\n", {});
    EXPECT_TRUE(oneCell.changes.empty());
    EXPECT_EQ(oneCell.failed, QStringList{"Row 2: no name; not imported"});

    // Two spellings of one column: the leftmost counts.
    const ProductCsvImport both = ProductCsv::importText("name;Rate;Price\nTea;10;20\n", {});
    EXPECT_EQ(productOf(both, 0).price, 10);
}

TEST(ProductCsv, RowsMatchById_ThenCodes_ThenNameOnlyWithoutCodes) {
    const std::vector<Product> catalogue{sugar(), tea()};
    struct Case {
        const char* name;
        QString row;        // under the header "id,name,barcode,sku,short_code,extra_barcodes"
        QString matchedId;  // empty: a new product
    };
    const Case cases[] = {
        {"id wins over another product's barcode", tea().id + ",,8901234567890,,,", tea().id},
        {"unknown id, known barcode: the barcode's product",
         "33333333-3333-4333-8333-333333333333,,TEA-bc,,,", tea().id},
        {"SKU in another case", ",,,sug-1,,", sugar().id},
        {"short code", ",,,,S1,", sugar().id},
        {"a code of the extra barcodes cell, before the name", ",Sugar,,,,nope;tea-bc", tea().id},
        {"name in another case without codes", ",SUGAR,,,,", sugar().id},
        {"name with an unknown SKU: new", ",SUGAR,,NEW-SKU,,", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProductCsvImport result = ProductCsv::importText(
            "id,name,barcode,sku,short_code,extra_barcodes\n" + c.row + "\n", catalogue);
        ASSERT_EQ(result.changes.size(), 1u);
        EXPECT_EQ(result.changes[0].isNew, c.matchedId.isEmpty());
        if (!c.matchedId.isEmpty()) {
            EXPECT_EQ(productOf(result, 0).id, c.matchedId);
        }
    }
    // The id row carries the other product's barcode; the product store is what refuses it.
    const ProductCsvImport carried =
        ProductCsv::importText("id,barcode\n" + tea().id + ",8901234567890\n", catalogue);
    EXPECT_EQ(productOf(carried, 0).barcode, "8901234567890");
}

TEST(ProductCsv, ANewProductsIdIsTakenOnlyWhenItLooksLikeOne) {
    const QString uuid = "5f0c9a2e-6b1d-4c3e-9a8f-7d6e5c4b3a21";
    const ProductCsvImport result =
        ProductCsv::importText("id,name\nP-1001,Short id\n" + uuid + ",Long id\n", {});
    ASSERT_EQ(result.changes.size(), 2u);
    EXPECT_NE(productOf(result, 0).id, "P-1001");
    EXPECT_FALSE(QUuid::fromString(productOf(result, 0).id).isNull());
    EXPECT_EQ(productOf(result, 1).id, uuid);
    // A new product without a barcode gets a UUID as one, a Code 128 code.
    EXPECT_FALSE(QUuid::fromString(productOf(result, 1).barcode).isNull());
    EXPECT_EQ(productOf(result, 1).barcodeType, "code128");
    EXPECT_EQ(result.added(), 2);
    EXPECT_EQ(result.updated(), 0);
}

TEST(ProductCsv, LaterRowsMergeIntoTheSameChangeAndBlankCellsKeepSavedValues) {
    const ProductCsvImport result = ProductCsv::importText(
        "name,barcode,price,mrp,brand,stock\n"
        "Biscuit,7001,10,,Parle,\n"
        ",7001,12,15,,3\n"
        "Sugar,,\"₹1,250.50\",,,\n",
        {sugar()});
    ASSERT_EQ(result.changes.size(), 2u);
    const Product& biscuit = productOf(result, 0);
    EXPECT_TRUE(result.changes[0].isNew);  // still new after its second row
    EXPECT_EQ(biscuit.name, "Biscuit");
    EXPECT_EQ(biscuit.price, 12);
    EXPECT_EQ(biscuit.mrp, 15);
    EXPECT_EQ(biscuit.brand, "Parle");
    EXPECT_EQ(biscuit.stock, 3);
    const Product& updated = productOf(result, 1);
    EXPECT_FALSE(result.changes[1].isNew);
    EXPECT_EQ(updated.price, 1250.5);
    EXPECT_EQ(updated.stock, 10);  // blank: kept
    EXPECT_EQ(updated.sku, "SUG-1");
    EXPECT_EQ(result.warnings, QStringList{R"(Row 3: barcode 7001 as on row 2; merged into "Biscuit")"});
}

// A ₹10 biscuit whose row repeated Parle-G's barcode took Parle-G's name, price and stock, and
// the import said "+1 · updated 0": a row that names another item than the one its code reached
// in an earlier row of the file is refused by name and writes nothing.
TEST(ProductCsv, ARowWhoseCodeAnEarlierRowGaveAnotherItemIsRefused) {
    Product parleG{.id = "33333333-3333-4333-8333-333333333333", .name = "Parle-G 100g", .barcode = "8901719101038",
                   .sku = "PG-100", .price = 25, .stock = 40};
    struct Case {
        const char* name;
        QString rows;  // under "name,barcode,sku,price,stock"
        std::vector<Product> catalogue;
        QString refusal;
    };
    const Case cases[] = {
        {"two new items", "Parle-G 100g,8901719101038,,25,40\nMarie Gold,8901719101038,,10,5\n", {},
         R"(Row 3: barcode 8901719101038 is "Parle-G 100g" of row 2; not imported)"},
        {"a saved item reached twice", "parle-g 100G,8901719101038,,25,40\nMarie Gold,,pg-100,10,5\n", {parleG},
         R"(Row 3: SKU pg-100 is "parle-g 100G" of row 2; not imported)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProductCsvImport result = ProductCsv::importText("name,barcode,sku,price,stock\n" + c.rows, c.catalogue);
        ASSERT_EQ(result.changes.size(), 1u);
        EXPECT_EQ(productOf(result, 0).price, 25);
        EXPECT_EQ(productOf(result, 0).stock, 40);
        EXPECT_EQ(result.failed, QStringList{c.refusal});
        EXPECT_TRUE(result.warnings.isEmpty());
    }
}

TEST(ProductCsv, UnreadableCellsWarnByRowAndKeepTheSavedValue) {
    const ProductCsvImport result = ProductCsv::importText(
        "barcode,price,min_stock,active,favourite,modifiers_json,recipe_json\n"
        "8901234567890,12,2.5,Inactive,yes,\"[{\"\"label\"\":\"\"Size\"\"}]\",\n"
        ",,,,,,\n"
        "4.5E+2,,,,,,\n"
        "8901234567890,,x,maybe,,size:M,not json\n"
        ",,,,,,\n",
        {sugar()});
    ASSERT_EQ(result.changes.size(), 1u);
    const Product& p = productOf(result, 0);
    EXPECT_EQ(p.price, 12);
    EXPECT_EQ(p.minStock, 3);  // 2.5 rounds away from zero
    EXPECT_FALSE(p.isActive);  // "maybe" leaves it as the earlier row set it
    EXPECT_TRUE(p.isFavourite);
    EXPECT_EQ(p.modifiersJson, R"([{"label":"Size"}])");
    EXPECT_EQ(result.skipped, 0);  // blank rows are no data rows
    EXPECT_EQ(result.failed, QStringList{"Row 4: no name; not imported"});
    EXPECT_EQ(result.warnings, (QStringList{
                                   "Row 4: barcode was in Excel scientific notation and may have lost digits",
                                   R"(Row 5: barcode 8901234567890 as on row 2; merged into "Sugar")",
                                   "Row 5: could not read min stock",
                                   "Row 5: modifiers_json was skipped because it is not JSON",
                                   "Row 5: recipe_json was skipped because it is not JSON",
                               }));
}

// A file saved where a comma marks decimals writes fifteen hundred as "1.500", which was read as
// 1.5 without a word; where the file does not tell, the reading is named for the owner to check.
TEST(ProductCsv, APriceThatReadsEitherWayFollowsTheFilesOtherNumbers) {
    const struct {
        const char* name;
        const char* file;
        double price;
        QStringList warnings;
    } cases[] = {
        {"decimals after a comma", "barcode,price,mrp\n8901234567890,\"1.500\",\"1.650,50\"\n", 1500, {}},
        {"decimals after a point", "barcode,price,mrp\n8901234567890,1.500,\"1,650.50\"\n", 1.5, {}},
        {"commas grouping thousands, nothing more",
         "barcode,price,mrp\n8901234567890,1.500,\"2,000\"\n",
         1.5,
         {R"(Row 2: price "1.500" read as 1.5; the file does not show whether a point groups thousands)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProductCsvImport result = ProductCsv::importText(QString::fromUtf8(c.file), {sugar()});
        ASSERT_EQ(result.changes.size(), 1u);
        EXPECT_EQ(productOf(result, 0).price, c.price);
        EXPECT_EQ(result.warnings, c.warnings);
    }
}

// A price nobody can read is no price to sell at: the row fails whole, named by the row number
// the owner sees in the spreadsheet, and neither a new item nor a change to a saved one comes of it.
TEST(ProductCsv, ARowWhosePriceCannotBeReadFailsAndWritesNothing) {
    const ProductCsvImport result = ProductCsv::importText(
        "barcode,name,price\n"
        "\n"
        "8901234567890,Sugar 1kg,abc\n"
        "111,\"Tea\n(loose)\",₹ 1.2.3\n"
        "222,Salt,20\n",
        {sugar()});
    EXPECT_EQ(result.failed, (QStringList{R"(Row 3: could not read price "abc")",
                                          R"(Row 4: could not read price "₹ 1.2.3")"}));
    ASSERT_EQ(result.changes.size(), 1u);
    EXPECT_EQ(productOf(result, 0).name, "Salt");
    EXPECT_TRUE(result.warnings.isEmpty());
}

// A row with a barcode and no name became an item called "Item", and a name a spreadsheet saved as
// the formula "=1+1" came in without a word. A saved item keeps its name when the cell is blank; an
// apostrophe before the formula is the export's own guard and the name is the shop's.
TEST(ProductCsv, ANewItemNeedsANameAndANameThatIsAFormulaIsNamed) {
    const ProductCsvImport result = ProductCsv::importText(
        "barcode,name,price\n"
        "8901234567890,,12\n"
        "111,,20\n"
        "222,=1+1,30\n"
        "333,'=A1 Tea,40\n"
        "444,-10,50\n",
        {sugar()});
    ASSERT_EQ(result.changes.size(), 4u);
    EXPECT_EQ(productOf(result, 0).name, "Sugar");
    EXPECT_EQ(productOf(result, 0).price, 12);
    EXPECT_EQ(productOf(result, 1).name, "=1+1");
    EXPECT_EQ(productOf(result, 2).name, "=A1 Tea");
    EXPECT_EQ(productOf(result, 3).name, "-10");
    EXPECT_EQ(result.failed, QStringList{"Row 3: no name; not imported"});
    EXPECT_EQ(result.warnings,
              QStringList{R"(Row 4: name "=1+1" is a spreadsheet formula, imported as the text itself)"});
}

TEST(ProductCsv, RowsWithoutAnyKeyCellAreSkippedByName) {
    // The id is no key cell: a row must name the product or carry one of its codes.
    const ProductCsvImport result = ProductCsv::importText(
        "id,name,price,extra_barcodes\n" + tea().id + ",,12,111\nTea,Tea,5,\n", {tea()});
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(result.changes.size(), 1u);
    EXPECT_EQ(result.warnings, QStringList{"Row 2: no name, barcode, SKU or short code; skipped"});
}

// "1e5" was read as 1, "5 1/2" as 51, "12-15" as 12 and "2.5e3" as 2.5, without a word.
TEST(ProductCsv, NumberCellsAreReadWholeOrNamedAsUnread) {
    const ProductCsvImport result = ProductCsv::importText(
        "name,barcode,price,stock,units_per_purchase\n"
        "Sugar,,1e5,5 1/2,\n"
        "Tea,,12-15,2.5e3,\n"
        "Salt,,20,2.5E+3,0\n"
        ",8901063010017,99,,\n",
        {});
    ASSERT_EQ(result.changes.size(), 2u);
    EXPECT_EQ(productOf(result, 0).price, 100000);
    EXPECT_EQ(productOf(result, 0).stock, 0);
    EXPECT_EQ(productOf(result, 1).name, "Salt");
    EXPECT_EQ(productOf(result, 1).stock, 2500);
    EXPECT_EQ(productOf(result, 1).unitsPerPurchase, 1);
    EXPECT_EQ(result.failed,
              (QStringList{R"(Row 3: could not read price "12-15")", "Row 5: no name; not imported"}));
    EXPECT_EQ(result.warnings, (QStringList{"Row 2: could not read stock",
                                            R"(Row 4: units per purchase "0" taken as 1)"}));
}

TEST(ProductCsv, TheBarcodeTypeComesFromItsCellElseTheSavedTypeElseTheCode) {
    Product typed = tea();
    typed.barcodeType = "qr";
    struct Case {
        const char* row;  // under "id,barcode,barcode_type", after the name
        const char* type;
    };
    const QString teaId = tea().id;
    const Case cases[] = {
        {",4006381333931,", "ean13"},       {",4006381333932,", "code128"}, {",चाय-1,", "qr"},
        {",TEA-BC, EAN-13 ", "ean13"},      {",TEA-BC,upc", "upc"},         {",TEA-BC,", "qr"},
        {",4006381333931-new,", "code128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const ProductCsvImport result =
            ProductCsv::importText(QStringLiteral("name,id,barcode,barcode_type\nTea,") + c.row + "\n", {typed});
        EXPECT_EQ(productOf(result, 0).barcodeType, c.type);
    }
    // The saved type stays even when the row changes the barcode.
    const ProductCsvImport changed =
        ProductCsv::importText("id,barcode,barcode_type\n" + teaId + ",4006381333931,\n", {typed});
    EXPECT_EQ(productOf(changed, 0).barcodeType, "qr");
}

TEST(ProductCsv, AttributesMergeBuiltInColumnsThenCustomOnes) {
    Product shirt = tea();
    shirt.attributesJson = ProductAttributes::encode({{"colour", "Blue"}, {"fabric", "Silk"}, {"size", "S"}});
    const ProductCsvImport result = ProductCsv::importText(
        "id,name,size,color,scheme_buy,attr_size,Fabric,photo\n" + shirt.id + ",Shirt,M,Red,₹2.0,XL,,x.jpg\n",
        {shirt});
    const AttributeMap attributes = ProductAttributes::decode(productOf(result, 0).attributesJson);
    EXPECT_EQ(attributes,
              (AttributeMap{{"fabric", "Silk"}, {"size", "XL"}, {"scheme_buy", "2"}, {"color", "Red"}}));
}

TEST(ProductCsv, TheExportWritesEveryFieldAndAnAttributeColumnPerExtraKey) {
    Product p = sugar();
    p.stock = 2.5;
    p.reorderLevel = 5;
    p.extraBarcodesJson = Product::encodeExtraBarcodes({"111", "222"});
    p.attributesJson =
        ProductAttributes::encode({{"colour", "Blue"}, {"zeta", "z"}, {"photo", "p.jpg"}, {"status", "off"}});
    p.isFavourite = true;
    Product plain = tea();

    const QList<QStringList> rows = CsvCodec::parse(ProductCsv::exportText({p, plain}));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].mid(0, 40).join(u','), ProductCsv::templateHeader());
    EXPECT_EQ(rows[0].mid(40), (QStringList{"photo", "status", "zeta"}));
    const auto cell = [&rows](int row, const char* column) { return rows[row].at(rows[0].indexOf(column)); };
    EXPECT_EQ(cell(1, "stock"), "2.5");
    EXPECT_EQ(cell(1, "reorder_level"), "5");
    EXPECT_EQ(cell(1, "extra_barcodes"), "111;222");
    EXPECT_EQ(cell(1, "color"), "Blue");  // the older spelling fills the column
    EXPECT_EQ(cell(1, "favourite"), "1");
    EXPECT_EQ(cell(1, "price"), "45");
    EXPECT_EQ(cell(1, "zeta"), "z");
    EXPECT_EQ(cell(2, "zeta"), "");
    EXPECT_EQ(cell(2, "active"), "1");
    EXPECT_TRUE(
        ProductCsv::templateHeader().startsWith("id,name,barcode,sku,short_code,category,brand,price,"));

    // Read into an empty catalogue: "photo" is no attribute and "status" spells the active column,
    // whose leftmost spelling counts.
    const ProductCsvImport back = ProductCsv::importText(ProductCsv::exportText({p}), {});
    const Product& read = productOf(back, 0);
    EXPECT_EQ(read.id, p.id);
    EXPECT_EQ(ProductAttributes::decode(read.attributesJson),
              (AttributeMap{{"color", "Blue"}, {"zeta", "z"}}));
    EXPECT_TRUE(read.isActive);
}

TEST(ProductCsv, FormulaLikeTextIsGuardedOnExportAndReadBackAsItWas) {
    Product risky = tea();
    risky.name = "=HYPERLINK(\"http://x\")";
    risky.notes = "@SUM(A1)";
    risky.brand = "+91 Foods";
    risky.sku = "-AB12";
    // A code that starts as a formula does: the guard's apostrophe came off on import, and then
    // the "=" too, so "=S)1" came back as "S)1".
    risky.barcode = "=S)1";
    risky.extraBarcodesJson = Product::encodeExtraBarcodes({"=T2", "@U3"});
    risky.stock = -5;
    const QString text = ProductCsv::exportText({risky});
    EXPECT_TRUE(text.contains("\"'=HYPERLINK(\"\"http://x\"\")\"")) << text.toStdString();
    EXPECT_TRUE(text.contains(",'@SUM(A1),"));
    EXPECT_TRUE(text.contains(",-5,"));  // a number is no formula

    const ProductCsvImport back = ProductCsv::importText(text, {risky});
    const Product& read = productOf(back, 0);
    EXPECT_EQ(read.name, risky.name);
    EXPECT_EQ(read.notes, risky.notes);
    EXPECT_EQ(read.brand, risky.brand);
    EXPECT_EQ(read.sku, risky.sku);
    EXPECT_EQ(read.barcode, risky.barcode);
    EXPECT_EQ(read.extraBarcodes(), risky.extraBarcodes());
    EXPECT_EQ(read.stock, -5);
    // An apostrophe in front of anything else is the shop's own text.
    const ProductCsvImport own = ProductCsv::importText("name,barcode\n'90s Hits,1234567\n", {});
    EXPECT_EQ(productOf(own, 0).name, "'90s Hits");
}

TEST(ProductCsv, AnExportReadsBackAsTheSameCatalogue) {
    Product full = sugar();
    full.barcodeType = "ean13";
    full.extraBarcodesJson = Product::encodeExtraBarcodes({"111", "222"});
    full.purchasePrice = 40.1234;
    full.mrp = 50;
    full.gstRate = 5;
    full.hsnCode = "1701";
    full.unit = "kg";
    full.purchaseUnit = "bag";
    full.unitsPerPurchase = 50;
    full.minStock = 2;
    full.reorderLevel = 8;
    full.supplierName = "Mills; Co";
    full.itemDiscountPercent = 2.5;
    full.isActive = false;
    full.brand = "Madhur";
    full.attributesJson = ProductAttributes::encode({{"rack", "A1"}, {"weight", "1 kg"}, {"origin", "UP"}});
    full.notes = "line one\nline \"two\"";
    full.modifiersJson = R"([{"label":"Pack","choices":["1kg"],"prices":[45.0]}])";
    full.recipeJson = R"([{"productId":"x","qty":2.0}])";
    full.imagePath = "/pictures/sugar.jpg";
    Product typed = tea();
    typed.barcodeType = "code128";  // an empty type would be filled in from the code
    const std::vector<Product> catalogue{full, typed};

    const ProductCsvImport back = ProductCsv::importText(ProductCsv::exportText(catalogue), catalogue);
    ASSERT_EQ(back.changes.size(), 2u);
    EXPECT_EQ(back.updated(), 2);
    for (std::size_t i = 0; i < catalogue.size(); ++i) EXPECT_EQ(productOf(back, i), catalogue[i]) << i;
    EXPECT_TRUE(back.warnings.isEmpty());
}

TEST(ProductCsv, EmptyTextImportsNothing) {
    EXPECT_EQ(ProductCsv::importText("", {sugar()}), ProductCsvImport{});
    EXPECT_EQ(ProductCsv::importText("\uFEFF \n , \n", {sugar()}), ProductCsvImport{});
}

// The export rounded to four decimals, so a file exported and imported again changed the stock
// and prices it was meant to carry back.
TEST(ProductCsv, AnExportedNumberReadsBackAsItWasStored) {
    const Product weighed{.id = "p-ghee", .name = "Ghee loose", .price = 0.333333, .purchasePrice = 11.99999999,
                          .mrp = 1234.5678, .stock = 2.00004};
    const ProductCsvImport back = ProductCsv::importText(ProductCsv::exportText({weighed}), {});
    const Product& read = productOf(back, 0);
    EXPECT_EQ(read.price, weighed.price);
    EXPECT_EQ(read.stock, weighed.stock);
    EXPECT_EQ(read.purchasePrice, weighed.purchasePrice);
    EXPECT_EQ(read.mrp, weighed.mrp);
}

}  // namespace
}  // namespace morvane

// The import and export screen driven as a person uses it: pasted rows and a chosen file go in,
// an Excel workbook is turned away unread, and an export is written and saved where the user picks.
#include "features/product/presentation/pages/product_import_export_page.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "features/product/data/product_csv.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/fake_file_export.h"
#include "tests/support/screen_png.h"
#include "tests/support/stock_screen_shop.h"

namespace morvane {
namespace {

// Pages keep references to the shop, the files and the clock held here. Each test owns its page in
// a local pointer, so the page is destroyed before the fixture members it refers to.
class ProductImportExportPageTest : public ::testing::Test {
protected:
    // The picker handed to the page returns the picked member as it is at click time, so a test
    // can open the page first and choose the file later.
    std::unique_ptr<ProductImportExportPage> open() {
        auto page = std::make_unique<ProductImportExportPage>(ProductImportExportPage::Setup{
            .products = shop.products,
            .writers = {shop.addProductUseCase(), shop.updateProductUseCase(), shop.stock.repository()},
            .files = files,
            .pickFile = [this](QWidget*) { return picked; },
            .exportsFolder = folder.filePath("exports"),
            .documentsFolder = folder.filePath("docs"),
            .clock = shop.stock.clock,
            .navigation = shop.navigation(),
        });
        page->resize(900, 900);
        page->show();
        return page;
    }
    // Returns void because ASSERT_NE needs that. A missing button ends this helper but not the
    // calling test, which carries on to its next expectation.
    static void click(QWidget& page, const char* name) {
        auto* button = page.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    test::StockScreenShop shop;
    test::FakeFileExport files;
    QTemporaryDir folder;
    // Left empty, it stands for a picker closed without a choice; importFile then returns without
    // a toast.
    std::optional<PickedFile> picked;
};

TEST_F(ProductImportExportPageTest, PastedRowsAndAChosenFileGoInButAWorkbookIsTurnedAway) {
    auto page = open();
    click(*page, "import_export_import");
    EXPECT_EQ(shop.lastToast()->message, "Paste CSV content first");

    // One header and one data row: the toast must count +1 and updated 0, and the stock cell must
    // arrive as the number 12.
    page->findChild<QPlainTextEdit*>("import_export_paste")->setPlainText("Item Name,Selling Price,Stock\nDal,90,12\n");
    click(*page, "import_export_import");
    EXPECT_EQ(shop.lastToast()->message, "Import done · +1 · updated 0");
    EXPECT_EQ(shop.products.state().products.size(), 1u);
    EXPECT_EQ(shop.products.state().products[0].stock, 12);
    EXPECT_FALSE(page->findChild<QPlainTextEdit*>("import_export_paste")->toPlainText().isEmpty()) << "kept";

    // Refused for its .xlsx name. The total of 2 checked further down, Dal plus Salt, also shows
    // that this step added nothing.
    picked = PickedFile{"stock.xlsx", "PK\x03\x04"};
    click(*page, "import_export_choose");
    EXPECT_EQ(shop.lastToast()->message, "Save the Excel file as CSV, then import it.");
    // The three leading bytes are the UTF-8 byte order mark. It has to be dropped while decoding,
    // or the first column would not be recognised as Item Name and Salt would not be added.
    picked = PickedFile{"more.csv", QByteArray("\xEF\xBB\xBFItem Name,Selling Price\nSalt,20\n")};
    click(*page, "import_export_choose");
    EXPECT_EQ(shop.lastToast()->message, "Import done · +1 · updated 0");
    EXPECT_EQ(shop.products.state().products.size(), 2u);

    click(*page, "import_export_copy_header");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ProductCsv::templateHeader());
    EXPECT_EQ(shop.lastToast()->message, "Header row copied");
}

TEST_F(ProductImportExportPageTest, ARowWithAnUnreadablePriceIsReportedFailedAndNotSaved) {
    auto page = open();
    // Rows are numbered with the header as row 1, so Dal is row 2. The blank line is not counted
    // as a failure, and the bad price does not stop Salt from being imported.
    page->findChild<QPlainTextEdit*>("import_export_paste")
        ->setPlainText("Item Name,Selling Price\nDal,abc\n\nSalt,20\n");
    click(*page, "import_export_import");
    EXPECT_EQ(shop.lastToast()->message, "Import done · +1 · updated 0 · 1 failed\nRow 2: could not read price \"abc\"");
    ASSERT_EQ(shop.products.state().products.size(), 1u);
    EXPECT_EQ(shop.products.state().products[0].name, "Salt");
}

// A row with a code and no name came in as an item called "Item", and a name a spreadsheet saved as
// the formula "=1+1" came in without a word.
TEST_F(ProductImportExportPageTest, ARowWithoutANameIsNotSavedAndAFormulaNameIsNamed) {
    auto page = open();
    // Row 2 has a barcode but no name and must be rejected. Row 3 has a name that looks like a
    // formula and must be stored unchanged, as text.
    page->findChild<QPlainTextEdit*>("import_export_paste")
        ->setPlainText("Item Name,Barcode,Selling Price\n,8901111,20\n=1+1,8902222,30\n");
    click(*page, "import_export_import");
    EXPECT_EQ(shop.lastToast()->message, "Import done · +1 · updated 0 · 1 failed\nRow 2: no name; not imported");
    // The report has two parts: rows that were not saved, then rows that were saved but need a
    // look. The toast above names just the first kind.
    EXPECT_EQ(page->findChild<QPlainTextEdit*>("import_export_report")->toPlainText(),
              "Not saved:\nRow 2: no name; not imported\nCheck these rows:\n"
              "Row 3: name \"=1+1\" is a spreadsheet formula, imported as the text itself");
    ASSERT_EQ(shop.products.state().products.size(), 1u);
    EXPECT_EQ(shop.products.state().products[0].name, "=1+1");
    EXPECT_EQ(shop.products.state().products[0].barcode, "8902222");
}

TEST_F(ProductImportExportPageTest, AnExportIsWrittenThenSavedWhereTheUserPicksOrItsFolderOpened) {
    shop.storeProduct(test::StockTestShop::productOf("rice", 4));
    auto page = open();
    click(*page, "import_export_export");
    EXPECT_EQ(shop.lastToast()->message, "Exported 1 item");
    const QString written = page->exportedFile();
    // Comparing with a later reading of the clock works because the test clock still gives the
    // value the export used.
    EXPECT_EQ(written, folder.filePath("exports/morvane_products_%1.csv").arg(shop.stock.clock.nowMs()));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF")) << "a spreadsheet reads it as UTF-8";

    // The path the fake save dialog answers with; the copy is expected to appear there.
    files.answer = folder.filePath("picked.csv");
    click(*page, "import_export_save_as");
    // The dialog must be offered the documents folder with the exported file's own name, and be
    // asked exactly once.
    EXPECT_EQ(files.suggestions, QStringList{folder.filePath("docs/") + QFileInfo(written).fileName()});
    EXPECT_TRUE(QFile::exists(files.answer));
    click(*page, "import_export_open_folder");
    EXPECT_EQ(files.openedFolders, QStringList{folder.filePath("exports")});
}

TEST_F(ProductImportExportPageTest, DrawnAtTheDesktopSizeInTheAppsTheme) {
    {
        // Declared before the page, so the page is destroyed first and the theme stays in place
        // for the page's whole life.
        test::AppThemeScope theme;
        auto page = open();
        page->findChild<QPlainTextEdit*>("import_export_paste")->setPlainText("Item Name,Selling Price,Stock\nDal,90,12");
        // Exporting first makes the row with the file name and its two buttons visible, so the
        // saved picture includes it.
        click(*page, "import_export_export");
        test::saveScreenPng(*page, "product_screens", "product_import_export");
        // The page is opened 900 pixels wide, so it is the column's limit of 720 that holds the
        // box back, not the window.
        EXPECT_LE(page->findChild<QPlainTextEdit*>()->width(), 720) << "the form keeps a readable width";
    }
}

}  // namespace
}  // namespace morvane

// The receipt PDF read back with poppler's pdftotext: what each kind of bill shows, a long bill
// going on over several pages, the file names, the picture, and the JPEG size ladder.
#include "core/printer/share/receipt_share_helper.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/business/business_profile_settings.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "tests/support/fake_file_export.h"
#include "tests/support/fake_clock.h"
#include "tests/support/pdf_reading.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

using test::pdfText;

// Blanks collapsed, so columns laid out by -layout read as one line of words.
QString squeezed(QString text) {
    // Line breaks and form feeds are left alone, so an expected phrase is found only if its words
    // stand on one printed line.
    static const QRegularExpression kBlanks(QStringLiteral("[ \\t]+"));
    return text.replace(kBlanks, QStringLiteral(" "));
}

Bill bill(int lines = 2) {
    Bill b;
    b.id = "b1";
    // The slashes are there on purpose: the page must print them as they are, while the file name
    // must turn them into "_".
    b.billNo = "INV/2024/15";
    // Made as local time, so the conversion to local time in buildArgs leaves it at 14:45 in
    // whatever time zone the test runs.
    b.createdAt = QDateTime(QDate(2026, 3, 5), QTime(14, 45));
    for (int i = 1; i <= lines; ++i)
        b.items.append(BillLineItem{.name = QStringLiteral("Item %1").arg(i), .price = 10, .quantity = 1, .unit = "pcs"});
    b.subtotal = b.total = b.cashAmount = 10.0 * lines;
    b.customerName = "Asha";
    return b;
}

// Runs the helper on real settings kept in a temporary database, with only the clock and the save
// dialog faked. GoogleTest builds a new fixture for each test, so flags, files and answers set in
// one do not reach the next.
class ReceiptShareHelperTest : public ::testing::Test {
protected:
    // Laying out a receipt uses fonts, which need a running QGuiApplication.
    ReceiptShareHelperTest() { test::needApplication(); }

    // Runs the task to its end and gives the path of the PDF. The default shop has a UPI id, so
    // its receipts carry the UPI code unless the bill rules it out.
    QString pdf(const Bill& b, const Shop& s = Shop{.name = "Ganesh Stores", .upiId = "ganesh@upi"}) {
        return test::finish(helper.generateReceiptPdf(b, s));
    }
    // Must come before the PDF is made, as buildArgs reads the flags at that moment.
    void setDining() { profile.setFlags({.tables = true, .kot = true}); }

    // Members are built in this order and lean on those above them: the settings on the database,
    // the profile on the settings and the clock, the helper on the profile, the files and the
    // folder. Moving one up would hand out something not yet built.
    test::TempShopDatabase database;
    test::FakeClock clock;
    RestaurantModeSettings restaurantMode{database.settings()};
    BusinessProfileSettings profile{database.settings(), restaurantMode, clock};
    QTemporaryDir folder;
    test::FakeFileExport files;
    // "outgoing" does not exist yet, so the helper has to make it. "Receipts" will lie beside it,
    // which lets a test tell the working files from the kept copies.
    ReceiptShareHelper helper{{.profile = profile,
                               .files = files,
                               .temporaryFolder = folder.filePath("outgoing"),
                               .documentsFolder = folder.path()}};
};

// The permission bits of a file or folder, as `ls -l` shows them.
int modeOf(const QString& path) {
    struct stat info {};
    // The mask drops the file type and keeps the permission bits. A path that cannot be read gives
    // -1, which matches no expected mode.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

TEST_F(ReceiptShareHelperTest, APaidShopCounterReceiptReadsBack) {
    const QString path = pdf(bill());
    EXPECT_EQ(QFileInfo(path).fileName(), "Receipt_INV_2024_15.pdf");
    const QString text = squeezed(pdfText(path));
    // No UPI share is set on this bill, so the code asks for the whole total of 20.00. The strings
    // are read as UTF-8 because of the "·" in one of them.
    for (const char* expected : {"GANESH STORES", "Bill No INV/2024/15", "Date 05 Mar 2026, 02:45 PM", "Customer Asha",
                                 "Status PAID", "Item 1", "Items: 2 Qty: 2", "TOTAL Rs. 20.00", "Scan UPI · Rs. 20.00",
                                 "ganesh@upi", "Amount: Rs. 20.00", "Powered by Morvane POS"}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << text.toStdString();
    }
    EXPECT_FALSE(text.contains("Token"));
}

TEST_F(ReceiptShareHelperTest, EachBillShowsItsOwnRows) {
    struct Case {
        const char* name;
        std::function<void(Bill&)> change;
        QStringList shown;
        QStringList hidden;
    };
    // Each case names one change to a fresh two-line bill, then what the text must and must not
    // contain. "PAID" is also part of "UNPAID", so hiding it rules out both words. In the case
    // paid partly by UPI the code asks for 250.00 while the amount below stays at the full 400.00.
    // In the split, change is counted against the cash share alone: 500 − 250 = 250.
    const Case cases[] = {
        {"voided", [](Bill& b) { b.isVoided = true; }, {"VOIDED"}, {"Scan UPI"}},
        {"part paid by UPI", [](Bill& b) { b.total = 400; b.upiAmount = 250; }, {"Scan UPI · Rs. 250.00", "Amount: Rs. 400.00"}, {}},
        {"with a due", [](Bill& b) { b.dueAmount = 120; }, {"Status Due Rs. 120.00"}, {"PAID"}},
        {"unpaid", [](Bill& b) { b.isPaid = false; }, {"Status UNPAID"}, {}},
        {"with a token", [](Bill& b) { b.tokenNo = "17"; }, {"Token 17"}, {}},
        {"GST within the state",
         [](Bill& b) { b.gstPercent = 5, b.gstAmount = 0.96, b.cgstAmount = b.sgstAmount = 0.48; },
         {"CGST (2.5%) Rs. 0.48", "SGST (2.5%) Rs. 0.48"},
         {"GST Rs."}},
        {"GST across states", [](Bill& b) { b.gstPercent = 5, b.gstAmount = b.igstAmount = 0.96, b.isInterstate = true; },
         {"IGST (5%) Rs. 0.96"},
         {"CGST", "GST Rs."}},
        {"no GST", [](Bill&) {}, {}, {"GST"}},
        // ₹20.00 paid with a ₹2,000 note: ₹1,980.00 back, the amounts grouped as India writes them.
        {"cash with change", [](Bill& b) { b.cashReceived = 2000; },
         {"CASH Rs. 20.00", "Cash received Rs. 2,000.00", "Change to return Rs. 1,980.00"}, {}},
        {"cash handed over exactly", [](Bill& b) { b.cashReceived = 20; }, {"CASH Rs. 20.00"}, {"Cash received", "Change"}},
        {"a split with change from its cash",
         [](Bill& b) { b.total = 1250; b.upiAmount = 1000; b.cashAmount = 250; b.cashReceived = 500; },
         {"CASH Rs. 250.00", "UPI Rs. 1,000.00", "Cash received Rs. 500.00", "Change to return Rs. 250.00"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that one change does not carry over into the next.
        Bill b = bill();
        c.change(b);
        const QString text = squeezed(pdfText(pdf(b)));
        for (const QString& shown : c.shown) EXPECT_TRUE(text.contains(shown)) << shown.toStdString();
        for (const QString& hidden : c.hidden) EXPECT_FALSE(text.contains(hidden)) << hidden.toStdString();
    }
}

TEST_F(ReceiptShareHelperTest, TheDiningLayoutShowsItsSubTotalTaxesAndDiscount) {
    setDining();
    // Three items of one piece at 10.00 give the row "Sub Total 3.0 30.00": first the summed
    // quantity, then the amount. The tax is 18% of 30.00, which is 5.40.
    Bill b = bill(3);
    b.gstPercent = 18;
    b.gstAmount = 5.4;
    b.discountType = DiscountType::flat;
    b.discountAmount = 2;
    const QString text = squeezed(pdfText(pdf(b)));
    EXPECT_TRUE(text.contains("Sub Total 3.0 30.00")) << text.toStdString();
    EXPECT_TRUE(text.contains("GST (18%) Rs. 5.40"));
    EXPECT_TRUE(text.contains("Discount Amt Rs. -2.00"));
    EXPECT_TRUE(text.contains("GRAND TOTAL"));

    // 30.00 + 5.40 − 2.00 = 33.40, paid with ₹100: ₹66.60 back.
    b.total = b.cashAmount = 33.4;
    b.cashReceived = 100;
    // The bill number is the same, so this PDF replaces the first one; the first one's text was
    // already read into memory.
    const QString paid = squeezed(pdfText(pdf(b)));
    EXPECT_TRUE(paid.contains("Cash received Rs. 100.00")) << paid.toStdString();
    EXPECT_TRUE(paid.contains("Change to return Rs. 66.60"));
}

TEST_F(ReceiptShareHelperTest, ALineSavedWithoutItsVariantAndUnitTakesThemFromTheCatalogue) {
    // A helper of its own, because the catalogue is handed over when a helper is made and the
    // fixture's has none.
    ReceiptShareHelper withCatalogue{{.profile = profile,
                                      .files = files,
                                      .catalog = {.variant = [](const QString&) { return QStringLiteral("Large"); },
                                                  .unit = [](const QString&) { return QStringLiteral("kg"); }},
                                      .temporaryFolder = folder.path(),
                                      .documentsFolder = folder.path()}};
    Bill b = bill(1);
    b.items[0].productId = "p1";
    // bill() sets "pcs", which has to go before the unit can come from the catalogue.
    b.items[0].unit.clear();
    b.items[0].quantity = 1.5;
    const QString text = squeezed(pdfText(test::finish(withCatalogue.generateReceiptPdf(b, {}))));
    EXPECT_TRUE(text.contains("Item 1 · Large")) << text.toStdString();
    EXPECT_TRUE(text.contains("1.5 kg"));
}

TEST_F(ReceiptShareHelperTest, ALongBillGoesOnOverFurtherPagesWithEveryLine) {
    const QString text = pdfText(pdf(bill(120)));
    EXPECT_GE(text.count(QLatin1Char('\f')), 3);  // pdftotext ends every page with a form feed
    // The blank after the number matters: without it "Item 1" would also be found in "Item 12",
    // and a lost line could go unnoticed.
    for (int i = 1; i <= 120; ++i) EXPECT_TRUE(text.contains(QStringLiteral("Item %1 ").arg(i))) << i;
    EXPECT_TRUE(squeezed(text).contains("TOTAL Rs. 1,200.00"));
}

TEST_F(ReceiptShareHelperTest, ThePictureStacksEveryPage) {
    const QString path = test::finish(helper.generateReceiptImage(bill(120), Shop{.name = "Ganesh"}));
    EXPECT_EQ(QFileInfo(path).fileName(), "Receipt_INV_2024_15.jpg");
    const QSize size = QImageReader(path).size();
    // A4 is about 8.27 inches wide, which at 120 dots per inch makes 992 pixels. Finding that
    // width also shows that the size limit did not shrink the picture.
    EXPECT_EQ(size.width(), 992);
    // Two pages with one gap come to exactly 2822 pixels, so anything taller needs a third page.
    EXPECT_GT(size.height(), 2 * 1403 + 16);
}

TEST_F(ReceiptShareHelperTest, ADownloadLandsInTheReceiptsFolder) {
    const QString copy = test::finish(helper.downloadReceiptPdf(bill(), {}));
    // The PDF made on the way has the same file name in "outgoing", so the whole path is compared
    // to show that the kept copy is the one returned.
    EXPECT_EQ(copy, folder.filePath("Receipts/Receipt_INV_2024_15.pdf"));
    EXPECT_TRUE(QFileInfo::exists(copy));
}

// A receipt holds the customer's name and mobile. It was left in /tmp for good, readable by every
// user of the machine, and so was the copy in "Receipts", in a folder anyone could list.
TEST_F(ReceiptShareHelperTest, ReceiptFilesAreTheUsersAloneAndNothingHandedOverIsLeftBehind) {
    // The folder is there beforehand with open permissions, so the test covers narrowing an
    // existing folder as well as making a new one.
    ASSERT_TRUE(QDir().mkpath(folder.filePath("Receipts")));
    // Qt writes permissions as four hex digits for owner, user, group and others, so 0x7755 is
    // 0755 on disk.
    ASSERT_TRUE(QFile::setPermissions(folder.filePath("Receipts"), QFileDevice::Permissions(0x7755)));
    const QString copy = test::finish(helper.downloadReceiptPdf(bill(), {}));
    files.answer = folder.filePath("picked.pdf");
    const QString saved = test::finish(helper.saveReceiptAs(nullptr, bill(), {}));
    const QString picture = test::finish(helper.generateReceiptImage(bill(), {}));
    const struct {
        const char* name;
        QString path;
        int mode;
    } kept[] = {
        {"the downloaded copy", copy, 0600},
        {"the Receipts folder", folder.filePath("Receipts"), 0700},
        {"the copy saved where the user picked", saved, 0600},
        {"the picture, which its sender removes", picture, 0600},
        {"the folder the files are made in", folder.filePath("outgoing"), 0700},
    };
    for (const auto& k : kept) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(modeOf(k.path), k.mode);
    }
    // Both PDFs passed through this folder and must be gone. The picture stays, since
    // generateReceiptImage returns its path for the caller to use.
    EXPECT_EQ(QDir(folder.filePath("outgoing")).entryList(QDir::Files), QStringList{QFileInfo(picture).fileName()});
}

TEST_F(ReceiptShareHelperTest, TheJpegLadderShrinksOnlyWhileThePictureIsWide) {
    // Neighbouring pixels differ sharply, which JPEG compresses poorly, so the picture stays far
    // above a limit of 100 bytes at every step.
    QImage noise(1000, 400, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
    // A limit nothing meets: shrunk to 800, then to 640, and kept there over the limit.
    const QByteArray kept = ReceiptShareHelper::jpegUnderLimit(noise, 100);
    EXPECT_GT(kept.size(), 100);
    // 1000 * 0.8 = 800 and 800 * 0.8 = 640. As 640 is not above 700, only the quality is lowered
    // from there on.
    EXPECT_EQ(QImage::fromData(kept).width(), 640);
    // Uncompressed, the picture takes 1000 * 400 * 4 = 1.6 million bytes, well under the 4 MiB
    // limit, so the first try is expected to pass at full width.
    const QByteArray easy = ReceiptShareHelper::jpegUnderLimit(noise, ReceiptShareHelper::kImageLimit);
    EXPECT_EQ(QImage::fromData(easy).width(), 1000);
}

TEST_F(ReceiptShareHelperTest, SaveAsCopiesThePdfWhereTheUserPicksAndOpenFolderShowsTheReceiptsFolder) {
    // An empty answer from the fake dialog stands for a user who cancels.
    files.answer.clear();
    EXPECT_TRUE(test::finish(helper.saveReceiptAs(nullptr, bill(), Shop{.name = "Ganesh Stores"})).isEmpty())
        << "cancelled";
    files.answer = folder.filePath("picked.pdf");
    EXPECT_EQ(test::finish(helper.saveReceiptAs(nullptr, bill(), Shop{.name = "Ganesh Stores"})), files.answer);
    // The returned path alone would not show that anything was written, so the size is checked
    // too.
    EXPECT_TRUE(QFile(files.answer).size() > 0);
    // The dialog is offered the "Receipts" folder and the usual file name, even though the user
    // then picks another place.
    EXPECT_TRUE(files.suggestions.last().endsWith("/Receipts/Receipt_INV_2024_15.pdf")) << files.suggestions.last().toStdString();
    EXPECT_TRUE(helper.openReceiptsFolder());
    EXPECT_EQ(files.openedFolders, QStringList{folder.filePath("Receipts")});
}

}  // namespace
}  // namespace morvane

// The printed menu sheet read back with poppler: one A5 page that carries the shop's Devanagari
// name and the link as text and a QR code that reads back as the link, whether made as a PDF or
// printed on paper of another size; and no sheet without its fonts.
#include "features/settings/data/digital_menu_sheet.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/camera/barcode_image_decoder.h"
#include "tests/support/pdf_reading.h"

namespace morvane {
namespace {

const DigitalMenuSheet kSheet{.shopName = QStringLiteral("गणेश भोजनालय"),
                              .scanLine = QStringLiteral("Scan to view the menu"),
                              .url = QStringLiteral("https://menu.morvane.in/menu/ganesh-bhojanalay"),
                              .fontFiles = digitalMenuSheetFonts()};

QStringList codesIn(const QImage& picture) {
    QStringList codes;
    for (const DetectedBarcode& code : decodeBarcodes(picture)) codes << code.text.value_or(QString());
    return codes;
}

QString squeezed(QString text) {
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    return text.replace(kBlanks, QStringLiteral(" ")).trimmed();
}

class DigitalMenuSheetTest : public ::testing::Test {
protected:
    // The sheet as a person finds it in the file: its pages, its text, its QR code.
    void expectOneA5SheetOf(const QString& path, const DigitalMenuSheet& sheet) {
        const QString info = test::pdfInfo(path);
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+[\\d.]+ x [\\d.]+ pts \\(A5\\)"))))
            << info.toStdString();
        const QString text = squeezed(test::pdfText(path));
        EXPECT_TRUE(text.contains(sheet.shopName)) << text.toStdString();
        EXPECT_TRUE(text.contains(sheet.scanLine)) << text.toStdString();
        EXPECT_TRUE(text.contains(sheet.url)) << text.toStdString();
        EXPECT_EQ(codesIn(test::pdfPagePicture(path, 1, 150)), QStringList{sheet.url});
    }

    QTemporaryDir folder;
};

TEST_F(DigitalMenuSheetTest, ThePdfIsOneA5PageWithTheNameTheLinkAndItsCode) {
    const std::optional<QByteArray> pdf = digitalMenuSheetPdf(kSheet);
    ASSERT_TRUE(pdf);
    const QString path = folder.filePath(QStringLiteral("digital_menu_sheet.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*pdf);
    file.close();
    expectOneA5SheetOf(path, kSheet);
    // For a person to look at, beside the test program.
    test::pdfPagePicture(path, 1, 110).save(QCoreApplication::applicationDirPath() +
                                            QStringLiteral("/digital_menu_sheet.png"));
}

TEST_F(DigitalMenuSheetTest, APrinterSetToOtherPaperStillGetsTheA5Sheet) {
    // What the print dialog hands back when the user leaves its A4 or picks Letter.
    for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
        SCOPED_TRACE(QPageSize::name(paper).toStdString());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = folder.filePath(QPageSize::key(paper) + QStringLiteral(".pdf"));
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(paper));
        ASSERT_TRUE(printDigitalMenuSheet(printer, kSheet));
        expectOneA5SheetOf(path, kSheet);
    }
}

TEST_F(DigitalMenuSheetTest, NoSheetWithoutItsFontsOrALinkToEncode) {
    DigitalMenuSheet missingFont = kSheet;
    missingFont.fontFiles = {folder.filePath(QStringLiteral("NotoSansDevanagari-Regular.ttf"))};
    EXPECT_FALSE(digitalMenuSheetPdf(missingFont));
    DigitalMenuSheet noLink = kSheet;
    noLink.url = QStringLiteral("  ");
    EXPECT_FALSE(digitalMenuSheetPdf(noLink));
}

}  // namespace
}  // namespace morvane

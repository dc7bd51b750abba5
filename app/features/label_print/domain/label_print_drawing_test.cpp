// A saved label reaches the print service's bytes through the one label painter, and every code on
// it reads back from those bytes.
#include "features/label_print/domain/label_print_drawing.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>

#include "core/camera/barcode_image_decoder.h"
#include "core/printer/label/label_canvas_painter.h"
#include "core/printer/label/label_symbols.h"
#include "tests/support/fake_clock.h"

namespace morvane {
namespace {

TEST(LabelPrintDrawing, ASavedLabelPacksToPagesOfItsSize) {
    LabelPrintTemplate label = LabelPrintTemplate::fromProduct(
        {.id = "p1", .name = "Poha", .barcode = "8901030865275", .price = 45}, test::FakeClock());
    label.layout = label.layout.resized(38, 25);
    const TorvellLabelPages pages =
        TorvellLabelJob::build(label.gapPaper, labelDrawingOf(label, QDateTime(QDate(2026, 3, 5), QTime(9, 0))));
    // 38 mm: 304 dots, 38 bytes a row; 25 mm: 200 rows.
    EXPECT_TRUE(pages.pageBytes.startsWith(QByteArray::fromHex("1d763000" "2600" "c800")));
    EXPECT_EQ(pages.pageBytes.size(), 8 + 38 * 200 + 2);
    // Dark dots were drawn: the name, the bars and the price.
    const QByteArray raster = pages.pageBytes.mid(8, 38 * 200);
    EXPECT_GT(raster.count('\0'), 0);
    EXPECT_LT(raster.count('\0'), raster.size() - 200);

    label.layout = label.layout.resized(100, 25);
    EXPECT_TRUE(TorvellLabelJob::build(label.gapPaper, labelDrawingOf(label, {})).pageBytes.isEmpty());
}

// The page's dots as the printer lays them down: one pixel a dot, black where a bit is set.
QImage printedDots(const QByteArray& pageBytes) {
    const int bytesPerRow = static_cast<unsigned char>(pageBytes[4]) | static_cast<unsigned char>(pageBytes[5]) << 8;
    const int rows = static_cast<unsigned char>(pageBytes[6]) | static_cast<unsigned char>(pageBytes[7]) << 8;
    QImage dots(bytesPerRow * 8, rows, QImage::Format_Grayscale8);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < bytesPerRow * 8; ++x) {
            const auto byte = static_cast<unsigned char>(pageBytes[8 + y * bytesPerRow + x / 8]);
            dots.scanLine(y)[x] = (byte >> (7 - x % 8)) & 1 ? 0 : 255;
        }
    return dots;
}

// The widths, in dots, of the runs of dark and light in one row of dots, from the first dark dot
// to the last.
std::vector<int> runsOf(const QImage& dots, int row) {
    std::vector<int> runs;
    const uchar* line = dots.constScanLine(row);
    int x = 0;
    while (x < dots.width() && line[x] != 0) ++x;
    int last = dots.width() - 1;
    while (last >= x && line[last] != 0) --last;
    while (x <= last) {
        const uchar colour = line[x];
        int run = 0;
        while (x <= last && line[x] == colour) ++x, ++run;
        runs.push_back(run);
    }
    return runs;
}

// A built-in design at 50 by 25 mm that prints `code` as `kind`, the other code kind hidden.
LabelPrintTemplate designWith(LabelTemplateId design, LabelFieldKind kind, const QString& code) {
    LabelPrintTemplate label{.id = "label-1", .name = "Shelf"};
    label.layout = LabelLayout::templateAt(design).resized(50, 25);
    for (LabelField& field : label.layout.fields) {
        if (field.kind != LabelFieldKind::qr && field.kind != LabelFieldKind::barcode) continue;
        field.visible = field.kind == kind;
        if (field.visible) field.content = code;
    }
    return label;
}

// What a reader makes of the label's dots.
QStringList readBack(const LabelPrintTemplate& label) {
    const TorvellLabelPages pages = TorvellLabelJob::build(label.gapPaper, labelDrawingOf(label, {}));
    if (pages.pageBytes.isEmpty()) return {};
    QStringList read;
    for (const DetectedBarcode& found : decodeBarcodes(printedDots(pages.pageBytes))) read << found.text.value_or(QString());
    return read;
}

// A 50 by 25 mm label's Code 128 came out at about 1.9 dots a module with every bar thinned to
// three quarters, so its modules were 1, 2 or 3 dots and no reader decoded it.
TEST(LabelPrintDrawing, EveryCodeOnAPrintedLabelReadsBackFromItsDots) {
    const QString code128 = QStringLiteral("PG100-26");
    const QString ean13 = QStringLiteral("8901030865275");
    struct Case {
        const char* name;
        LabelPrintTemplate label;
        QString code;
    };
    const test::FakeClock clock;
    const Case cases[] = {
        {"an item's own label, Code 128",
         LabelPrintTemplate::fromProduct({.id = "p1", .name = "Parle-G 100g", .barcode = code128, .price = 10}, clock),
         code128},
        {"an item's own label, EAN-13",
         LabelPrintTemplate::fromProduct(
             {.id = "p2", .name = "Poha 500 g", .barcode = ean13, .barcodeType = "ean13", .price = 45}, clock),
         ean13},
        {"Code 128 under the name", designWith(LabelTemplateId::stacked, LabelFieldKind::barcode, code128), code128},
        {"EAN-13 beside the name", designWith(LabelTemplateId::barcodeLeft, LabelFieldKind::barcode, ean13), ean13},
        {"QR beside the name", designWith(LabelTemplateId::qrLeft, LabelFieldKind::qr, code128), code128},
        {"QR under the name", designWith(LabelTemplateId::stacked, LabelFieldKind::qr, ean13), ean13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList read = readBack(c.label);
        EXPECT_TRUE(read.contains(c.code)) << read.join(u',').toStdString();
    }
}

// Whole dots a module: each bar and gap of a linear code is its symbol's modules times one whole
// number of dots.
TEST(LabelPrintDrawing, TheBarsOfALinearCodeAreWholeModulesOfWholeDots) {
    const QString code = QStringLiteral("PG100-26");
    const LabelPrintTemplate label = LabelPrintTemplate::fromProduct(
        {.id = "p1", .name = "Parle-G 100g", .barcode = code, .price = 10}, test::FakeClock());
    const auto bars = std::find_if(label.layout.fields.begin(), label.layout.fields.end(),
                                   [](const LabelField& field) { return field.kind == LabelFieldKind::barcode; });
    ASSERT_NE(bars, label.layout.fields.end());
    const std::optional<ModuleRows> symbol = LabelSymbols::code128(code);
    ASSERT_TRUE(symbol);
    const std::vector<bool>& dark = symbol->dark.front();
    const auto first = std::find(dark.begin(), dark.end(), true);
    const auto last = std::find(dark.rbegin(), dark.rend(), true).base();
    std::vector<int> modules;
    for (auto m = first; m != last; ++m) {
        if (m != first && *m == *(m - 1)) ++modules.back();
        else modules.push_back(1);
    }
    const QImage dots = printedDots(TorvellLabelJob::build(label.gapPaper, labelDrawingOf(label, {})).pageBytes);
    const int row = static_cast<int>((bars->yMm + bars->hMm / 3) * LabelCanvasPainter::kDotsPerMm);
    const std::vector<int> runs = runsOf(dots, row);
    ASSERT_EQ(runs.size(), modules.size());
    const int perModule = runs.front() / modules.front();
    EXPECT_GE(perModule, 1);
    for (std::size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i], modules[i] * perModule) << "run " << i << " of " << modules[i] << " modules";
}

}  // namespace
}  // namespace morvane

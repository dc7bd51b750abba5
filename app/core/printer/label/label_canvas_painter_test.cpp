// The label painter drawn into images and read back the way a scanner reads paper: codes decode
// to their data, QR modules are whole printer dots, turned fields lie where they should. No
// golden pixels.
#include "core/printer/label/label_canvas_painter.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "core/camera/barcode_image_decoder.h"
#include "core/printer/label/label_field_text.h"
#include "core/utils/qr_module_fit.h"

namespace morvane {
namespace {

// Pinned so that the {date} token has one right answer: under dd-MM-yyyy it reads 05-03-2026. Day
// and month differ, so swapping them would fail the test.
const QDateTime kNow(QDate(2026, 3, 5), QTime(10, 30));

// The height follows the layout's proportions, so one scale holds on both axes: 50 by 25 mm at 800
// px wide gives 400 px high, 16 px a millimetre. The image is not filled here, so the tests that
// look for ink rely on paint() laying down the white.
QImage render(const LabelLayout& layout, const Product& product, int widthPx) {
    const int heightPx = static_cast<int>(std::lround(widthPx * layout.heightMm / layout.widthMm));
    QImage image(widthPx, heightPx, QImage::Format_RGB32);
    QPainter painter(&image);
    LabelCanvasPainter(layout, product, false, {}, kNow).paint(painter, image.size());
    return image;
}

LabelLayout oneField(const LabelField& field, double widthMm = 50, double heightMm = 25) {
    return {.templateId = LabelTemplateId::custom, .widthMm = widthMm, .heightMm = heightMm, .fields = {field}};
}

// A symbol that is detected but yields no text is left out, so an empty list means nothing
// readable. Comparing with a one-item list therefore also fails on a second, stray code.
QStringList decoded(const QImage& image) {
    QStringList texts;
    for (const DetectedBarcode& code : decodeBarcodes(image))
        if (code.text) texts << *code.text;
    return texts;
}

// The smallest rectangle holding every dark pixel; null for a white image.
QRect inked(const QImage& image) {
    // Uniting a null rectangle with another gives that other, so the first dark pixel sets the box
    // and later ones only widen it.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
}

TEST(LabelCanvasPainter, CodesDecodeToTheirData) {
    struct Case {
        const char* name;
        LabelField field;
        Product product;
        QString expected;
    };
    const Product product{.id = "p-7", .name = "Atta", .barcode = "8901030865275"};
    // No case but the last names a symbology, so the type comes from the field's kind or the
    // product. The three QR cases walk down the data order of labelCodeFor: content, then barcode,
    // then id, with no SKU set to come before the id.
    const Case cases[] = {
        {"qr from its content", {.kind = LabelFieldKind::qr, .xMm = 5, .yMm = 2, .wMm = 20, .hMm = 20, .content = "upi://pay?pa=shop@upi"},
         product, "upi://pay?pa=shop@upi"},
        {"qr from the product's barcode", {.kind = LabelFieldKind::qr, .xMm = 5, .yMm = 2, .wMm = 20, .hMm = 20}, product,
         "8901030865275"},
        {"qr from the product's id", {.kind = LabelFieldKind::qr, .xMm = 5, .yMm = 2, .wMm = 20, .hMm = 20},
         Product{.id = "p-7"}, "p-7"},
        {"ean-13 resolved from the product", {.kind = LabelFieldKind::barcode, .xMm = 2, .yMm = 2, .wMm = 46, .hMm = 20, .showCodeText = true},
         product, "8901030865275"},
        {"code 128 switching sets", {.kind = LabelFieldKind::barcode, .xMm = 2, .yMm = 2, .wMm = 46, .hMm = 20, .content = "AB-12345678x", .symbology = "code128"},
         product, "AB-12345678x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decoded(render(oneField(c.field), c.product, 800)), QStringList{c.expected});
    }
}

TEST(LabelCanvasPainter, QrModulesAreWholePrinterDots) {
    // A 10 mm field on the 203 dpi bitmap: an 80-dot budget; short data fits at level Q with a
    // quiet zone.
    const QrModuleFit fit = QrModuleFit::choose("SKU-1", 80);
    // The level and quiet zone are checked first because the pixel checks below take their module
    // count from this same fit.
    EXPECT_EQ(fit.level, QrLevel::quartile);
    EXPECT_GT(fit.quietZone, 0);
    EXPECT_TRUE(fit.fits(80));

    const LabelField qr{.kind = LabelFieldKind::qr, .xMm = 1, .yMm = 1, .wMm = 10, .hMm = 10, .content = "SKU-1"};
    const LabelLayout layout = oneField(qr, 12, 12);
    // 12 mm at 203 dpi is 95.9 dots, rounded to 96, so one image pixel stands for one printer dot.
    // The 10 mm field is 79.9 dots, which is the 80-dot budget given to choose() above.
    const int widthPx = static_cast<int>(std::lround(12 * LabelCanvasPainter::kDotsPerMm));
    const QImage image = render(layout, {}, widthPx);
    const QRect ink = inked(image);
    ASSERT_FALSE(ink.isNull());
    // The finder patterns put dark modules in three corners of the symbol, so the ink spans it
    // whole: a whole number of dots a module.
    const int k = ink.width() / fit.modules;
    // The division rounds down, so k alone proves nothing: the two equalities after it catch a
    // symbol whose side is not an exact multiple of its modules. At 21 modules, the smallest QR
    // symbol, three dots each take 63 of the 80 dots.
    ASSERT_GE(k, 3);
    ASSERT_EQ(fit.modules * k, ink.width());
    ASSERT_EQ(fit.modules * k, ink.height());
    // Each module cell is dark all over or white all over: no dot is shaved off its edges.
    for (int r = 0; r < fit.modules; ++r)
        for (int c = 0; c < fit.modules; ++c) {
            // The top-left dot of a cell sets the colour that the cell's other dots must share.
            const QPoint cell = ink.topLeft() + QPoint(c * k, r * k);
            const bool dark = qGray(image.pixel(cell)) < 128;
            for (int dy = 0; dy < k; ++dy)
                for (int dx = 0; dx < k; ++dx)
                    ASSERT_EQ(qGray(image.pixel(cell + QPoint(dx, dy))) < 128, dark) << r << "," << c;
        }
}

TEST(LabelCanvasPainter, DataTooLongForTheRoomDrawsNoSymbol) {
    // 400 lowercase letters need at least a version 13 symbol, 69 modules a side even at the
    // lowest correction level, while 8 mm is about 64 dots. Not even one dot a module fits.
    const LabelField qr{.kind = LabelFieldKind::qr, .xMm = 1, .yMm = 1, .wMm = 8, .hMm = 8, .content = QString(400, 'x')};
    EXPECT_TRUE(inked(render(oneField(qr, 10, 10), {}, 80)).isNull());
}

TEST(LabelCanvasPainter, AWrongEan13DrawsItsMessageInsteadOfBars) {
    // Only the check digit is wrong. The digits in odd places add up to 16 and those in even
    // places to 33, so 16 + 3 × 33 = 115 and the check digit has to be 5, not 8.
    const LabelField wrong{.kind = LabelFieldKind::barcode, .xMm = 2, .yMm = 2, .wMm = 46, .hMm = 20,
                           .content = "8901030865278", .symbology = "ean13"};
    const QImage image = render(oneField(wrong), {}, 800);
    // No code but some ink means the message was drawn. The corrected copy below differs in its
    // last digit alone, so the check digit is what decides between message and bars.
    EXPECT_TRUE(decoded(image).isEmpty());
    EXPECT_FALSE(inked(image).isNull());
    LabelField right = wrong;
    right.content = "8901030865275";
    EXPECT_EQ(decoded(render(oneField(right), {}, 800)), QStringList{"8901030865275"});
}

TEST(LabelCanvasPainter, FieldsTurnAboutTheirTopLeftCorner) {
    const LabelField rule{.kind = LabelFieldKind::line, .xMm = 20, .yMm = 5, .wMm = 15, .hMm = 2};
    const QImage flat = render(oneField(rule), {}, 500);  // 10 px a millimetre
    EXPECT_EQ(inked(flat), QRect(200, 50, 150, 20));
    LabelField turned = rule;
    turned.rotation = 90;
    // Turned clockwise about (200, 50), the 150 px width runs down and the 20 px height runs left,
    // to cover x 180 to 200 and y 50 to 200. QRect::right() is the last pixel inside, so the bound
    // of 200 leaves one pixel of slack.
    const QRect ink = inked(render(oneField(turned), {}, 500));
    EXPECT_LE(ink.right(), 200);
    EXPECT_EQ(ink.top(), 50);
    EXPECT_EQ(ink.height(), 150);

    // A line field fills its box, so one taller than wide is a vertical rule without any rotation:
    // 0.8 by 20 mm becomes 8 by 200 px.
    const LabelField upright{.kind = LabelFieldKind::line, .xMm = 10, .yMm = 2, .wMm = 0.8, .hMm = 20};
    EXPECT_EQ(inked(render(oneField(upright), {}, 500)), QRect(100, 20, 8, 200));
}

TEST(LabelFieldText, TextKindsShowTheProductAndTheirTokens) {
    const Product shirt{.id = "p1",
                        .name = " Kurta ",
                        .sku = "ST-9",
                        .price = 49.5,
                        .mrp = 60,
                        .brand = "Fab",
                        .attributesJson = R"({"size":"XL","colour":"Blue"})"};
    struct Case {
        LabelField field;
        Product product;
        QString text;
    };
    const LabelPageSettings page{.dateFormat = "dd-MM-yyyy"};
    // An empty Product shows what each kind does without data: a name falls back to a word, while
    // an SKU or a caption vanishes. "Item" and "SKU" go through t(), so these cases need a
    // language that leaves them in English.
    const Case cases[] = {
        {{.kind = LabelFieldKind::price}, shirt, "₹49.50"},
        {{.kind = LabelFieldKind::name}, shirt, "Kurta"},
        {{.kind = LabelFieldKind::name}, Product{}, "Item"},
        {{.kind = LabelFieldKind::sku}, shirt, "SKU ST-9"},
        {{.kind = LabelFieldKind::sku}, Product{}, ""},
        {{.kind = LabelFieldKind::code}, Product{.id = "p9"}, "p9"},
        {{.kind = LabelFieldKind::text}, shirt, "Text"},
        {{.kind = LabelFieldKind::text, .content = "Size: M"}, shirt, "Size: XL"},
        {{.kind = LabelFieldKind::text, .content = "size : M"}, Product{}, ""},
        {{.kind = LabelFieldKind::text, .content = "COLOR: red"}, shirt, "Colour: Blue"},
        {{.kind = LabelFieldKind::text, .content = "Style number: 1"}, shirt, "Style number: ST-9"},
        {{.kind = LabelFieldKind::text, .content = "{brand} {size} MRP {mrp} on {date}"}, shirt,
         "Fab XL MRP 60.00 on 05-03-2026"},
        {{.kind = LabelFieldKind::text, .content = "MRP {mrp}"}, Product{}, "MRP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.content.toStdString() + " / " + labelFieldKindName(c.field.kind).toStdString());
        EXPECT_EQ(labelFieldText(c.field, c.product, page, kNow), c.text);
    }
}

TEST(LabelFieldText, TheCodeTypeComesFromTheFieldThenTheProduct) {
    struct Case {
        LabelField field;
        Product product;
        ProductBarcodeType type;
        QString data;
    };
    const Product ean{.id = "p1", .barcode = "8901030865275", .sku = "S1"};
    // The cases pin the precedence: a named symbology beats the field's kind, a QR field stays QR
    // even for an EAN-13 product, and a barcode field follows the product, even to QR. The
    // 21-character SKU is one over the limit for linear codes, and the id does not stand in for
    // it.
    const Case cases[] = {
        {{.kind = LabelFieldKind::qr}, ean, ProductBarcodeType::qr, "8901030865275"},
        {{.kind = LabelFieldKind::barcode}, ean, ProductBarcodeType::ean13, "8901030865275"},
        {{.kind = LabelFieldKind::qr, .symbology = "ean13"}, ean, ProductBarcodeType::ean13, "8901030865275"},
        {{.kind = LabelFieldKind::barcode}, Product{.id = "p1", .barcode = "ab", .barcodeType = "qr"},
         ProductBarcodeType::qr, "ab"},
        {{.kind = LabelFieldKind::barcode}, Product{.id = "p1", .sku = "S1"}, ProductBarcodeType::code128, "S1"},
        {{.kind = LabelFieldKind::barcode}, Product{.id = "p1", .sku = QString(21, 'x')}, ProductBarcodeType::code128, ""},
        {{.kind = LabelFieldKind::qr}, Product{.id = "p1"}, ProductBarcodeType::qr, "p1"},
        {{.kind = LabelFieldKind::barcode, .content = " 42 "}, Product{}, ProductBarcodeType::code128, "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        const LabelCode code = labelCodeFor(c.field, c.product);
        EXPECT_EQ(code.type, c.type);
        EXPECT_EQ(code.data, c.data);
    }
}

}  // namespace
}  // namespace morvane

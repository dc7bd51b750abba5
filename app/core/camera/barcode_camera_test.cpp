// The scanner's own rules: codes read out of a picture as the camera would see them, and which
// decoded frames reach a screen in each detection mode.
#include "core/camera/barcode_image_decoder.h"
#include "core/camera/barcode_report_gate.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace morvane {
namespace {

// A code drawn as it would appear held up to a camera: grey paper around it, a little turned.
QImage pictureOf(ZXing::BarcodeFormat format, const std::string& text, int width, int height, double turnDegrees) {
    // UTF-8 is set because the QR case holds Devanagari text, and the margin leaves blank paper
    // around the code for the reader to find its edges.
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(10).setEncoding(ZXing::CharacterSet::UTF8).encode(QString::fromStdString(text).toStdWString(), width, height);
    const ZXing::Matrix<std::uint8_t> pixels = ZXing::ToMatrix<std::uint8_t>(bits);
    QImage code(pixels.width(), pixels.height(), QImage::Format_Grayscale8);
    // Rows are reached through scanLine because QImage pads each to a multiple of four bytes, so
    // the pixels are not one unbroken block.
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) code.scanLine(y)[x] = pixels(x, y);
    // Twice the code's size leaves room for small turns and for 180 degrees. A 300 by 120 code
    // turned by 90 would not fit the 240 pixel height and would be cut.
    QImage frame(code.width() * 2, code.height() * 2, QImage::Format_RGB32);
    frame.fill(QColor(200, 200, 200));
    QPainter painter(&frame);
    // Moving the origin to the middle first makes the turn pivot there; a code 300 wide is then
    // drawn from -150 to 150.
    painter.translate(frame.width() / 2.0, frame.height() / 2.0);
    painter.rotate(turnDegrees);
    painter.drawImage(QPointF(-code.width() / 2.0, -code.height() / 2.0), code);
    return frame;
}

TEST(BarcodeImageDecoderTest, ReadsTheCodesShopsPrintFromACameraPicture) {
    struct Case {
        const char* name;
        ZXing::BarcodeFormat format;
        std::string text;
        int width, height;
        double turn;
    };
    // The EAN-13 text must end in its right check digit: the first twelve digits, weighted 1 and 3
    // in turn, sum to 63, and 7 brings that to 70.
    const Case cases[] = {
        {"EAN-13 on a packet", ZXing::BarcodeFormat::EAN13, "8901063010017", 300, 120, 0},
        {"Code 128 label, upside down", ZXing::BarcodeFormat::Code128, "SKU-CHAI-250", 360, 120, 180},
        {"QR with a Hindi name", ZXing::BarcodeFormat::QRCode, "चाय पत्ती 250g", 200, 200, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<DetectedBarcode> found = decodeBarcodes(pictureOf(c.format, c.text, c.width, c.height, c.turn));
        // Asserted, not expected, because front() below must not run on an empty list.
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.front().text, QString::fromStdString(c.text));
    }
}

TEST(BarcodeImageDecoderTest, APictureWithoutACodeGivesNothing) {
    QImage blank(320, 240, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(decodeBarcodes(blank).isEmpty());
    // A null image has no pixels to convert and leaves the decoder early, unlike the blank one,
    // which is really searched.
    EXPECT_TRUE(decodeBarcodes(QImage()).isEmpty());
}

TEST(BarcodeReportGateTest, NormalSpeedReportsAtMostEvery250Ms) {
    BarcodeReportGate gate(BarcodeDetection::normal);
    const QList<DetectedBarcode> tea{{QStringLiteral("890")}};
    EXPECT_TRUE(gate.admit(tea, 1000));
    // 1249 - 1000 is 249, one short of the gap. A refused frame does not restart the wait.
    EXPECT_FALSE(gate.admit(tea, 1249));
    EXPECT_FALSE(gate.admit({}, 1300)) << "a frame without codes is no report";
    EXPECT_TRUE(gate.admit(tea, 1300)) << "repeats are reported at normal speed";
}

// Time plays no part in this mode: the same code is refused even five seconds later. Only the last
// reported code is remembered, so tea passes again once rice has come between.
TEST(BarcodeReportGateTest, NoDuplicatesReportsOnlyWhenTheCodeChanges) {
    BarcodeReportGate gate(BarcodeDetection::noDuplicates);
    const QList<DetectedBarcode> tea{{QStringLiteral("890")}};
    const QList<DetectedBarcode> rice{{QStringLiteral("123")}};
    EXPECT_TRUE(gate.admit(tea, 0));
    EXPECT_FALSE(gate.admit(tea, 5000));
    EXPECT_TRUE(gate.admit(rice, 5001));
    EXPECT_TRUE(gate.admit(tea, 5002));
}

}  // namespace
}  // namespace morvane

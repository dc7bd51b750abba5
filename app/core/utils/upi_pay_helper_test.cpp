// UPI links and their QR pictures.
#include "core/utils/upi_pay_helper.h"

#include <gtest/gtest.h>

#include "core/utils/upi_qr_image.h"

namespace morvane {
namespace {

TEST(UpiPayHelper, BuildsTheLinkFromTrimmedCutAndEncodedParts) {
    struct Case {
        const char* name;
        const char* upi;
        double amount;
        const char* note;
        const char* uri;
    };
    // In order: a blank name gives "Shop"; 99.999 rounds to 100.00 and a blank note adds no tn;
    // the slashes of a note become %2F; a name of 30 characters ends at its 24th, x, and a note of
    // 25 digits at its 20th; the marks that a URI component may carry stay as they are.
    const Case cases[] = {
        {"   ", "shop@upi", 150, "", "upi://pay?pa=shop%40upi&pn=Shop&am=150.00&cu=INR"},
        {"A & B Stores", " a.b@okaxis ", 99.999, "   ",
         "upi://pay?pa=a.b%40okaxis&pn=A%20%26%20B%20Stores&am=100.00&cu=INR"},
        {"Kirana", "k@upi", 0.5, " INV/25-26/01042 ",
         "upi://pay?pa=k%40upi&pn=Kirana&am=0.50&cu=INR&tn=INV%2F25-26%2F01042"},
        {"abcdefghijklmnopqrstuvwxyz1234", "k@upi", 10, "1234567890123456789012345",
         "upi://pay?pa=k%40upi&pn=abcdefghijklmnopqrstuvwx&am=10.00&cu=INR&tn=12345678901234567890"},
        {"Ram's (Shop)!*~_-.", "k@upi", 1, "", "upi://pay?pa=k%40upi&pn=Ram's%20(Shop)!*~_-.&am=1.00&cu=INR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(UpiPayHelper::buildUri(QString::fromUtf8(c.name), QString::fromUtf8(c.upi), c.amount,
                                         QString::fromUtf8(c.note)),
                  QString::fromLatin1(c.uri));
    }
    // Non-ASCII names travel as their UTF-8 bytes.
    EXPECT_EQ(UpiPayHelper::buildUri(QStringLiteral("राम"), "r@upi", 1),
              "upi://pay?pa=r%40upi&pn=%E0%A4%B0%E0%A4%BE%E0%A4%AE&am=1.00&cu=INR");
}

TEST(UpiQrImage, ModulesAreHeldToFourToSixPixelsWithAFourModuleQuietZone) {
    // 70 lower-case letters need version 6 at level Q: 41 modules, 49 with the quiet zone.
    const QString text(70, QLatin1Char('a'));
    struct Case {
        int asked;
        int side;
    };
    // With 49 modules across, 288 / 49 rounds down to 5 and gives 245; 192 / 49 gives 3, raised to
    // 4, so 196; 1000 / 49 gives 20, lowered to 6, so 294.
    const Case cases[] = {{288, 245}, {192, 196}, {1000, 294}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const std::optional<QImage> qr = UpiQrImage::render(text, c.asked);
        ASSERT_TRUE(qr);
        EXPECT_EQ(qr->width(), c.side);
        EXPECT_EQ(qr->height(), c.side);
        // The side is a whole multiple of 49, so this gives back the module size that was used: 5,
        // 4 and 6.
        const int module = c.side / 49;
        // White quiet zone, then the finder pattern's dark corner module at (4, 4).
        EXPECT_EQ(qr->pixel(4 * module - 1, 4 * module - 1), qRgb(255, 255, 255));
        EXPECT_EQ(qr->pixel(4 * module, 4 * module), qRgb(0, 0, 0));
        // The far corner of the same module, which shows that it is painted over its full width
        // and height.
        EXPECT_EQ(qr->pixel(5 * module - 1, 5 * module - 1), qRgb(0, 0, 0));
    }
}

TEST(UpiQrImage, GivesNoneForNothingToEncodeTooSmallASizeOrTooMuchData) {
    EXPECT_FALSE(UpiQrImage::render("   ", 200));
    // One pixel below the smallest size accepted; the next call asks for exactly that size.
    EXPECT_FALSE(UpiQrImage::render("upi://pay", 63));
    // Version 1 (21 modules) asked for 64 pixels: 64 / 29 rounds down to 2, raised to 4.
    const std::optional<QImage> smallest = UpiQrImage::render("upi://pay", 64);
    ASSERT_TRUE(smallest);
    EXPECT_EQ(smallest->width(), 4 * 29);
    // Even the largest QR version holds only 1663 bytes at level Q.
    EXPECT_FALSE(UpiQrImage::render(QString(2000, QLatin1Char('x')), 200));
}

}  // namespace
}  // namespace morvane

// The scanner page hands back the first code it reads, once, or nothing when the cashier goes back.
#include "features/billing/presentation/pages/scanner_page.h"

#include <QLabel>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "core/widgets/choice_page_bar.h"
#include "tests/support/fake_barcode_camera.h"

namespace morvane {
namespace {

// Members are destroyed in reverse order, so the page goes first, while the fakes and the result
// list it refers to still exist.
struct Scanner {
    test::FakeCameras cameras;
    test::FakeVibrator vibrator;
    QList<std::optional<QString>> results;
    std::unique_ptr<ScannerPage> page;

    // The finish callback keeps this pointer, so a Scanner has to stay where it was built.
    explicit Scanner(bool billMode = false) {
        page = std::make_unique<ScannerPage>(
            ScannerPage::Services{.camera = cameras.factory(),
                                  .vibrator = vibrator,
                                  .finish = [this](std::optional<QString> code) { results.append(code); }},
            billMode);
        page->resize(800, 1000);
        page->show();
    }
};

TEST(ScannerPageTest, TheFirstCodeWithTextIsHandedBackOnceAndLaterReportsAreIgnored) {
    Scanner s;
    EXPECT_EQ(s.cameras.record->detection, BarcodeDetection::noDuplicates);
    EXPECT_TRUE(s.cameras.record->running) << "the camera starts with the page";
    s.cameras.see({{std::nullopt}});
    EXPECT_TRUE(s.results.isEmpty()) << "a code without text is no answer";
    // The entry without text is passed over, INV-0042 is taken, and 890 is dropped because one
    // report yields one code. The 777 that follows meets a page already handled.
    s.cameras.see({{std::nullopt}, {QStringLiteral("INV-0042")}, {QStringLiteral("890")}});
    s.cameras.see(QStringLiteral("777"));
    ASSERT_EQ(s.results.size(), 1);
    EXPECT_EQ(s.results.front(), QStringLiteral("INV-0042"));
    // A single entry shows that the later report did not buzz again; 40 is kScanBuzzMs.
    EXPECT_EQ(s.vibrator.buzzes, QList<int>{40});
    // The page owns its camera, so deleting the page must delete the camera too; the record
    // outlives both and can still be read.
    s.page.reset();
    EXPECT_TRUE(s.cameras.record->destroyed);
}

TEST(ScannerPageTest, GoingBackHandsBackNothing) {
    Scanner s;
    QTest::mouseClick(s.page->findChild<ChoicePageBar*>()->backButton(), Qt::LeftButton);
    ASSERT_EQ(s.results.size(), 1);
    EXPECT_EQ(s.results.front(), std::nullopt);
}

TEST(ScannerPageTest, OnlyTheExtraBillOpensTheBillScannersWording) {
    struct Case {
        std::any extra;
        const char* hint;
    };
    // Covers a match, a difference in case alone, an empty extra and a value of another type; the
    // last two fail both casts in billModeFor.
    const Case cases[] = {{QStringLiteral("bill"), "Align the bill barcode within frame"},
                          {QStringLiteral("Bill"), "Align barcode within frame"},
                          {std::any(), "Align barcode within frame"},
                          {42, "Align barcode within frame"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        Scanner s(ScannerPage::billModeFor(c.extra));
        EXPECT_EQ(s.page->findChild<QLabel*>(QStringLiteral("scannerHint"))->text().toStdString(), c.hint);
    }
}

}  // namespace
}  // namespace morvane

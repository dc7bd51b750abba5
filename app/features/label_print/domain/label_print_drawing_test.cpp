// A saved label reaches the print service's bytes through the one label painter.
#include "features/label_print/domain/label_print_drawing.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace morvane

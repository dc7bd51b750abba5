// A label that remembers its heights by width still measures as a plain wrapped label once its
// text, font or margins have changed after a first measure.
#include "core/widgets/wrapping_label.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(WrappingLabel, MeasuresAsAPlainWrappedLabelAfterItsTextFontOrMarginsChange) {
    WrappingLabel remembering(QStringLiteral("Direct"));
    QLabel plain(QStringLiteral("Direct"));
    plain.setWordWrap(true);
    const auto agree = [&](const char* step) {
        for (const int width : {60, 140, 400})
            EXPECT_EQ(remembering.heightForWidth(width), plain.heightForWidth(width)) << step << " at " << width;
    };
    agree("first");

    const QString longer = QStringLiteral("Sold 2.50 · revenue ₹375.00 · cost ₹100.00 · target 30%");
    remembering.setText(longer);
    plain.setText(longer);
    agree("a longer text");

    QFont big = remembering.font();
    big.setPixelSize(28);
    remembering.setFont(big);
    plain.setFont(big);
    agree("a bigger font");

    remembering.setContentsMargins(0, 14, 0, 14);
    plain.setContentsMargins(0, 14, 0, 14);
    remembering.setMargin(5);
    plain.setMargin(5);
    agree("margins");
}

}  // namespace
}  // namespace morvane

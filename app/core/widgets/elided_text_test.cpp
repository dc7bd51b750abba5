// Text held to a few lines of a width: elided at the last line, or cut there.
#include "core/widgets/elided_text.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

namespace morvane {
namespace {

TEST(ElidedText, TheLastLineIsElidedOrCut) {
    QFont font;
    font.setPixelSize(20);
    const QString text = QStringLiteral("Basmati rice premium long grain aged two years, packed fresh for the shop");
    const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("Basmati rice premium"));

    const QStringList elided = elidedLines(text, font, width, 2);
    ASSERT_EQ(elided.size(), 2);
    EXPECT_TRUE(elided[1].endsWith(QStringLiteral("…")));

    const QStringList cut = elidedLines(text, font, width, 2, Qt::ElideNone);
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut[0], elided[0]);
    EXPECT_FALSE(cut[1].endsWith(QStringLiteral("…")));
    EXPECT_TRUE(text.contains(cut[0] + ' ' + cut[1]));

    EXPECT_EQ(elidedLines(QStringLiteral("Dal"), font, width, 2, Qt::ElideNone), QStringList{"Dal"});
}

}  // namespace
}  // namespace morvane

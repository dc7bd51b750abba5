// The store's keys and texts must not change with the faster conversion.
#include "core/utils/utf8_text.h"

#include <gtest/gtest.h>

#include <QString>

namespace morvane {
namespace {

TEST(Utf8Text, GivesTheBytesQtGivesForEveryKindOfText) {
    const QString texts[] = {
        QString(),
        QStringLiteral("product-0001"),
        QStringLiteral("a key long enough to leave the short string buffer behind"),
        QString(QChar(0)) + QChar(0x7F),
        QString(QChar(0x80)),                              // the first unit past ASCII
        QStringLiteral("stock|चाय"),                       // ASCII, then Devanagari
        QStringLiteral("₹12 · 😀"),                        // three and four bytes
        QString(QChar(0xD83D)) + QStringLiteral("tail"),   // a lone high surrogate
        QStringLiteral("x") + QChar(0xDC00),               // a lone low surrogate at the end
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(utf8Of(text), text.toStdString());
    }
}

// Many units are narrowed at a time, then the rest one by one: every length over a few such
// widths, each also with its last unit past ASCII, which only that unit tells apart.
TEST(Utf8Text, GivesTheBytesQtGivesAtEveryLengthAroundTheWidthsNarrowedAtATime) {
    for (int length = 1; length <= 70; ++length) {
        SCOPED_TRACE(length);
        QString ascii;
        for (int i = 0; i < length; ++i) ascii += QChar(u'!' + i % 90);
        EXPECT_EQ(utf8Of(ascii), ascii.toStdString());
        QString endsBeyond = ascii;
        endsBeyond[length - 1] = QChar(0xE9);
        EXPECT_EQ(utf8Of(endsBeyond), endsBeyond.toStdString());
    }
}

}  // namespace
}  // namespace morvane

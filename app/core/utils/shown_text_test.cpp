// Outside texts cut to a length a line can show.
#include "core/utils/shown_text.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// The limit counts UTF-16 units, not bytes: a rupee sign takes three bytes in UTF-8 but one unit
// here.
TEST(ShownText, CutsOnlyWhatIsTooLongAndNeverHalfACharacter) {
    const QString rupees = QString(3, QChar(0x20B9));
    // Six units in all. With a limit of 4, three would be kept, the third being half of the first
    // face, so the cut moves back to "ab".
    const QString faces = QString::fromUtf8("ab\xF0\x9F\x98\x80\xF0\x9F\x98\x80");  // two surrogate pairs
    const struct {
        const char* name;
        QString text;
        qsizetype max;
        QString shown;
    } cases[] = {
        {"short", QStringLiteral("Tea"), 5, QStringLiteral("Tea")},
        {"exactly the limit", QStringLiteral("Tea 1"), 5, QStringLiteral("Tea 1")},
        {"one over", QStringLiteral("Tea 12"), 5, QStringLiteral("Tea ") + QChar(0x2026)},
        {"not Latin", rupees, 2, QString(QChar(0x20B9)) + QChar(0x2026)},
        {"a pair at the cut", faces, 4, QStringLiteral("ab") + QChar(0x2026)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shownText(c.text, c.max), c.shown);
        // At most, not exactly, the limit: the face case ends up with 3 units of 4.
        EXPECT_LE(shownText(c.text, c.max).size(), c.max);
    }
}

}  // namespace
}  // namespace morvane

// The printer's code page: every byte means what PC437 says it means, read back through ICU's
// own table of it, and nothing a printer takes for a command is ever text.
#include "core/printer/escpos/printer_code_page.h"

#include <gtest/gtest.h>

#include <QStringDecoder>

namespace morvane {
namespace {

TEST(PrinterCodePage, EveryPrintableByteStandsForThePc437CharacterItPrints) {
    QStringDecoder pc437("IBM437");
    ASSERT_TRUE(pc437.isValid());
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        if (byte == 0x7F) continue;
        const QString printed = pc437.decode(QByteArray(1, char(byte)));
        ASSERT_EQ(printed.size(), 1) << byte;
        SCOPED_TRACE(printed.toStdString());
        EXPECT_EQ(printerCodePageByte(printed.front().unicode()), std::optional<char>(char(byte)));
    }
}

TEST(PrinterCodePage, ControlCharactersAndWhatTheTableLacksHaveNoByte) {
    for (const char32_t code : {U'\0', U'\t', U'\n', U'\r', char32_t(0x1B), char32_t(0x1D), char32_t(0x7F),
                                char32_t(0x80), char32_t(0x9B), U'×', U'©', U'₹', U'—', U'€', U'😀'})
        EXPECT_EQ(printerCodePageByte(code), std::nullopt) << std::uint32_t(code);
    EXPECT_TRUE(printerCodePageHolds(QStringLiteral("Café · ½ kg, 4°")));
    EXPECT_EQ(printerCodePageBytes(QStringLiteral("Café · ½ kg, 4°")), QByteArray("Caf\x82 \xFA \xAB kg, 4\xF8"));
    EXPECT_FALSE(printerCodePageHolds(QStringLiteral("2 × Chai")));
}

}  // namespace
}  // namespace morvane

// Spreadsheet files: encodings, delimiters, quoting, formula cells and number cells.
#include "core/csv/csv_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace morvane {
namespace {

using Rows = QList<QStringList>;

// Builds the bytes of a UTF-16 file, byte-order mark first, as input for decodeBytes. It walks
// code units, not characters, so an emoji goes out as its two surrogates. Bytes are appended one
// by one because plain letters have a zero byte: "a" is 00 61 big-endian and 61 00 little-endian.
QByteArray utf16(const QString& text, bool bigEndian) {
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8), low = static_cast<char>(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

// Each cell is read alone through parseNumber, with no file style to help, so these cases fix what
// the shape of a token means by itself.
TEST(CsvCodecTest, NumberCellsInIndianAndEuropeanStyles) {
    struct Case {
        const char* cell;
        std::optional<double> expected;
    };
    // "12,5" has one digit after its comma and reads as decimals, "5,678" has three and "45,6789"
    // four, so there the comma is taken out. In "₹ 250/-" the run stops at the slash, and the "-"
    // after it holds no digit that would make a second number. "1e5 boxes of 12" fails on the 12,
    // although its exponent reads well.
    const Case cases[] = {
        {"₹ 1,499.00", 1499},
        {"Rs. 250", 250},
        {"rs250", 250},
        {"INR 75", 75},
        {"₹-25", -25},
        {"5.678,25", 5678.25},
        {"12,5", 12.5},
        {"12,50", 12.5},
        {"5,678", 5678},
        {"45,6789", 456789},
        {"1,00,000", 100000},
        {"1,234.5", 1234.5},
        {"1\u00A0499,50", 1499.5},  // a no-break space groups thousands
        {"-40", -40},
        {"Qty: 3 pcs", 3},
        {"18%", 18},
        {"₹ 250/-", 250},
        // A spreadsheet writes large and small figures with an exponent.
        {"1e5", 100000},
        {"2.5e3", 2500},
        {"2.5E+3", 2500},
        {"1,5E-2", 0.015},
        // A cell holding a second number says no one figure: reading the first would store one
        // nobody wrote.
        {"5 1/2", std::nullopt},
        {"12-15", std::nullopt},
        {"3 x 4", std::nullopt},
        {"1e5 boxes of 12", std::nullopt},
        {"abc", std::nullopt},
        {"1.2.3", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // The cells hold the rupee sign and a no-break space, so they have to be decoded as UTF-8.
        EXPECT_EQ(CsvCodec::parseNumber(QString::fromUtf8(c.cell)), c.expected);
    }
}

// "1.500" and "1,500" are fifteen hundred in one style and one and a half in the other: the
// file's other numbers say which, and a point read as decimals beside commas that group
// thousands, with nothing showing the file's decimals, is said to be a guess.
TEST(CsvCodecTest, ANumberThatReadsEitherWayFollowsTheFilesOwnStyle) {
    using Mark = CsvDecimalMark;
    // The first rows have one separator with three digits after it, and there the mark decides.
    // The last four must ignore it: "1234.500" has four digits before its point, and the mantissa
    // of "1.5E+3" has only one digit after it, so it stays 1.5 times 1000 even in a file of comma
    // decimals.
    const struct {
        const char* cell;
        Mark mark;
        double value;
        bool guessed;
    } cases[] = {
        {"1.500", Mark::comma, 1500, false},     {"1,500", Mark::comma, 1.5, false},
        {"-12.250", Mark::comma, -12250, false}, {"1.500", Mark::point, 1.5, false},
        {"1,500", Mark::point, 1500, false},     {"1.500", Mark::commaThousands, 1.5, true},
        {"1.500", Mark::mixed, 1.5, true},       {"1,500", Mark::commaThousands, 1500, false},
        {"1.500", Mark::unknown, 1.5, false},
        // One way only: the style of the file changes nothing.
        {"1.234,50", Mark::point, 1234.5, false}, {"12.5", Mark::comma, 12.5, false},
        {"1234.500", Mark::unknown, 1234.5, false}, {"1.5E+3", Mark::comma, 1500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " in a file of mark " + std::to_string(int(c.mark)));
        const std::optional<CsvNumber> read = CsvCodec::readNumber(QString::fromUtf8(c.cell), c.mark);
        // An empty result must stop the test here, since the next lines read through the optional.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->value, c.value);
        EXPECT_EQ(read->guessed, c.guessed);
    }
    // Cells without a number, such as "abc" and the empty one, tell nothing. In the file of plain
    // figures "1.500" and "980.125" read either way and no cell holds a comma, so the mark stays
    // unknown; "2,000" beside "1.500" is enough for commaThousands. "12.50" against "12,50" is
    // evidence for both marks.
    const struct {
        const char* name;
        QStringList cells;
        Mark mark;
    } files[] = {
        {"decimals after a point", {"1,250.50", "1.500", "abc", ""}, Mark::point},
        {"lakhs", {"1,00,000", "2,000"}, Mark::point},
        {"decimals after a comma", {"12,5", "1.500"}, Mark::comma},
        {"points grouping thousands", {"1.234.567"}, Mark::comma},
        {"commas only where they group thousands", {"1.500", "2,000", "45", "Rs. 1,200"}, Mark::commaThousands},
        {"plain figures, as the exports write them", {"1.500", "45", "980.125", "-2"}, Mark::unknown},
        {"both", {"12.50", "12,50"}, Mark::mixed},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(CsvCodec::decimalMarkOf(f.cells), f.mark);
    }
}

// The exports rounded to four decimals (products) and two (customers), so a file exported and
// imported again changed what was stored.
TEST(CsvCodecTest, ANumberCellReadsBackAsTheStoredNumberExactly) {
    // 1e15 lies below 2^53, about 9.007e15, so it is written out as a whole number instead of with
    // an exponent. The sum 0.1 + 0.2 needs all 17 digits: written as "0.3" it would read back as a
    // different double.
    const struct {
        double value;
        const char* cell;
    } cases[] = {
        {12.0, "12"},
        {-3.25, "-3.25"},
        {0.333333, "0.333333"},
        {11.99999999, "11.99999999"},
        {1234.5678, "1234.5678"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-0.00001, "-0.00001"},
        {1e-7, "1e-7"},
        {1e15, "1000000000000000"},
        {0, "0"},
        {-0.0, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const QString cell = CsvCodec::numberCell(c.value);
        EXPECT_EQ(cell, c.cell);
        // NaN and the infinities are written as "0" and cannot come back as themselves, so only
        // finite values are read back.
        if (std::isfinite(c.value)) {
            EXPECT_EQ(CsvCodec::parseNumber(cell), c.value == 0 ? 0.0 : c.value);
        }
    }
}

// A 1 with 400 zeros is far above the largest double, about 1.8e308, and has to give no number
// instead of infinity.
TEST(CsvCodecTest, ANumberBeyondTheRangeOfADoubleIsNoNumber) {
    EXPECT_EQ(CsvCodec::parseNumber(QStringLiteral("1") + QString(400, u'0')), std::nullopt);
}

TEST(CsvCodecTest, TheFirstLineChoosesTheDelimiter) {
    struct Case {
        const char* name;
        const char* text;
        Rows expected;
    };
    // In the first case the first line has two semicolons and no comma, so the commas of the
    // second line stay inside their cells. "a,b;c,d;e" has two of each, and the tie goes to the
    // comma. The last case has nothing to count in "name", yet its second line is still split at
    // the comma.
    const Case cases[] = {
        {"semicolons, with commas in later values",
         "a;b;c\n1,5;2,5;x",
         {{"a", "b", "c"}, {"1,5", "2,5", "x"}}},
        {"equal counts read as commas", "a,b;c,d;e", {{"a", "b;c", "d;e"}}},
        {"more TABs than commas", "a,b\tc\td", {{"a,b", "c", "d"}}},
        {"quoted commas do not count", "\"x, y, z\";b;c", {{"x, y, z", "b", "c"}}},
        {"a doubled quote inside quotes closes nothing", "\"a\"\",\"\",\";b;c", {{"a\",\",", "b", "c"}}},
        {"no delimiter at all", "name\nx,y", {{"name"}, {"x", "y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CsvCodec::parse(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(CsvCodecTest, QuotesLineEndsAndBlankRows) {
    struct Case {
        const char* name;
        const char* text;
        Rows expected;
    };
    // The row ",," has three empty cells and the next one only spaces, so both are dropped along
    // with the empty line. In the unclosed case the line break and the comma after the quote are
    // plain text, which leaves one row of two cells.
    const Case cases[] = {
        {"a quote in the middle of a cell", "ab\"c,d\"e,f", {{"abc,de", "f"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\",x", {{"say \"hi\"", "x"}}},
        {"line breaks inside quotes", "\"l1\nl2\r\nl3\",x", {{"l1\nl2\r\nl3", "x"}}},
        {"LF, CR LF and a lone CR", "a\nb\r\nc\rd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"blank rows and rows of blank cells vanish", "a,b\n\n,,\n  , \r\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"cells keep their spaces", " a , b ", {{" a ", " b "}}},
        {"an unclosed quote runs to the end", "a,\"b\nc,d", {{"a", "b\nc,d"}}},
        {"a leading byte-order mark", "\xEF\xBB\xBFname,qty", {{"name", "qty"}}},
        {"only blanks", " \n\t\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CsvCodec::parse(QString::fromUtf8(c.text)), c.expected);
    }
}

// A row is named by the number a spreadsheet shows beside it: blank rows are counted and a cell
// with line breaks does not add rows.
TEST(CsvCodecTest, RecordsKeepTheirSpreadsheetRowNumbers) {
    // The empty line is row 2 and ",," row 3, both dropped but counted. The quoted cell spans two
    // lines of text and still takes only number 4, and "c,d" gets 5 although no line break ends
    // it.
    const QList<CsvRecord> records = CsvCodec::parseRecords(QStringLiteral("a,b\n\n,,\r\n\"x\ny\",z\nc,d"));
    const QList<CsvRecord> expected = {{{"a", "b"}, 1}, {{"x\ny", "z"}, 4}, {{"c", "d"}, 5}};
    EXPECT_EQ(records, expected);
}

TEST(CsvCodecTest, WrittenFilesReadBackCellForCell) {
    // The last header holds three TABs while only two commas separate the cells. Without its
    // quotes the TABs would win the delimiter count, and the file would be split in the wrong
    // places.
    const QStringList headers = {"Name", "Note; with semicolon", "Tab\there\tand\there"};
    const Rows rows = {
        {"Chai, masala", "He said \"ok\"", "two\nlines"},
        {"पोहे", "मसाला चहा; कप", "crlf\r\nend"},
        {"", "", "last"},
    };

    const QString written = CsvCodec::write(headers, rows);

    EXPECT_TRUE(written.startsWith(QChar(0xFEFF)));
    EXPECT_TRUE(written.endsWith(QStringLiteral("last\n")));
    Rows expected = rows;
    expected.prepend(headers);
    EXPECT_EQ(CsvCodec::parse(CsvCodec::decodeBytes(written.toUtf8())), expected);
}

TEST(CsvCodecTest, WritingUsesCommasAndLfAndQuotesOnlyWhatNeedsIt) {
    // The semicolon cell is quoted even though commas separate the cells. With no rows the header
    // line is still written.
    EXPECT_EQ(CsvCodec::write({"name", "qty"}, {{"a,b", "2"}, {"c;d", "3"}}),
              QChar(0xFEFF) + QStringLiteral("name,qty\n\"a,b\",2\n\"c;d\",3\n"));
    EXPECT_EQ(CsvCodec::write({"only"}, {}), QChar(0xFEFF) + QStringLiteral("only\n"));
}

TEST(CsvCodecTest, CellsThatASpreadsheetWouldRunAsFormulasGetAnApostrophe) {
    struct Case {
        const char* cell;
        const char* written;
    };
    // A lone "-" is no number and gets the apostrophe, while "-5" and the phone number with its
    // plus sign parse as numbers and stay as they are. The HYPERLINK cell needs both steps: the
    // apostrophe goes in front, then the quotes around the cell and the doubled ones inside.
    const Case cases[] = {
        {"=SUM(A1)", "'=SUM(A1)"},
        {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
        {"-abc", "'-abc"},
        {"@x", "'@x"},
        {"-", "'-"},
        {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
        {"-5", "-5"},
        {"-12.5", "-12.5"},
        {"+919876543210", "+919876543210"},
        {"a=b", "a=b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(CsvCodec::escape(QString::fromUtf8(c.cell)), QString::fromUtf8(c.written));
    }
}

TEST(CsvCodecTest, Utf16FilesOfEitherByteOrderReadLikeTheUtf8File) {
    // The emoji lies outside the 16-bit range, so the decoder has to join a surrogate pair, and
    // the quoted "1,499.00" shows that the comma survives.
    const QString text = QString::fromUtf8("नाव,दर\r\nचहा 😀,\"1,499.00\"\r\n");
    const Rows expected = {{"नाव", "दर"}, {"चहा 😀", "1,499.00"}};
    // The UTF-8 reading is settled first, as the UTF-16 files below are measured against the same
    // rows.
    ASSERT_EQ(CsvCodec::parse(CsvCodec::decodeBytes(text.toUtf8())), expected);

    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const QString decoded = CsvCodec::decodeBytes(utf16(text, bigEndian));
        EXPECT_EQ(decoded, text);
        EXPECT_EQ(CsvCodec::parse(decoded), expected);
    }
}

TEST(CsvCodecTest, BrokenBytesDecodeWithoutFailing) {
    // A high surrogate without its low one is dropped, a lone low one kept, an odd byte ignored.
    EXPECT_EQ(CsvCodec::decodeBytes(QByteArray::fromHex("fffe 6100 00d8 6200 00dc 63")),
              QStringLiteral("ab") + QChar(0xDC00));
    // The text ends while D800 is still waiting for its low half, so only the "a" comes out.
    EXPECT_EQ(CsvCodec::decodeBytes(QByteArray::fromHex("feff 0061 d800")), QStringLiteral("a"));
    // FF cannot occur in UTF-8; it becomes one U+FFFD and the "b" after it is still read.
    EXPECT_EQ(CsvCodec::decodeBytes(QByteArray::fromHex("61 ff 62")), QString::fromUtf8("a\uFFFDb"));
    EXPECT_EQ(CsvCodec::decodeBytes(QByteArray::fromHex("efbbbf 78")), QStringLiteral("x"));
}

}  // namespace
}  // namespace morvane

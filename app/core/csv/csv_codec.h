// Spreadsheet files in and out: bytes to text in any of the encodings spreadsheets save, rows and
// cells by the delimiter the file uses, money and quantities in Indian and European styles.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace morvane {

// A row of cells and the row number a spreadsheet shows it at: the first line of the file is 1,
// blank rows count, and a cell with line breaks keeps its row one row.
struct CsvRecord {
    QStringList cells;
    int line = 0;

    friend bool operator==(const CsvRecord&, const CsvRecord&) = default;
};

// Which mark a file's numbers put before their decimals, as far as the numbers that read only one
// way tell: "1,250.50", "12.5" and "1,00,000" a point; "1.250,50", "12,5" and "1.234.567" a
// comma; some tell each: mixed. None tells it: commaThousands when some hold a comma that reads
// as grouping thousands ("2,000"), else unknown (a file of plain figures, as the exports write).
enum class CsvDecimalMark { unknown, point, comma, mixed, commaThousands };

// A number read from a cell. `guessed`: the cell held a point with exactly three digits after it
// ("1.500"), read as decimals (1.5) in a file whose other numbers use a comma to group thousands
// without showing that a point marks decimals; a point groups thousands too, as in 1.500 for
// 1500, where a comma marks decimals.
struct CsvNumber {
    double value = 0;
    bool guessed = false;
};

class CsvCodec final {
public:
    CsvCodec() = delete;

    // UTF-16 little- or big-endian after its byte-order mark, else UTF-8 with or without one;
    // malformed UTF-8 becomes U+FFFD. Never fails.
    static QString decodeBytes(const QByteArray& bytes);

    // Rows of cells, split by the comma, semicolon or TAB that the first line uses most, with
    // quotes anywhere in a cell. Cells keep their spaces; rows whose cells are all blank vanish.
    // An unclosed quote runs to the end of the text.
    static QList<QStringList> parse(const QString& text);
    // The same rows, each with its spreadsheet row number.
    static QList<CsvRecord> parseRecords(const QString& text);

    // A file that spreadsheet programs open as UTF-8: a U+FEFF first, the header line, then one
    // line per row, commas between cells, every line ending in LF, every cell through `escape`.
    static QString write(const QStringList& headers, const QList<QStringList>& rows);

    // The cell as it goes into a file. A cell that a spreadsheet would run as a formula (one that
    // starts with =, +, - or @ and is not a number) gets a leading apostrophe, so a name from
    // outside never runs as a formula on the owner's computer. A cell holding a comma, a quote, a
    // line break, a semicolon or a TAB is then quoted, with its quotes doubled; the semicolon and
    // TAB because a reader may take either for the delimiter.
    static QString escape(const QString& cell);
    // The first half of `escape`, for files whose cells need no quoting (workbooks): the cell with
    // a leading apostrophe when a spreadsheet would run it as a formula.
    static QString guardFormula(const QString& cell);
    // Whether a spreadsheet would run the cell as a formula: it starts with "=", "+", "-" or "@"
    // and is no number.
    static bool looksLikeFormula(const QString& cell);
    // A cell that `escape` guarded against running as a formula, given back as it was: one
    // apostrophe in front of =, +, - or @ is dropped. An apostrophe before anything else is the
    // shop's own text.
    static QString unguard(const QString& cell);

    // The number in a money or quantity cell, or none: "₹ 1,499.00", "Rs. 250", "5.678,25",
    // "1,00,000", "12,5", "18%" and a spreadsheet's "2.5E+3" all read; "abc", "1.2.3", numbers
    // beyond a double's range and cells holding a second number ("12-15", "5 1/2") do not.
    static std::optional<double> parseNumber(const QString& text);
    // The same, for a cell of a file whose numbers use `mark`: one separator with exactly three
    // digits after it ("1.500", "1,500"), which reads as thousands in one style and as decimals
    // in the other, reads as the file's style has it (1500 and 1.5 in a file of comma decimals),
    // else as parseNumber reads it alone.
    static std::optional<CsvNumber> readNumber(const QString& text, CsvDecimalMark mark);
    // What the number cells of one file tell of its decimal mark.
    static CsvDecimalMark decimalMarkOf(const QStringList& numberCells);
    // A stored number as a cell that parseNumber reads back as the same double, so a file
    // exported and imported again changes nothing: whole numbers without decimals ("12"), others
    // in their shortest exact form ("0.333333", "1e-7"); "0" for NaN and infinities.
    static QString numberCell(double value);

private:
    // The one number of a money or quantity cell as written, currency words and blanks taken
    // out ("-1,499.00", "2.5E+3"); none when the cell holds no number or a second one.
    static std::optional<QString> numberToken(const QString& text);
};

}  // namespace morvane

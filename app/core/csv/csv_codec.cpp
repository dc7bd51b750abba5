// Reading and writing spreadsheet files.
#include "core/csv/csv_codec.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/utils/number_text.h"

namespace morvane {

namespace {

// Turns the bytes of a spreadsheet file into text, the text into rows of cells and a cell into a
// number, and turns rows and numbers back into file text. Reading runs decodeBytes, then parse or
// parseRecords, which take the delimiter from the first line only; number cells are read
// afterwards, one at a time. Where a file's style matters, decimalMarkOf has to see its number
// cells first, since its answer is the `mark` that readNumber takes. Nothing is kept between calls
// except two compiled patterns that do not change.
constexpr char16_t kBom = u'\uFEFF';
constexpr char16_t kQuote = u'"';

// Units in pairs of bytes; a high surrogate without its low one is dropped, a lone low surrogate
// is kept, a last odd byte is ignored.
QString decodeUtf16(const QByteArray& bytes, qsizetype from, bool bigEndian) {
    QString text;
    text.reserve((bytes.size() - from) / 2);
    // Holds a high surrogate until the next unit shows whether its low half follows: D83D then
    // DE00 gives both units of one emoji, D83D then 0061 gives only "a".
    char16_t heldHigh = 0;
    for (qsizetype i = from; i + 1 < bytes.size(); i += 2) {
        // Both bytes are made unsigned before they are joined: a plain char of 0xA9 may be
        // negative, and its sign bits would spill over the other byte.
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        const auto unit = static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
        if (QChar::isHighSurrogate(unit)) {
            heldHigh = unit;
            continue;
        }
        if (heldHigh != 0 && QChar::isLowSurrogate(unit)) text.append(QChar(heldHigh));
        heldHigh = 0;
        text.append(QChar(unit));
    }
    return text;
}

// The delimiter the first line uses most, counted outside quoted parts: semicolon or TAB only
// when they outnumber the commas, so a line without any delimiter reads as comma-separated.
QChar detectDelimiter(const QString& text) {
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != kQuote) continue;
            if (i + 1 < text.size() && text[i + 1] == kQuote)
                ++i;
            else
                quoted = false;
            continue;
        }
        // Only an unquoted line end stops the count, so a header cell with a line break inside
        // quotes does not cut the first line short.
        if (c == u'\n' || c == u'\r') break;
        if (c == kQuote)
            quoted = true;
        else if (c == u',')
            ++commas;
        else if (c == u';')
            ++semicolons;
        else if (c == u'\t')
            ++tabs;
    }
    // Ties go to the comma first and then to the semicolon: 2 commas and 2 semicolons give a
    // comma, 1 comma with 2 semicolons and 2 TABs a semicolon.
    if (semicolons > commas && semicolons >= tabs) return u';';
    if (tabs > commas && tabs >= semicolons) return u'\t';
    return u',';
}

// One separator, one to three digits before it and exactly three after: 1.500 and 1,500 are
// fifteen hundred in one style and one and a half in the other.
std::optional<QChar> eitherWaySeparator(QStringView token) {
    static const QRegularExpression kSeparator(QStringLiteral("[.,]"));
    if (token.startsWith(u'-')) token = token.sliced(1);
    const qsizetype at = token.indexOf(kSeparator);
    if (at < 1 || at > 3 || token.size() - at - 1 != 3) return std::nullopt;
    // Three characters after the first separator need not be three digits: in "1.2,5" they are
    // "2,5".
    if (token.sliced(at + 1).contains(u'.') || token.sliced(at + 1).contains(u',')) return std::nullopt;
    return token[at];
}

// A number token without the exponent a spreadsheet may write after it ("2.5" of "2.5E+3").
QString mantissaOf(const QString& token) {
    // A token holds at most one e or E, so the other search gives -1 and the larger index is the
    // exponent's.
    const qsizetype exponent = std::max(token.indexOf(u'e'), token.indexOf(u'E'));
    return exponent < 0 ? token : token.first(exponent);
}

// The mark a token shows before its decimals, when it reads only one way.
CsvDecimalMark markShownBy(const QString& token) {
    const qsizetype lastComma = token.lastIndexOf(u',');
    const qsizetype lastPoint = token.lastIndexOf(u'.');
    // Grouping marks stand before the decimals, so the later of two different marks is the decimal
    // one: the comma in "5.678,25", the point in "1,234.5".
    if (lastComma >= 0 && lastPoint >= 0) return lastComma > lastPoint ? CsvDecimalMark::comma : CsvDecimalMark::point;
    if (eitherWaySeparator(token)) return CsvDecimalMark::unknown;
    if (lastComma >= 0) {
        if (token.count(u',') > 1) return CsvDecimalMark::point;
        return token.size() - lastComma - 1 <= 2 ? CsvDecimalMark::comma : CsvDecimalMark::unknown;
    }
    if (lastPoint >= 0) return token.count(u'.') > 1 ? CsvDecimalMark::comma : CsvDecimalMark::point;
    return CsvDecimalMark::unknown;
}

// Which separators of a number token are decimal marks: a comma after the last point is the
// European decimal comma; a single comma with at most two digits after it is one too; otherwise
// commas group thousands or, as in 1,00,000, lakhs.
QString normalizeNumericToken(QString token) {
    const qsizetype lastComma = token.lastIndexOf(u',');
    const qsizetype lastPoint = token.lastIndexOf(u'.');
    if (lastComma >= 0 && lastPoint >= 0) {
        // The points go first: once the comma has become a point it would be removed with them,
        // and "5.678,25" would read as 567825.
        if (lastComma > lastPoint) return token.remove(u'.').replace(u',', u'.');
        return token.remove(u',');
    }
    if (lastComma < 0) return token;
    if (token.count(u',') > 1) return token.remove(u',');
    const qsizetype digitsAfter = token.size() - lastComma - 1;
    if (digitsAfter <= 2) return token.replace(u',', u'.');
    return token.remove(u',');
}

// QChar::isDigit would also accept digits of other scripts, such as Devanagari ones; number tokens
// are built from 0 to 9 only.
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

QString CsvCodec::decodeBytes(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE")) return decodeUtf16(bytes, 2, false);
    if (bytes.startsWith("\xFE\xFF")) return decodeUtf16(bytes, 2, true);
    const QByteArrayView utf8 = bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : bytes;
    return QString::fromUtf8(utf8);
}

QList<QStringList> CsvCodec::parse(const QString& input) {
    QList<QStringList> rows;
    for (CsvRecord& record : parseRecords(input)) rows.append(std::move(record.cells));
    return rows;
}

QList<CsvRecord> CsvCodec::parseRecords(const QString& input) {
    // Text that did not come through decodeBytes may still start with the mark, which would
    // otherwise become part of the first cell.
    const QString text = input.startsWith(kBom) ? input.sliced(1) : input;
    QList<CsvRecord> rows;
    if (text.trimmed().isEmpty()) return rows;

    const QChar delimiter = detectDelimiter(text);
    QStringList row;
    QString cell;
    bool quoted = false;
    int line = 0;
    // Closes the last cell and then the row. The number goes up before the blank check, so a
    // dropped row still uses its own: with row 2 blank, the records carry 1 and 3.
    const auto endRow = [&] {
        ++line;
        row.append(cell);
        cell.clear();
        const bool blank =
            std::all_of(row.begin(), row.end(), [](const QString& c) { return c.trimmed().isEmpty(); });
        if (!blank) rows.append({row, line});
        row.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c != kQuote)
                cell.append(c);
            else if (i + 1 < text.size() && text[i + 1] == kQuote)
                cell.append(text[++i]);
            else
                quoted = false;
        } else if (c == kQuote) {
            // The quote itself is not kept and the cell goes on after the closing one: ab"c,d"e
            // gives the single cell abc,de.
            quoted = true;
        } else if (c == delimiter) {
            row.append(cell);
            cell.clear();
        } else if (c == u'\n') {
            endRow();
        } else if (c == u'\r') {
            // CR LF is one line end; if the LF were left, it would end a second, blank row and
            // shift every later row number by one.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            endRow();
        } else {
            cell.append(c);
        }
    }
    // Without a final line break the last row is still pending here; after one, cell and row are
    // both empty and no row is added.
    if (!cell.isEmpty() || !row.isEmpty()) endRow();
    return rows;
}

QString CsvCodec::write(const QStringList& headers, const QList<QStringList>& rows) {
    const auto line = [](const QStringList& cells) {
        QStringList escaped;
        escaped.reserve(cells.size());
        for (const QString& cell : cells) escaped.append(escape(cell));
        return escaped.join(QLatin1Char(',')) + QLatin1Char('\n');
    };
    QString text(1, QChar(kBom));
    text += line(headers);
    for (const QStringList& row : rows) text += line(row);
    return text;
}

bool CsvCodec::looksLikeFormula(const QString& cell) {
    if (cell.isEmpty()) return false;
    const QChar first = cell.front();
    if (first != u'=' && first != u'+' && first != u'-' && first != u'@') return false;
    // Signed numbers also start with + or - and have to stay numbers in the file, so "-5" is no
    // formula while "-abc" is.
    return !parseFiniteNumber(cell).has_value();
}

QString CsvCodec::guardFormula(const QString& cell) {
    return looksLikeFormula(cell) ? QLatin1Char('\'') + cell : cell;
}

QString CsvCodec::escape(const QString& cell) {
    // Guarding comes before quoting: a quoted cell starts with a quote, which would hide its "=".
    // The apostrophe therefore lands inside the quotes.
    const QString safe = guardFormula(cell);
    const bool needsQuotes = std::any_of(safe.begin(), safe.end(), [](QChar c) {
        return c == u',' || c == kQuote || c == u'\n' || c == u'\r' || c == u';' || c == u'\t';
    });
    if (!needsQuotes) return safe;
    QString quoted = safe;
    // Inner quotes are doubled before the outer pair is put on, or that pair would be doubled too.
    quoted.replace(QChar(kQuote), QStringLiteral("\"\""));
    return QChar(kQuote) + quoted + QChar(kQuote);
}

QString CsvCodec::unguard(const QString& cell) {
    if (cell.size() < 2 || cell.front() != u'\'') return cell;
    const QChar next = cell[1];
    return next == u'=' || next == u'+' || next == u'-' || next == u'@' ? cell.sliced(1) : cell;
}

QString CsvCodec::numberCell(double value) {
    // Negative zero equals 0 and leaves here as well, so "-0" is not written.
    if (!std::isfinite(value) || value == 0) return QStringLiteral("0");
    // Below 2^53 a whole double prints exactly without decimals; beyond, its shortest form does.
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0)
        return QString::number(static_cast<std::int64_t>(value));
    return shortestNumberText(value);
}

std::optional<double> CsvCodec::parseNumber(const QString& input) {
    // With a point as the mark, "1.500" is 1.5 and "1,500" is 1500, and neither is flagged as
    // guessed, so dropping the flag loses nothing.
    const std::optional<CsvNumber> number = readNumber(input, CsvDecimalMark::point);
    return number ? std::optional<double>(number->value) : std::nullopt;
}

CsvDecimalMark CsvCodec::decimalMarkOf(const QStringList& numberCells) {
    bool point = false, comma = false, anyComma = false;
    for (const QString& cell : numberCells) {
        const std::optional<QString> token = numberToken(cell);
        if (!token) continue;
        const CsvDecimalMark shown = markShownBy(mantissaOf(*token));
        point = point || shown == CsvDecimalMark::point;
        comma = comma || shown == CsvDecimalMark::comma;
        // Commas are noted even in cells that settle nothing, but count only when no cell shows a
        // mark: "1.500" and "2,000" together give commaThousands.
        anyComma = anyComma || token->contains(u',');
    }
    if (point && comma) return CsvDecimalMark::mixed;
    if (point || comma) return point ? CsvDecimalMark::point : CsvDecimalMark::comma;
    return anyComma ? CsvDecimalMark::commaThousands : CsvDecimalMark::unknown;
}

std::optional<CsvNumber> CsvCodec::readNumber(const QString& input, CsvDecimalMark mark) {
    const std::optional<QString> token = numberToken(input);
    if (!token) return std::nullopt;
    const QString mantissa = mantissaOf(*token);
    QString normalized = normalizeNumericToken(mantissa);
    bool guessed = false;
    if (const std::optional<QChar> separator = eitherWaySeparator(mantissa)) {
        // Only a file of comma decimals changes the usual reading: "1.500" becomes "1500" and
        // "1,500" becomes "1.500". For the other marks normalizeNumericToken has already given the
        // result.
        if (mark == CsvDecimalMark::comma)
            normalized = *separator == u'.' ? QString(mantissa).remove(u'.') : QString(mantissa).replace(u',', u'.');
        guessed = *separator == u'.' && (mark == CsvDecimalMark::mixed || mark == CsvDecimalMark::commaThousands);
    }
    // The exponent is put back once the mantissa is normalized: "1,5E-2" becomes "1.5" plus "E-2",
    // which is 0.015.
    const std::optional<double> value = parseFiniteNumber(normalized + token->sliced(mantissa.size()));
    if (!value) return std::nullopt;
    return CsvNumber{*value, guessed};
}

std::optional<QString> CsvCodec::numberToken(const QString& input) {
    static const QRegularExpression currency(QStringLiteral("₹|rs\\.?|inr"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    // The point of "Rs." goes with the word, so it cannot be taken for a mark of the number.
    text.remove(currency);
    // No-break spaces go too, so blanks may group thousands. "5 1/2" becomes "51/2", and the digit
    // after the slash still gets it turned down below.
    text.removeIf([](QChar c) { return c.isSpace(); });

    // The run of "-?digit[digits, points, commas]", with the exponent a spreadsheet writes
    // ("1e5", "2.5E+3") when one follows.
    qsizetype start = 0;
    while (start < text.size() && !isAsciiDigit(text[start])) ++start;
    if (start == text.size()) return std::nullopt;
    qsizetype end = start + 1;
    while (end < text.size() && (isAsciiDigit(text[end]) || text[end] == u'.' || text[end] == u',')) ++end;
    if (end < text.size() && (text[end] == u'e' || text[end] == u'E')) {
        qsizetype digits = end + 1;
        if (digits < text.size() && (text[digits] == u'+' || text[digits] == u'-')) ++digits;
        qsizetype after = digits;
        while (after < text.size() && isAsciiDigit(text[after])) ++after;
        // An e counts only with digits after it: "1e5" is taken whole, while in "5 each" the run
        // ends at the 5.
        if (after > digits) end = after;
    }
    // Blanks are already gone, so the minus of "- 25" stands right before its digit and is taken
    // in as well.
    if (start > 0 && text[start - 1] == u'-') --start;
    // A second number in the cell ("12-15", "5 1/2", "3 x 4") leaves it unclear which one was
    // meant: reading either would store a figure nobody wrote.
    const auto hasDigit = [](QStringView part) { return std::any_of(part.begin(), part.end(), isAsciiDigit); };
    if (hasDigit(QStringView(text).first(start)) || hasDigit(QStringView(text).sliced(end))) return std::nullopt;

    return text.sliced(start, end - start);
}

}  // namespace morvane

/*
 * Turns the text of one cell into a usable value, keeping nothing between calls but patterns and
 * word lists built once. cleanCode does the main work: it trims, peels spreadsheet wrapping off in
 * a fixed order, then tries expandScientific before it looks at digit groups. splitCodes sends
 * each piece of a list cell through cleanCode in barcode mode, so a listed code and a single
 * barcode are repaired alike.
 */
#include "features/product/data/product_csv_cells.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "features/product/domain/product.h"

namespace morvane {

namespace {

// QChar::isSpace does not count U+FEFF as white space, so trim has to test for it separately.
constexpr char16_t kBom = u'\uFEFF';

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Takes off a single mark, so a second apostrophe stays part of the code. Trimming again lets the
// caller's next check see the first real character.
QString withoutLeading(QString text, QChar mark) {
    if (text.startsWith(mark)) text = ProductCsvCells::trim(text.sliced(1));
    return text;
}

}  // namespace

QString ProductCsvCells::trim(const QString& cell) {
    qsizetype start = 0;
    qsizetype end = cell.size();
    while (start < end && (cell[start].isSpace() || cell[start] == kBom)) ++start;
    while (end > start && (cell[end - 1].isSpace() || cell[end - 1] == kBom)) --end;
    return cell.sliced(start, end - start);
}

QString ProductCsvCells::cleanCode(const QString& cell, CodeMode mode) {
    QString text = trim(cell);
    text = withoutLeading(text, kBom);
    text = withoutLeading(text, u'\'');
    // A spreadsheet keeps a code's leading zeros as the formula ="0123"; an "=" before anything
    // else is the code's own, as an export that guarded it against running wrote it.
    if (text.startsWith(u'=') && trim(text.sliced(1)).startsWith(u'"')) text = trim(text.sliced(1));
    // The size test matters for a lone quote mark, which both starts and ends the text and would
    // give a slice of length -1.
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        text = trim(text.sliced(1, text.size() - 2));

    // Commas are dropped from a copy only, so a code that is not scientific keeps its own.
    if (const std::optional<QString> expanded = expandScientific(QString(text).remove(u',')))
        return *expanded;
    if (mode == CodeMode::barcode) {
        // Commas count against it: "1,234,567" is no grouped barcode.
        const bool groupedDigits = std::all_of(
            text.begin(), text.end(), [](QChar c) { return isAsciiDigit(c) || c.isSpace() || c == u'-'; });
        // "890 1234 567" has ten digits and becomes "8901234567"; "12-345" has five and keeps its
        // dash.
        const qsizetype digits = std::count_if(text.begin(), text.end(), isAsciiDigit);
        if (groupedDigits && digits > 5) {
            QString onlyDigits;
            for (const QChar c : text)
                if (isAsciiDigit(c)) onlyDigits.append(c);
            return onlyDigits;
        }
    }
    return text;
}

std::optional<QString> ProductCsvCells::expandScientific(const QString& text) {
    static const QRegularExpression kScientific(QStringLiteral("^(\\d+)(?:\\.(\\d+))?[eE]\\+?(\\d+)$"));
    const QRegularExpressionMatch match = kScientific.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const QString whole = match.captured(1);
    const QString fraction = match.captured(2);
    bool readable = false;
    const qsizetype exponent = match.captured(3).toLongLong(&readable);
    // A barcode has at most a few dozen digits; a larger exponent is no code.
    if (!readable || exponent < fraction.size() || exponent > 64) return std::nullopt;
    // The fraction digits use up part of the exponent: "4.5E+2" joins "4" and "5", then adds 2 - 1
    // = 1 zero. Working on text keeps leading zeros and codes too long for an integer.
    return whole + fraction + QString(exponent - fraction.size(), u'0');
}

bool ProductCsvCells::looksScientific(const QString& trimmedCell) {
    // Accepts more than expandScientific does: "8.90123E+3" matches here, yet cannot be expanded
    // because 3 is less than its five fraction digits.
    static const QRegularExpression kShown(QStringLiteral("^\\d+(?:\\.\\d+)?[eE]\\+?\\d+$"));
    return kShown.match(QString(trimmedCell).remove(u',')).hasMatch();
}

QStringList ProductCsvCells::splitCodes(const QString& cell) {
    const QString text = trim(cell);
    if (text.isEmpty()) return {};
    static const QRegularExpression kSeparators(QStringLiteral("[;|\\n]+"));
    const QStringList pieces =
        text.startsWith(u'[') ? Product::decodeExtraBarcodes(text) : text.split(kSeparators);
    QStringList codes;
    for (const QString& piece : pieces) {
        const QString code = cleanCode(piece, CodeMode::barcode);
        // Empty pieces, as after a closing ";", are dropped; repeated codes stay, in cell order.
        if (!code.isEmpty()) codes << code;
    }
    return codes;
}

std::optional<bool> ProductCsvCells::switchWord(const QString& cell) {
    static const QStringList kYes{"1", "true", "yes", "y", "active", "enabled"};
    static const QStringList kNo{"0", "false", "no", "n", "inactive", "disabled"};
    const QString word = trim(cell).toLower();
    if (kYes.contains(word)) return true;
    if (kNo.contains(word)) return false;
    return std::nullopt;
}

}  // namespace morvane

// Single cells of the product CSV file: how codes damaged by spreadsheet programs are repaired,
// and how numbers, switches and code lists are read and written.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace morvane {

class ProductCsvCells final {
public:
    ProductCsvCells() = delete;

    enum class CodeMode { barcode, plain };

    // White space and U+FEFF removed at both ends.
    static QString trim(const QString& cell);

    // A code as the shop typed it: the apostrophe, the "=" of ="…" and the surrounding quotes that
    // spreadsheets add are dropped, scientific notation is expanded, and in barcode mode a code of more than five digits
    // written in groups ("890 1234 567") loses the blanks and dashes.
    static QString cleanCode(const QString& cell, CodeMode mode);
    // "4.5E+2" as "450"; none when the text is no such number or its exponent is smaller than its
    // number of fraction digits (the digits are then lost, not shifted).
    static std::optional<QString> expandScientific(const QString& text);
    // Whether a spreadsheet showed the barcode in scientific notation, which may have lost digits.
    static bool looksScientific(const QString& trimmedCell);
    // The codes of a list cell: a JSON array, or codes between ";", "|" and line breaks (commas
    // belong to codes), each cleaned in barcode mode.
    static QStringList splitCodes(const QString& cell);

    // "1", "true", "yes", "y", "active", "enabled" and their opposites; none for any other word.
    static std::optional<bool> switchWord(const QString& cell);
};

}  // namespace morvane

// Which report cells are codes and which are amounts, and how an amount reads on screen and paper.
#pragma once

#include <QString>
#include <QStringView>

namespace morvane {

// Columns whose digits are a code or a name, never a quantity: a spreadsheet must neither sum
// them nor drop their leading zeros, and no screen groups their digits.
bool isCodeColumn(const QString& column);

// A report's amount cell: plain digits with exactly two decimals, "-1234567.50".
bool isAmountCell(QStringView cell);

// The cell as the report's screen, document and slip show it: an amount grouped the Indian way
// ("12,34,567.50"), anything else as it is. The cells themselves stay plain, so sorting, searching
// and the CSV a spreadsheet reads see the number.
QString shownReportCell(const QString& column, const QString& cell);

}  // namespace morvane

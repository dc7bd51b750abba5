// How wide each column of a report table is: its header and the first rows measured, padded and
// held between a narrow and a wide limit; spare width of the area goes to the first column.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace morvane {

// Measures one line of text as the table draws it.
class ReportTextMeasurer {
public:
    virtual ~ReportTextMeasurer() = default;
    virtual double headerWidth(const QString& line) const = 0;  // bold header text
    virtual double cellWidth(const QString& line) const = 0;    // semi-bold cell text
};

struct ReportColumnWidths {
    static constexpr int kSampledRows = 40;  // later rows never widen a column
    static constexpr double kPadding = 28;
    static constexpr double kMin = 88;
    static constexpr double kMax = 320;
    static constexpr double kRowPadding = 32;  // 16 each side of a row

    // One width per column, from the headers and the first rows shown, each cell's lines apart.
    static std::vector<double> measure(const QStringList& columns, const QList<QStringList>& rows,
                                       const std::vector<int>& shown, const ReportTextMeasurer& measurer);
    // The widths that fill `available`: the first column takes what the others leave.
    static std::vector<double> fill(std::vector<double> widths, double available);
};

}  // namespace morvane

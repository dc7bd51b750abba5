#include "features/order/data/reports/report_workbook.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <xlsxwriter.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/csv/csv_codec.h"
#include "core/utils/private_folder.h"
#include "features/order/domain/reports/report_cell_text.h"
#include "features/order/domain/reports/report_table_query.h"

namespace morvane {

namespace {

constexpr qsizetype kSheetNameLimit = 31;

// Amounts grouped as India writes them, whatever the reader's own locale, one format for each
// size from thousands to thousands of crores: a format that chose the grouping by conditions on the
// value would lose the minus sign of a negative amount.
constexpr double kAmountTierFrom[] = {0, 1e5, 1e7, 1e9};
constexpr const char* kAmountTierFormat[] = {
    "#,##0.00",
    "##\\,##\\,##0.00;-##\\,##\\,##0.00",
    "##\\,##\\,##\\,##0.00;-##\\,##\\,##\\,##0.00",
    "##\\,##\\,##\\,##\\,##0.00;-##\\,##\\,##\\,##\\,##0.00",
};

// Rows go down the one sheet in order, so the library keeps only the row it is writing. Amounts,
// quantities and counts go in as numbers and dates as dates, so a spreadsheet sums and sorts them.
class Sheet final {
public:
    Sheet(lxw_workbook* book, const QString& name)
        : m_sheet(workbook_add_worksheet(book, name.left(kSheetNameLimit).toUtf8().constData())),
          m_amounts{numberFormat(book, kAmountTierFormat[0]), numberFormat(book, kAmountTierFormat[1]),
                    numberFormat(book, kAmountTierFormat[2]), numberFormat(book, kAmountTierFormat[3])},
          m_date(numberFormat(book, "dd-mm-yyyy")),
          m_dateTime(numberFormat(book, "dd-mm-yyyy hh:mm")) {
        if (!m_sheet) throw std::runtime_error(("Could not add the sheet " + name).toStdString());
    }

    // `codes` tells, column by column, which cells are texts whatever they look like.
    void row(const QStringList& cells, const QList<bool>& codes = {}) {
        for (qsizetype column = 0; column < cells.size(); ++column) {
            const QString& text = cells[column];
            check(codes.value(column, false) ? writeText(column, text) : writeCell(column, text));
        }
        ++m_row;
    }
    // Every cell a text: titles, headers and filter lines.
    void textRow(const QStringList& cells) { row(cells, QList<bool>(cells.size(), true)); }

private:
    static lxw_format* numberFormat(lxw_workbook* book, const char* pattern) {
        lxw_format* format = workbook_add_format(book);
        if (!format) throw std::runtime_error("Could not add a number format to the workbook");
        format_set_num_format(format, pattern);
        return format;
    }

    lxw_error writeCell(qsizetype column, const QString& text) {
        static const QRegularExpression kNumber(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
        if (const QRegularExpressionMatch number = kNumber.match(text); number.hasMatch()) {
            // Two decimals are money and keep them; any other number shows as it is.
            const double value = text.toDouble();
            lxw_format* format = isAmountCell(text) ? amountFormat(value) : nullptr;
            return worksheet_write_number(m_sheet, m_row, lxw_col_t(column), value, format);
        }
        if (const std::optional<ReportTableQuery::DateCell> at = ReportTableQuery::dateCell(text);
            at && QDate::isValid(at->year, at->month, at->day)) {
            lxw_datetime when{.year = at->year, .month = at->month, .day = at->day, .hour = at->hour, .min = at->minute, .sec = 0};
            return worksheet_write_datetime(m_sheet, m_row, lxw_col_t(column), &when, at->withTime ? m_dateTime : m_date);
        }
        return writeText(column, text);
    }

    lxw_format* amountFormat(double value) const {
        std::size_t tier = 0;
        while (tier + 1 < std::size(kAmountTierFrom) && std::fabs(value) >= kAmountTierFrom[tier + 1]) ++tier;
        return m_amounts[tier];
    }

    lxw_error writeText(qsizetype column, const QString& text) {
        // A name from outside that a spreadsheet would take for a formula stays text.
        const QByteArray bytes = CsvCodec::guardFormula(text).toUtf8();
        return worksheet_write_string(m_sheet, m_row, lxw_col_t(column), bytes.constData(), nullptr);
    }

    void check(lxw_error error) const {
        if (error != LXW_NO_ERROR)
            throw std::runtime_error(QStringLiteral("Row %1: %2").arg(m_row + 1).arg(lxw_strerror(error)).toStdString());
    }

    lxw_worksheet* m_sheet;
    lxw_format* m_amounts[std::size(kAmountTierFrom)];  // one per size of amount
    lxw_format* m_date;
    lxw_format* m_dateTime;
    lxw_row_t m_row = 0;
};

struct BookFree {
    void operator()(lxw_workbook* book) const { lxw_workbook_free(book); }
};

void fill(Sheet& sheet, const ReportExportBuildArgs& args) {
    sheet.textRow({args.title});
    if (!args.shopName.isEmpty()) sheet.textRow({QStringLiteral("Shop"), args.shopName});
    sheet.textRow({QStringLiteral("Generated"), args.generatedAt});
    for (const QString& line : args.filterLines) sheet.textRow({QStringLiteral("Filter"), line});
    sheet.textRow({QString()});
    if (!args.summary.isEmpty()) {
        sheet.textRow({QStringLiteral("Summary")});
        for (const auto& [key, value] : args.summary) sheet.row({key, value}, {true, false});
        sheet.textRow({QString()});
    }
    sheet.textRow(args.columns);
    QList<bool> codes;
    for (const QString& column : args.columns) codes.append(isCodeColumn(column));
    for (const QStringList& row : args.rows) sheet.row(row, codes);
}

// Writes the book `fill` makes to `path`, whole or not at all.
template <class Fill>
void writeBook(const QString& path, Fill fill) {
    const QFileInfo target(path);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QString written = target.dir().filePath(QStringLiteral(".%1.%2.part")
                                                      .arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    lxw_workbook_options options{.constant_memory = LXW_TRUE, .tmpdir = const_cast<char*>(folder.constData()),
                                 .use_zip64 = LXW_FALSE};
    std::unique_ptr<lxw_workbook, BookFree> book(workbook_new_opt(QFile::encodeName(written).constData(), &options));
    if (!book) throw std::runtime_error(("Could not start the workbook in " + target.absolutePath()).toStdString());
    fill(book.get());
    // Closing writes the file and frees the workbook, whatever it answers.
    const lxw_error closed = workbook_close(book.release());
    if (closed != LXW_NO_ERROR) {
        QFile::remove(written);
        throw std::runtime_error(
            QStringLiteral("Could not write %1: %2").arg(path, QString::fromUtf8(lxw_strerror(closed))).toStdString());
    }
    replaceDurably(written, path);
}

}  // namespace

void writeReportWorkbook(const ReportExportBuildArgs& args, const QString& path) {
    writeBook(path, [&args](lxw_workbook* book) {
        Sheet sheet(book, args.fileBase);
        fill(sheet, args);
    });
}

void writeWorkbook(const QList<WorkbookSheet>& sheets, const QString& path) {
    writeBook(path, [&sheets](lxw_workbook* book) {
        for (const WorkbookSheet& table : sheets) {
            Sheet sheet(book, table.name);
            for (qsizetype row = 0; row < table.rows.size(); ++row) {
                if (row < table.headerRows)
                    sheet.textRow(table.rows[row]);
                else
                    sheet.row(table.rows[row], table.codes);
            }
        }
    });
}

}  // namespace morvane

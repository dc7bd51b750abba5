#include "features/order/data/reports/report_workbook.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <xlsxwriter.h>

#include <memory>
#include <stdexcept>

#include "core/csv/csv_codec.h"
#include "core/utils/private_folder.h"

namespace morvane {

namespace {

constexpr qsizetype kSheetNameLimit = 31;

// Rows go down the one sheet in order, so the library keeps only the row it is writing.
class Sheet final {
public:
    Sheet(lxw_workbook* book, const QString& name)
        : m_sheet(workbook_add_worksheet(book, name.left(kSheetNameLimit).toUtf8().constData())) {
        if (!m_sheet) throw std::runtime_error(("Could not add the sheet " + name).toStdString());
    }

    void row(const QStringList& cells) {
        for (qsizetype column = 0; column < cells.size(); ++column) {
            // A name from outside that a spreadsheet would take for a formula stays text.
            const QByteArray text = CsvCodec::guardFormula(cells[column]).toUtf8();
            const lxw_error error =
                worksheet_write_string(m_sheet, m_row, lxw_col_t(column), text.constData(), nullptr);
            if (error != LXW_NO_ERROR)
                throw std::runtime_error(QStringLiteral("Row %1: %2").arg(m_row + 1).arg(lxw_strerror(error)).toStdString());
        }
        ++m_row;
    }

private:
    lxw_worksheet* m_sheet;
    lxw_row_t m_row = 0;
};

struct BookFree {
    void operator()(lxw_workbook* book) const { lxw_workbook_free(book); }
};

void fill(Sheet& sheet, const ReportExportBuildArgs& args) {
    sheet.row({args.title});
    if (!args.shopName.isEmpty()) sheet.row({QStringLiteral("Shop"), args.shopName});
    sheet.row({QStringLiteral("Generated"), args.generatedAt});
    for (const QString& line : args.filterLines) sheet.row({QStringLiteral("Filter"), line});
    sheet.row({QString()});
    if (!args.summary.isEmpty()) {
        sheet.row({QStringLiteral("Summary")});
        for (const auto& [key, value] : args.summary) sheet.row({key, value});
        sheet.row({QString()});
    }
    sheet.row(args.columns);
    for (const QStringList& row : args.rows) sheet.row(row);
}

}  // namespace

void writeReportWorkbook(const ReportExportBuildArgs& args, const QString& path) {
    const QFileInfo target(path);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QString written = target.dir().filePath(QStringLiteral(".%1.%2.part")
                                                      .arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    lxw_workbook_options options{.constant_memory = LXW_TRUE, .tmpdir = const_cast<char*>(folder.constData()),
                                 .use_zip64 = LXW_FALSE};
    std::unique_ptr<lxw_workbook, BookFree> book(workbook_new_opt(QFile::encodeName(written).constData(), &options));
    if (!book) throw std::runtime_error(("Could not start the workbook in " + target.absolutePath()).toStdString());
    Sheet sheet(book.get(), args.fileBase);
    fill(sheet, args);
    // Closing writes the file and frees the workbook, whatever it answers.
    const lxw_error closed = workbook_close(book.release());
    if (closed != LXW_NO_ERROR) {
        QFile::remove(written);
        throw std::runtime_error(
            QStringLiteral("Could not write %1: %2").arg(path, QString::fromUtf8(lxw_strerror(closed))).toStdString());
    }
    replaceDurably(written, path);
}

}  // namespace morvane

// The Sales report exported and read back as the owner's programs would read it: the workbook
// with Debian's python3-openpyxl, the PDF with poppler's pdfinfo and pdftotext.
#include "features/order/data/reports/report_export_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "features/order/data/reports/report_workbook.h"
#include "features/order/domain/reports/report_engine.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fixed_time_zone.h"
#include "tests/support/started_task.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// The moment the fake clock and the report engine share: it gives the file names their 2026-12-14
// and the "Generated" line its 07:05 PM.
const QDateTime kNow(QDate(2026, 12, 14), QTime(19, 5));
// In Devanagari, so comparing it also covers text outside Latin on its way into the workbook and
// the PDF.
const QString kShop = QStringLiteral("कमल भंडार");

// Runs a program to its end and returns what it printed. One that does not start, takes longer
// than 30 seconds, crashes or exits with a code other than 0 throws with its error output, so a
// missing tool fails the test instead of giving an empty text to compare.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + " failed (scripts/setup installs it): " +
                                  QString::fromUtf8(process.readAllStandardError()))
                                     .toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Every row of the workbook's one sheet as texts, a number or date read back into the report's own
// text by its cell format, with the type of every cell that holds something ("s" text, "n" number,
// "d" date) and the format of every number and date; blank cells at a row's end left off. Debian's
// own python3, which has openpyxl, whatever python3 comes first on the path.
struct Workbook {
    QStringList sheets;
    QList<QStringList> rows;
    // A blank cell inside a row has no entry here but keeps its place in rows, so the two do not
    // share column numbers: a sale without a mobile has 11 cells and 10 types.
    QList<QStringList> types;   // row by row
    QStringList numberFormats;  // of every number and date cell, in reading order
};

Workbook readWorkbook(const QString& path) {
    static const char* kScript =
        "import json, sys, datetime, openpyxl\n"
        "book = openpyxl.load_workbook(sys.argv[1])\n"
        "rows = []\n"
        "for row in book.worksheets[0].iter_rows():\n"
        "    cells = [[c.value.isoformat() if isinstance(c.value, datetime.datetime) else c.value,\n"
        "              c.data_type, c.number_format] for c in row]\n"
        "    while cells and cells[-1][0] is None: cells.pop()\n"
        "    rows.append(cells)\n"
        "print(json.dumps({'sheets': book.sheetnames, 'rows': rows}))\n";
    // With -c the script sees the path as sys.argv[1]. Its JSON carries each cell as a list of
    // value, type and number format, read below as cell[0], cell[1] and cell[2].
    const QJsonObject read =
        QJsonDocument::fromJson(run(QStringLiteral("/usr/bin/python3"), {"-c", kScript, path}).toUtf8()).object();
    Workbook book;
    for (const QJsonValue& sheet : read["sheets"].toArray()) book.sheets.append(sheet.toString());
    for (const QJsonValue& row : read["rows"].toArray()) {
        QStringList cells, types;
        for (const QJsonValue& cell : row.toArray()) {
            const QString type = cell[1].toString(), format = cell[2].toString();
            // openpyxl gives an empty cell the type "n" too, so the null test sends blanks to the
            // last branch, where they become an empty text instead of a 0.
            if (type == QLatin1String("n") && !cell[0].isNull()) {
                // The format decides the text: 110 under "#,##0.00" reads back as "110.00", while
                // a count of 1 under "General" reads back as "1". The longer Indian formats end in
                // "0.00" as well, in their negative half too.
                cells.append(format.endsWith(QLatin1String("0.00"))
                                 ? QString::number(cell[0].toDouble(), 'f', 2)
                                 : QString::number(cell[0].toDouble(), 'g', 15));
            } else if (type == QLatin1String("d")) {
                const QDateTime at = QDateTime::fromString(cell[0].toString(), Qt::ISODate);
                // A date cell is a date and time in either case; the hours in its format tell
                // whether the report printed a time.
                cells.append(at.toString(format.contains(QLatin1String("hh")) ? "dd-MM-yyyy HH:mm" : "dd-MM-yyyy"));
            } else {
                cells.append(cell[0].toString());
            }
            // Skipped after the cell was appended, so a blank holds its column in rows but adds no
            // type or format.
            if (cell[0].isNull()) continue;
            types.append(type);
            // Texts are left out, so the first entry of numberFormats is the first number or date
            // in the sheet, whatever headings come before it.
            if (type != QLatin1String("s")) book.numberFormats.append(format);
        }
        book.rows.append(cells);
        book.types.append(types);
    }
    return book;
}

QString pdfInfo(const QString& path) {
    return run(QStringLiteral("pdfinfo"), {path});
}

// The text of every page, in order.
QStringList pdfPages(const QString& path) {
    // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
    // page, which the next line drops. "-" sends the text to standard output.
    QStringList pages = run(QStringLiteral("pdftotext"), {"-layout", path, "-"}).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// The -layout option pads columns with runs of spaces that depend on their widths; one space for
// each run lets a test search for a whole row. Line breaks stay, so a match cannot run from one
// line into the next.
QString squeezed(QString text) {
    static const QRegularExpression kBlanks(QStringLiteral("[ \\t]+"));
    return text.replace(kBlanks, QStringLiteral(" "));
}

// Two sales and a return today; the walk-in's name is one a spreadsheet would run as a formula.
ReportDataBundle today(int extraSales = 0) {
    ReportDataBundle data;
    data.bills = {
        {.billNo = "INV-2", .createdAt = kNow.addSecs(-3600), .items = {{.name = "Tea", .price = 80, .quantity = 2}},
         .subtotal = 160, .total = 160, .paymentMethod = PaymentMethod::card, .cardAmount = 160,
         .customerName = QStringLiteral("=HYPERLINK(\"http://x\")")},
        {.billNo = "CN-1", .createdAt = kNow.addSecs(-7200), .items = {{.name = "Tea", .price = 50, .quantity = 1}},
         .subtotal = -50, .total = -50, .cashAmount = -50, .customerName = QStringLiteral("आशा"),
         .notes = "CREDIT_NOTE for INV-1"},
    };
    for (int n = 0; n < extraSales; ++n)
        data.bills.append({.billNo = QStringLiteral("INV-%1").arg(100 + n), .createdAt = kNow.addSecs(-8000 - n),
                           .items = {{.name = "Rice", .price = 10, .quantity = 1}}, .subtotal = 10, .total = 10,
                           .cashAmount = 10, .customerName = "Meena"});
    return data;
}

class ReportExportTest : public test::FixedTimeZoneTest {
protected:
    ReportExportTest() { test::needApplication(); }

    // Default filters stand for today and completed bills, as the "Filter" lines in the tests
    // show. The bills lie within about two and a quarter hours before kNow even with 118 extra
    // sales, so they stay inside that day.
    ReportResult sales(int extraSales = 0) const {
        return ReportEngine::generate(today(extraSales), ReportFilters{}, kNow, ReportType::sales);
    }

    // Declaration order matters: folder is built from scratch, and exports keeps a reference to
    // clock, so both must exist before it and go after it. The exports folder is not made here;
    // the first export has to do it.
    QTemporaryDir scratch;
    const QString folder = QDir(scratch.path()).filePath("exports");
    test::FakeClock clock{kNow.toMSecsSinceEpoch()};
    ReportExportService exports{{.folder = folder, .clock = clock}};
};

TEST_F(ReportExportTest, TheSalesWorkbookHoldsTheReportInOrderWithItsAmountsAndCountsAsNumbersAndDatesAsDates) {
    const ReportResult result = sales();
    const QString path = test::finish(exports.exportExcel(ReportFilters{}, result, kShop));
    EXPECT_EQ(path, QDir(folder).filePath("Sales_Report_2026-12-14.xlsx"));
    // Qt reports the current user's rights in a further digit, 0x0700, beside those of owner,
    // group and other. The mask drops that digit, so the comparison below is exactly mode 0700:
    // the owner's three rights and none for group or other.
    const QFileDevice::Permissions ownerGroupOther(0x7077);
    EXPECT_EQ(QFile::permissions(folder) & ownerGroupOther,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const Workbook book = readWorkbook(path);
    EXPECT_EQ(book.sheets, QStringList{"Sales_Report"});
    // Twelve rows come before the data, the last of them the column headings, so the first bill is
    // rows[12] and the credit note rows[13]; the checks below and the row count of the replacement
    // test rely on it.
    QList<QStringList> expected = {{"Sales Report"},
                                   {"Shop", kShop},
                                   {"Generated", "14 Dec 2026, 07:05 PM"},
                                   {"Filter", QStringLiteral("Period: Today (14/12/2026 – 14/12/2026)")},
                                   {"Filter", "Status: Completed"},
                                   {},
                                   {"Summary"},
                                   {"Invoices", "1"},  // the credit note is no invoice
                                   {"Quantity Sold", "1"},
                                   {"Total Sales", "110.00"},
                                   {},
                                   result.columns};
    // The other cells are compared with the report's own text, which shows that turning them into
    // numbers and dates lost nothing.
    for (QStringList row : result.rows) {
        // Text from outside that a spreadsheet would run stays text; a negative amount is no formula.
        if (row[2].startsWith(QLatin1Char('='))) row[2].prepend(QLatin1Char('\''));
        expected.append(row);
    }
    EXPECT_EQ(book.rows, expected);
    EXPECT_EQ(book.rows[12][2], QStringLiteral("'=HYPERLINK(\"http://x\")"));
    EXPECT_EQ(book.rows[13][8], "-50.00");
    // A spreadsheet sums the amounts and counts and sorts the dates; the codes and names stay text.
    const QStringList header(1, "s");
    const QStringList pair{"s", "s"};
    const QStringList counted{"s", "n"};
    EXPECT_EQ(book.types.mid(0, 12), (QList<QStringList>{header, pair, pair, pair, pair, {}, header, counted, counted,
                                                        counted, {}, QStringList(result.columns.size(), "s")}));
    // Ten types for eleven columns, because the blank mobile adds none: invoice, date, customer,
    // then items and the four amounts, then payment and status.
    const QStringList sale{"s", "d", "s", "n", "n", "n", "n", "n", "s", "s"};  // no mobile
    EXPECT_EQ(book.types.mid(12), (QList<QStringList>{sale, sale}));
    // The three summary figures are the first numbers in the sheet; the title, shop, time and
    // filter rows above them are texts and add no format.
    EXPECT_EQ(book.numberFormats.mid(0, 3), (QStringList{"General", "General", "#,##0.00"}))
        << "counts plain, money to 2 places";
    // The first sale's date, item count, subtotal, discount, GST and total, in column order.
    EXPECT_EQ(book.numberFormats.mid(3, 6),
              (QStringList{"dd-mm-yyyy hh:mm", "General", "#,##0.00", "#,##0.00", "#,##0.00", "#,##0.00"}));
}

// Calls writeReportWorkbook directly with hand-made args, since the engine's Sales report has a
// summary. Without a summary its heading, its entries and one of the two blank rows go, so a
// single blank row still parts the filters from the header.
TEST_F(ReportExportTest, TheWorkbookLeavesOutTheShopAndSummaryWhenThereAreNoneAndEndsAtTheHeaderWithoutRows) {
    const struct {
        const char* name;
        QString shop;
        bool withSummary;
        QList<QStringList> rows;
    } kCases[] = {
        {"no shop name", QString(), true,
         {{"Day End Report"}, {"Generated", "g"}, {"Filter", "f"}, {}, {"Summary"}, {"Net", "0.00"}, {}, {"Particular", "Amount"}}},
        {"no summary", QStringLiteral("Shop"), false,
         {{"Day End Report"}, {"Shop", "Shop"}, {"Generated", "g"}, {"Filter", "f"}, {}, {"Particular", "Amount"}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The rows field is left empty, so the header has to be the last row read back.
        ReportExportBuildArgs args{.title = "Day End Report", .fileBase = "Day_End_Report", .shopName = c.shop,
                                   .generatedAt = "g", .filterLines = {"f"}, .columns = {"Particular", "Amount"}};
        if (c.withSummary) args.summary = {{"Net", "0.00"}};
        const QString path = QDir(scratch.path()).filePath("book.xlsx");
        writeReportWorkbook(args, path);
        EXPECT_EQ(readWorkbook(path).rows, c.rows);
    }
}

// A spreadsheet in any locale shows an amount as India writes it, "12,34,567.50", and still sums it:
// each size of amount has its format, and a negative one keeps its minus sign, which a format that
// picks the grouping by conditions on the value drops.
TEST_F(ReportExportTest, AmountsStayNumbersWithTheIndianGroupingOfTheirSize) {
    // The steps lie at 1,00,000 and 1,00,00,000 and go on upwards: 99999.99 still takes the plain
    // format, 100000 shows as 1,00,000.00, 12345678 as 1,23,45,678.00 and 12345678901 as
    // 12,34,56,78,901.00. The longer formats have a second half for negative values, which must
    // write the minus itself, because a spreadsheet does not add one there.
    const struct {
        const char* cell;
        double value;
        const char* format;
    } kAmounts[] = {
        {"99999.99", 99999.99, "#,##0.00"},
        {"-250.00", -250, "#,##0.00"},
        {"100000.00", 100000, "##\\,##\\,##0.00;-##\\,##\\,##0.00"},
        {"-1234567.50", -1234567.5, "##\\,##\\,##0.00;-##\\,##\\,##0.00"},
        {"12345678.00", 12345678, "##\\,##\\,##\\,##0.00;-##\\,##\\,##\\,##0.00"},
        {"12345678901.00", 12345678901, "##\\,##\\,##\\,##\\,##0.00;-##\\,##\\,##\\,##\\,##0.00"},
    };
    WorkbookSheet sheet{.name = "Amounts", .rows = {{"Amount"}}, .headerRows = 1};
    for (const auto& amount : kAmounts) sheet.rows.append({amount.cell});
    sheet.rows.append({"1250.5"});  // a quantity in its shortest form is a number without the amount format
    const QString path = QDir(scratch.path()).filePath("amounts.xlsx");
    writeWorkbook({sheet}, path);
    const Workbook book = readWorkbook(path);
    // One format for each amount and one for the quantity; the heading is text and adds none. An
    // ASSERT, because the loop below indexes into the list.
    ASSERT_EQ(book.numberFormats.size(), qsizetype(std::size(kAmounts)) + 1);
    for (qsizetype i = 0; i < qsizetype(std::size(kAmounts)); ++i) {
        SCOPED_TRACE(kAmounts[i].cell);
        // Sheet row 0 is the heading, so amount i is in row i + 1, while its format is entry i.
        EXPECT_EQ(book.types[i + 1], QStringList{"n"});
        EXPECT_EQ(book.rows[i + 1][0], QString::number(kAmounts[i].value, 'f', 2));
        EXPECT_EQ(book.numberFormats[i], QString::fromLatin1(kAmounts[i].format));
    }
    EXPECT_EQ(book.numberFormats.last(), "General");
}

TEST_F(ReportExportTest, ASecondExportOfTheDayReplacesTheFirstAndLeavesNoOtherFile) {
    test::finish(exports.exportExcel(ReportFilters{}, sales(), kShop));
    const QString path = test::finish(exports.exportExcel(ReportFilters{}, sales(3), kShop));
    // Twelve rows before the data, then the two fixed bills and three extra sales: the second
    // export's content, not the first's.
    EXPECT_EQ(readWorkbook(path).rows.size(), 12 + 5);
    // Hidden files are listed as well, so a temporary file left behind under a dotted name would
    // show up.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Sales_Report_2026-12-14.xlsx"});
}

TEST_F(ReportExportTest, ALongPdfIsA4LandscapeWithTheHeaderRowAgainOnItsSecondPage) {
    // 118 extra sales and the two fixed bills make 120 rows, enough to run past one page. The
    // summary says 119 invoices, as the credit note is not counted, and the oldest sale is
    // INV-217, from 100 + 117.
    const ReportResult result = sales(118);
    ASSERT_EQ(result.rows.size(), 120);
    const QString path = test::finish(exports.exportPdf(ReportFilters{}, result, kShop));
    EXPECT_EQ(QFileInfo(path).fileName(), "Sales_Report_2026-12-14.pdf");

    // The writer keeps page sizes in whole points: A4's 841.89 × 595.28 is written 842 × 595.
    EXPECT_TRUE(pdfInfo(path).contains(QRegularExpression("Page size:\\s+842 x 595 pts \\(A4\\)"))) << pdfInfo(path).toStdString();
    const QStringList pages = pdfPages(path);
    ASSERT_GE(pages.size(), 2);
    const QString first = squeezed(pages[0]);
    EXPECT_TRUE(first.contains("Sales Report"));
    EXPECT_TRUE(first.contains(kShop)) << first.toStdString();
    EXPECT_TRUE(first.contains("Generated: 14 Dec 2026, 07:05 PM"));
    EXPECT_TRUE(first.contains(QStringLiteral("Period: Today (14/12/2026 – 14/12/2026)")));
    EXPECT_TRUE(first.contains("Invoices: 119"));
    EXPECT_TRUE(first.contains(QStringLiteral("CARD ₹160.00"))) << "the rupee sign is drawn as text";
    EXPECT_TRUE(first.contains(QStringLiteral("आशा")));
    const QString header = "Invoice Date Customer Mobile Items Subtotal Discount GST Total Payment Status";
    EXPECT_TRUE(first.contains(header));
    EXPECT_TRUE(squeezed(pages[1]).contains(header)) << squeezed(pages[1]).toStdString();
    EXPECT_TRUE(squeezed(pages.last()).contains("INV-217")) << "the last row is on the last page";
}

TEST_F(ReportExportTest, APdfWithoutRowsSaysSoInPlaceOfTheTable) {
    // An empty bundle still gives a report with its columns, so the missing header text below
    // shows that the table was left out, not that there was nothing to print in it.
    const ReportResult empty = ReportEngine::generate({}, ReportFilters{}, kNow, ReportType::sales);
    const QString text = squeezed(pdfPages(test::finish(exports.exportPdf(ReportFilters{}, empty, "Shop"))).join(""));
    EXPECT_TRUE(text.contains("No data for selected filters.")) << text.toStdString();
    EXPECT_FALSE(text.contains("Invoice Date"));
}

TEST_F(ReportExportTest, AFolderThatCannotBeMadeFailsWithItsReasonAndWritesNothing) {
    // A plain file stands where the folder's parent should be. A directory cannot be made beneath
    // a file whatever rights the test runs with, which taking away write permission would not
    // ensure for root.
    QFile blocker(QDir(scratch.path()).filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ReportExportService blocked{{.folder = QDir(blocker.fileName()).filePath("exports"), .clock = clock}};
    // Both formats take the same way to the folder, and the failure must come out of the awaited
    // task as a std::runtime_error that names the path.
    for (const bool pdf : {false, true}) {
        try {
            test::finish(pdf ? blocked.exportPdf({}, sales(), kShop) : blocked.exportExcel({}, sales(), kShop));
            ADD_FAILURE() << "the export reported success";
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains("blocker")) << error.what();
        }
    }
}

}  // namespace
}  // namespace morvane

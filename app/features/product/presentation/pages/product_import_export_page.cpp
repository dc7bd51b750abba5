/*
 * Builds a two-card form that writes the product catalogue to a CSV file and reads products back
 * from a picked file or pasted rows. Both import routes end in importText, which hands the text
 * and a copy of the catalogue to ProductImportRunner, asks the bloc to reload if anything was
 * written, and shows the outcome as a toast and a report. Export works the other way: exportCsv
 * writes a time-stamped file and records its path in m_exported, which the save and open-folder
 * buttons read when they are clicked. m_busy links the import paths, so that a second import does
 * not start while one is running.
 */
#include "features/product/presentation/pages/product_import_export_page.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "core/billing/qty.h"
#include "core/csv/csv_codec.h"
#include "core/i18n/app_language_settings.h"
#include "core/media/file_export.h"
#include "core/theme/app_fonts.h"
#include "core/utils/clock.h"
#include "core/utils/private_folder.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/exported_file_sheet.h"
#include "core/widgets/scrolling_column.h"
#include "features/product/data/product_csv.h"
#include "features/product/presentation/bloc/product_bloc.h"

namespace morvane {

namespace {

constexpr int kPageWidth = 720;

// Both cards carry the same object name because the page's style sheet selects them by it. The
// caller adds further controls through the frame's layout(), which places them below the heading
// and the text.
QFrame* card(QWidget* parent, const QString& title, const QString& text) {
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("import_export_card"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    auto* heading = new QLabel(title, box);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(AppFonts::scaled(bold, 1.1));
    column->addWidget(heading);
    auto* body = new QLabel(text, box);
    body->setWordWrap(true);
    column->addWidget(body);
    return box;
}

// Returns a copy, not a reference into the bloc. Import and export then work on a fixed list even
// if the bloc's state changes while they run.
std::vector<Product> catalogueOf(const ProductBloc& products) {
    return products.state().products;
}

}  // namespace

// The setup argument is moved into m_setup, so everything below, handlers included, must read
// m_setup and not the emptied parameter.
ProductImportExportPage::ProductImportExportPage(Setup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("product_import_export"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("Import / Export")), [this] { m_setup.navigation.popIfPossible(); }, this);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    outer->addWidget(bar);

    const ScrollingColumn body = scrollingColumn(this, kPageWidth, 16);
    QVBoxLayout* column = body.column;
    // The cards are parented to the widget that owns the scrolling column, so they scroll with it
    // and are deleted with it.
    QWidget* content = column->parentWidget();

    QFrame* exportCard = card(content, t(QStringLiteral("Export products")),
                              t(QStringLiteral("CSV of every item field: prices, GST, HSN, stock, pack size, variants, "
                                             "notes, and codes.")));
    m_export = new QPushButton(t(QStringLiteral("Export CSV")), exportCard);
    m_export->setObjectName(QStringLiteral("import_export_export"));
    exportCard->layout()->addWidget(m_export);
    connect(m_export, &QPushButton::clicked, this, &ProductImportExportPage::exportCsv);
    m_exportedRow = new QWidget(exportCard);
    auto* exportedLine = new QHBoxLayout(m_exportedRow);
    exportedLine->setContentsMargins(0, 0, 0, 0);
    m_exportedName = new QLabel(m_exportedRow);
    m_exportedName->setObjectName(QStringLiteral("import_export_file"));
    // Shown as plain text so that a file name is never interpreted as rich text by the label.
    m_exportedName->setTextFormat(Qt::PlainText);
    exportedLine->addWidget(m_exportedName, 1);
    auto* saveAs = new QPushButton(t(QStringLiteral("Save as…")), m_exportedRow);
    saveAs->setObjectName(QStringLiteral("import_export_save_as"));
    auto* openFolder = new QPushButton(t(QStringLiteral("Open folder")), m_exportedRow);
    openFolder->setObjectName(QStringLiteral("import_export_open_folder"));
    exportedLine->addWidget(saveAs);
    exportedLine->addWidget(openFolder);
    // Stays hidden until exportCsv has written a file, because both buttons in the row act on
    // m_exported, which is empty before that.
    m_exportedRow->setVisible(false);
    exportCard->layout()->addWidget(m_exportedRow);
    // A function rather than a value: it is called at click time, so the two buttons act on the
    // latest m_exported and not on the empty path the page starts with. The handlers hold it by
    // copy because this local is gone once the constructor returns.
    const auto exported = [this] {
        return ExportedFile{.path = m_exported,
                            .sheetTitle = QStringLiteral("Products"),
                            .saveTitle = QStringLiteral("Save products export"),
                            .filter = QStringLiteral("CSV (*.csv)"),
                            .documentsFolder = m_setup.documentsFolder,
                            .objectNamePrefix = QStringLiteral("import_export")};
    };
    connect(saveAs, &QPushButton::clicked, this, [this, exported] { saveExportedCopy(this, m_setup.files, exported()); });
    connect(openFolder, &QPushButton::clicked, this,
            [this, exported] { openExportedFolder(this, m_setup.files, exported()); });
    column->addWidget(exportCard);

    QFrame* importCard = card(content, t(QStringLiteral("Import CSV")),
                              t(QStringLiteral("Choose a file or paste rows. Column names can be in any order (Item Name, "
                                             "Selling Price, HSN, GST, Stock, Size, Color). A matching barcode, SKU, or "
                                             "short code updates that item. Blank cells keep the saved value.")));
    auto* copyHeader = new QPushButton(t(QStringLiteral("Copy header row")), importCard);
    copyHeader->setObjectName(QStringLiteral("import_export_copy_header"));
    copyHeader->setFlat(true);
    importCard->layout()->addWidget(copyHeader);
    connect(copyHeader, &QPushButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(ProductCsv::templateHeader());
        AppToast::success(this, t(QStringLiteral("Header row copied")));
    });
    m_choose = new QPushButton(t(QStringLiteral("Choose CSV file")), importCard);
    m_choose->setObjectName(QStringLiteral("import_export_choose"));
    importCard->layout()->addWidget(m_choose);
    connect(m_choose, &QPushButton::clicked, this, &ProductImportExportPage::importFile);
    m_paste = new QPlainTextEdit(importCard);
    m_paste->setObjectName(QStringLiteral("import_export_paste"));
    m_paste->setPlaceholderText(t(QStringLiteral("Paste CSV here…")));
    // Ten text lines in the widget's own font plus 16 pixels: with a line spacing of 18 that is 18
    // * 10 + 16 = 196 pixels.
    m_paste->setFixedHeight(m_paste->fontMetrics().lineSpacing() * 10 + 16);
    importCard->layout()->addWidget(m_paste);
    m_import = new QPushButton(t(QStringLiteral("Import")), importCard);
    m_import->setObjectName(QStringLiteral("import_export_import"));
    importCard->layout()->addWidget(m_import);
    // The box is read at click time and nothing clears it afterwards, so the pasted rows are still
    // there to correct after a run that rejected some.
    connect(m_import, &QPushButton::clicked, this, [this] { importText(m_paste->toPlainText()); });
    m_report = new QPlainTextEdit(importCard);
    m_report->setObjectName(QStringLiteral("import_export_report"));
    m_report->setReadOnly(true);
    m_report->setFixedHeight(m_report->fontMetrics().lineSpacing() * 8 + 16);
    m_report->setVisible(false);
    importCard->layout()->addWidget(m_report);
    column->addWidget(importCard);
    column->addStretch();

    setStyleSheet(QStringLiteral(
        "QFrame#import_export_card { background: #FFFFFF; border: 1px solid #E5E7EB; border-radius: 12px; }"
        "QFrame#import_export_card QLabel { border: none; }"));
    outer->addWidget(body.scroll, 1);
}

ProductImportExportPage::~ProductImportExportPage() = default;

// Moves the flag and the three buttons together, so call this instead of setting m_busy directly.
// The paste box stays editable, which does not disturb a run because importText was given its own
// text.
void ProductImportExportPage::setBusy(bool busy) {
    m_busy = busy;
    m_export->setEnabled(!busy);
    m_choose->setEnabled(!busy);
    m_import->setEnabled(!busy);
    m_import->setText(busy ? t(QStringLiteral("Importing…")) : t(QStringLiteral("Import")));
}

// Shared end of both import routes. Text that is empty or only whitespace is turned away before
// the page goes busy, so that early return has nothing to undo.
void ProductImportExportPage::importText(const QString& text) {
    if (m_busy) return;
    if (text.trimmed().isEmpty()) {
        AppToast::warning(this, t(QStringLiteral("Paste CSV content first")));
        return;
    }
    setBusy(true);
    try {
        // The runner gets the catalogue as it stood before the import, which gives it the existing
        // items to match rows against.
        const ProductImportRunner::Outcome outcome =
            ProductImportRunner(m_setup.writers).run(text, catalogueOf(m_setup.products));
        // The writes go through the runner's services and not through the bloc, so the bloc has to
        // be told to load again. A run that wrote nothing skips the reload.
        if (outcome.wrote) m_setup.products.add(LoadProducts{true});
        m_report->setPlainText(outcome.report.join(u'\n'));
        // An empty report also hides the box, so lines from an earlier import do not stay on
        // screen after one with nothing to report.
        m_report->setVisible(!outcome.report.isEmpty());
        if (outcome.type == ToastType::success)
            AppToast::success(this, outcome.message);
        else
            AppToast::warning(this, outcome.message);
    } catch (const std::exception& error) {
        AppToast::error(this, t(QStringLiteral("Import failed: ")) + QString::fromStdString(error.what()));
    }
    // Reached after a normal run and after a caught std::exception alike. A return added inside
    // the try block would skip it and leave the buttons disabled.
    setBusy(false);
}

void ProductImportExportPage::importFile() {
    if (m_busy) return;
    // The page may be destroyed while the picker is open. The guard turns null in that case and is
    // checked before any member is used again, in the catch block too.
    const QPointer<ProductImportExportPage> self(this);
    try {
        const std::optional<PickedFile> picked = m_setup.pickFile(this);
        if (!self || !picked) return;
        const QString name = picked->name.toLower();
        // The test goes by the lower-cased name alone, so "Stock.XLSX" is refused as well, and the
        // bytes are never decoded.
        if (name.endsWith(QLatin1String(".xlsx")) || name.endsWith(QLatin1String(".xls"))) {
            AppToast::warning(this, t(QStringLiteral("Save the Excel file as CSV, then import it.")));
            return;
        }
        importText(CsvCodec::decodeBytes(picked->bytes));
    } catch (const std::exception& error) {
        if (self) AppToast::error(this, t(QStringLiteral("Import failed: ")) + QString::fromStdString(error.what()));
    }
}

// Writes first and updates the page afterwards. If the folder or the file cannot be made,
// m_exported and its row still describe the previous export.
void ProductImportExportPage::exportCsv() {
    const std::vector<Product> catalogue = catalogueOf(m_setup.products);
    // The clock's milliseconds go into the name, so a later export gets its own file: a reading of
    // 1700000000000 gives morvane_products_1700000000000.csv.
    const QString path = QDir(m_setup.exportsFolder)
                             .filePath(QStringLiteral("morvane_products_") + QString::number(m_setup.clock.nowMs()) +
                                       QStringLiteral(".csv"));
    try {
        // The folder has to come first, since the file is written inside it.
        makePrivateFolder(m_setup.exportsFolder);
        writePrivateFile(path, ProductCsv::exportText(catalogue).toUtf8());
    } catch (const std::runtime_error&) {
        AppToast::error(this, t(QStringLiteral("Export failed: could not write ")) + path);
        return;
    }
    m_exported = path;
    m_exportedName->setText(QFileInfo(path).fileName());
    m_exportedRow->setVisible(true);
    AppToast::success(this, t(QStringLiteral("Exported ")) +
                                Qty::counted(catalogue.size(), QStringLiteral("item"), QStringLiteral("items")));
}

}  // namespace morvane

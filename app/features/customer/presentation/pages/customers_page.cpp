/*
 * Shows the customers as a list of cards that can be searched, filtered and sorted, and moves them
 * in and out as CSV. load() reads the customers and their ledger summaries into members; redraw()
 * then derives m_shown, positions into m_customers, and refreshes the chips, sort button, totals
 * and cards from it. Search, filter and sort changes need only redraw(), while a retry, a sync, an
 * import that found changes or a return from another page goes through load(). Import and export
 * share the two busy flags, and refreshButtons() has to follow a change to either flag before the
 * bar shows it.
 */
#include "features/customer/presentation/pages/customers_page.h"

#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "core/csv/csv_codec.h"
#include "core/i18n/app_language_settings.h"
#include "core/media/file_export.h"
#include "core/utils/clock.h"
#include "core/utils/private_folder.h"
#include "core/widgets/action_sheet.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/card_list_body.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/exported_file_sheet.h"
#include "core/widgets/list_filter_header.h"
#include "core/widgets/form_parts.h"
#include "core/widgets/primary_button.h"
#include "features/customer/domain/customer_csv.h"
#include "features/customer/domain/customer_repository.h"

namespace morvane {

namespace {

constexpr int kListWidth = 960;  // the bill history's width: rows stay readable on a wide window

QToolButton* barButton(const QString& label, const QString& tooltip, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(label);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// Builds the whole widget tree first and loads last, because load() and redraw() use the bar
// buttons, m_controls, m_chips, m_sortButton and m_body without checking them for null.
CustomersPage::CustomersPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("customersPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("Customers")), [this] { m_setup.navigation.popIfPossible(); }, this);
    m_import = barButton(t(QStringLiteral("Import")), t(QStringLiteral("Import")), QStringLiteral("customers_import"), bar);
    m_export = barButton(t(QStringLiteral("Export")), t(QStringLiteral("Export")), QStringLiteral("customers_export"), bar);
    connect(m_import, &QToolButton::clicked, this, [this] { chooseImport(); });
    connect(m_export, &QToolButton::clicked, this, [this] { exportCsv(); });
    bar->addTrailing(m_import);
    bar->addTrailing(m_export);
    column->addWidget(bar);
    // Below the bar the page keeps the bill history's readable width on a wide window.
    auto* content = new QWidget(this);
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);

    m_controls = new QWidget(content);
    auto* controls = new QVBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(new ListFilterHeader({.hint = t(QStringLiteral("Search name, mobile, GSTIN")),
                                              .onSearchChanged =
                                                  [this](const QString& text) {
                                                      m_query = text;
                                                      redraw();
                                                  },
                                              .searchFieldName = QStringLiteral("customers_search")},
                                             m_controls));
    auto* chips = new QHBoxLayout;
    chips->setContentsMargins(16, 0, 16, 0);
    // Chips are stored in the order of kCustomerFilters, and redraw() pairs the two by index, so a
    // chip must not be skipped or reordered here.
    for (const CustomerFilter filter : kCustomerFilters) {
        auto* chip = new AppSelectChip(t(customerFilterLabel(filter)), filter == m_filter, [this, filter] {
            m_filter = filter;
            redraw();
        }, std::nullopt, m_controls);
        // The object name is built from the untranslated label, so widget lookups by name work in
        // whichever language the page is shown.
        chip->setObjectName(QStringLiteral("customers_filter_") + customerFilterLabel(filter).toLower());
        m_chips.push_back(chip);
        chips->addWidget(chip);
    }
    chips->addStretch();
    controls->addLayout(chips);
    auto* summaryLine = new QHBoxLayout;
    summaryLine->setContentsMargins(16, 4, 16, 0);
    m_summary = new QLabel(m_controls);
    m_summary->setObjectName(QStringLiteral("customers_summary"));
    summaryLine->addWidget(m_summary, 1);
    m_sortButton = new QToolButton(m_controls);
    m_sortButton->setObjectName(QStringLiteral("customers_sort"));
    m_sortButton->setAutoRaise(true);
    // The button has no click action of its own; InstantPopup opens the menu as soon as it is
    // pressed.
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_sortButton);
    for (const CustomerSort sort : kCustomerSorts) {
        QAction* action = menu->addAction(t(customerSortLabel(sort)));
        // Qt flips a checkable action when it is clicked and no action group links these, so the
        // previous choice would stay ticked, and choosing the current one would untick it. The
        // redraw() in the handler sets every tick again from m_sort.
        action->setCheckable(true);
        action->setChecked(sort == m_sort);
        connect(action, &QAction::triggered, this, [this, sort] {
            m_sort = sort;
            redraw();
        });
    }
    m_sortButton->setMenu(menu);
    summaryLine->addWidget(m_sortButton);
    controls->addLayout(summaryLine);
    list->addWidget(m_controls);

    // Row numbers from the body are display positions, so they go through m_shown to reach a
    // customer. With m_shown = {4, 0, 2}, activating row 1 opens m_customers[0].
    m_body = new CardListBody(
        {.name = QStringLiteral("customers"),
         .rowHeight = 92,
         .onRetry = [this] { load(true); },
         .onActivated = [this](int row) { openDetail(m_customers[m_shown[static_cast<std::size_t>(row)]]); },
         .onAction = [this](int row) { showForm(m_customers[m_shown[static_cast<std::size_t>(row)]]); },
         .refresh = m_setup.refresh,
         .afterSync = [this]() -> QCoro::Task<> {
             load(false);
             co_return;
         }},
        content);
    list->addWidget(m_body, 1);
    auto* add =
        new PrimaryButton(QStringLiteral("+ ") + t(QStringLiteral("Add Customer")), [this] { showForm(std::nullopt); }, content);
    add->setObjectName(QStringLiteral("customers_add"));
    addPageFoot(list, add);
    column->addWidget(centredColumn(content, kListWidth), 1);
    load(true);
}

// Copies the customers in display order, so an export holds just what the current search and
// filter let through, sorted as on screen.
QList<Customer> CustomersPage::shown() const {
    QList<Customer> list;
    for (const int i : m_shown) list.append(m_customers[i]);
    return list;
}

void CustomersPage::load(bool showSpinner) {
    // The spinner appears only while there are no rows to keep; a reload over a filled list leaves
    // the cards in place until the new ones are drawn.
    if (showSpinner && m_customers.isEmpty()) m_body->showLoading();
    const auto customers = m_setup.customers.getAll();
    if (!customers) {
        m_controls->hide();
        m_body->showError(customers.error().message);
        return refreshButtons();
    }
    // m_shown still holds positions in the old list after this assignment. Nothing may look up a
    // row until redraw() below has rebuilt it, or an index could point past the end of a shorter
    // list.
    m_customers = *customers;
    // Unread, each customer owes what their opening due says.
    m_summaries = m_setup.customers.getLedgerSummaries(m_customers).value_or(QHash<QString, CustomerLedgerSummary>());
    m_controls->show();
    redraw();
}

// Works from the members alone and never reads the repository, which keeps it cheap enough to run
// on each search change.
void CustomersPage::redraw() {
    for (std::size_t i = 0; i < m_chips.size(); ++i) m_chips[i]->setSelected(kCustomerFilters[i] == m_filter);
    // Actions are matched by their translated text, so two sort labels that translate to the same
    // words would both be ticked.
    for (QAction* action : m_sortButton->menu()->actions())
        action->setChecked(action->text() == t(customerSortLabel(m_sort)));
    m_sortButton->setText(QStringLiteral("\u21C5 ") + t(customerSortLabel(m_sort)));
    m_shown = visibleCustomers(m_customers, m_summaries, m_query, m_filter, m_sort);
    // Sums only the visible customers: if dues of 100 and 250 pass the filter and one of 40 does
    // not, the line shows 2 customers and 350.
    double totalDue = 0;
    for (const int i : m_shown) totalDue += customerDueOf(m_customers[i], m_summaries);
    m_summary->setText(customersSummaryLine(static_cast<int>(m_shown.size()), totalDue));
    // The card builder looks customers up through the members when it is called, so the row count
    // given here and m_shown have to change together. The empty text tells a list with no
    // customers at all from one where the search or filter hides them.
    m_body->showRows(
        static_cast<int>(m_shown.size()),
        [this](int row) {
            const Customer& customer = m_customers[m_shown[static_cast<std::size_t>(row)]];
            return customerCard(customer, customerDueOf(customer, m_summaries));
        },
        m_customers.isEmpty() ? t(QStringLiteral("No customers yet")) : t(QStringLiteral("No customers match")));
    refreshButtons();
}

// Either job disables both buttons, so an import cannot be started from the bar during an export,
// nor the reverse.
void CustomersPage::refreshButtons() {
    m_import->setEnabled(!m_importing && !m_exporting);
    m_export->setEnabled(!m_importing && !m_exporting);
}

// An empty optional opens the add form, a customer opens the edit form. Without a pushForResult
// handler the call does nothing.
void CustomersPage::showForm(const std::optional<Customer>& customer) {
    if (!m_setup.navigation.pushForResult) return;
    // The form can close after this page has been destroyed, so the callback holds a QPointer,
    // which turns null by then. The list reloads only if the form closed with true.
    const auto reload = [page = QPointer(this)](const std::any& result) {
        if (page && closedWithTrue(result)) page->load(true);
    };
    if (customer)
        m_setup.navigation.pushForResult(QStringLiteral("/customers/edit"), *customer, reload);
    else
        m_setup.navigation.pushForResult(QStringLiteral("/customers/add"), {}, reload);
}

// Unlike the form, the detail page reports no result, so the list is reloaded whenever its
// callback runs.
void CustomersPage::openDetail(const Customer& customer) {
    if (!m_setup.navigation.push) return;
    m_setup.navigation.push(QStringLiteral("/customers/") + customer.id, customer, [page = QPointer(this)] {
        if (page) page->load(true);
    });
}

void CustomersPage::chooseImport() {
    if (m_importing) return;
    auto* sheet = new ActionSheet(
        this,
        t(QStringLiteral("Name, mobile, GSTIN, address, credit limit, opening due, and notes. Blank cells keep the "
                       "saved value.")),
        {{.key = QStringLiteral("file"), .icon = AppIconKind::receipt, .label = QStringLiteral("Choose CSV"),
          .objectName = "customers_import_file"},
         {.key = QStringLiteral("paste"), .icon = AppIconKind::edit, .label = QStringLiteral("Paste CSV"),
          .objectName = "customers_import_paste"}});
    // The strings compared here must match the keys given to the sheet above; a key that matches
    // neither is ignored.
    connect(sheet, &ActionSheet::chosen, this, [this](const QString& key) {
        if (key == QLatin1String("file")) {
            importFile();
        } else if (key == QLatin1String("paste")) {
            // The page may be gone by the time pasteText returns, so self is tested before any
            // member is touched. An empty optional ends the import quietly.
            const QPointer<CustomersPage> self(this);
            const std::optional<QString> text = m_setup.pasteText(this);
            if (self && text) importText(*text);
        }
    });
}

void CustomersPage::importFile() {
    const QPointer<CustomersPage> self(this);
    try {
        const std::optional<PickedFile> picked = m_setup.pickFile(this);
        if (!self || !picked) return;
        // Lower-casing first lets the check catch "Book.XLSX" as well. Workbooks are turned away
        // here because the text import below reads only CSV.
        const QString name = picked->name.toLower();
        if (name.endsWith(QLatin1String(".xlsx")) || name.endsWith(QLatin1String(".xls")))
            return AppToast::warning(this, t(QStringLiteral("Save the Excel file as CSV, then import it.")));
        importText(CsvCodec::decodeBytes(picked->bytes));
    } catch (const std::exception&) {
        // The exception may arrive after the page is gone, and the toast needs a living parent.
        if (self) AppToast::error(this, t(QStringLiteral("Could not import customers")));
    }
}

void CustomersPage::importText(const QString& text) {
    if (m_importing) return;
    if (text.trimmed().isEmpty()) return AppToast::warning(this, t(QStringLiteral("Paste CSV")));
    // Both buttons stay off until the flag is cleared at the end, so a return added in between
    // would have to clear it too.
    m_importing = true;
    refreshButtons();
    // The whole customer list is passed, not m_shown, so the current search or filter has no
    // effect on how rows are matched to saved customers.
    const CustomerCsvImport result =
        CustomerCsv::importText(text, m_customers, QDateTime::fromMSecsSinceEpoch(m_setup.clock.nowMs()));
    // With no changes nothing is written, and the first parse error is shown if there is one.
    if (result.changes.isEmpty()) {
        AppToast::warning(this, result.errors.isEmpty() ? t(QStringLiteral("No customers found in this file"))
                                                        : result.errors.front());
    } else {
        int failed = 0;
        // A failed save is counted and the loop goes on, so one bad customer does not hold back
        // the rest.
        for (const CustomerCsvChange& change : result.changes)
            if (!m_setup.customers.upsert(change.customer)) ++failed;
        // Rereads the stored customers so the cards show what was saved. The buttons stay disabled
        // through this because m_importing is still set.
        load(false);
        // In English, 3 added and 2 updated reads "Imported +3 · updated 2"; with one failed save,
        // " · 1 failed" is appended below.
        const QString message = t(QStringLiteral("Imported +{added} \u00b7 updated {updated}"),
                                  {{QStringLiteral("added"), QString::number(result.added())},
                                   {QStringLiteral("updated"), QString::number(result.updated())}});
        // Parse errors alone also turn the toast into a warning, though its text then stays the
        // plain message.
        if (failed == 0 && result.errors.isEmpty())
            AppToast::success(this, message);
        else
            AppToast::warning(this, failed == 0 ? message : message + t(QStringLiteral(" \u00b7 %1 failed")).arg(failed));
    }
    m_importing = false;
    refreshButtons();
}

void CustomersPage::exportCsv() {
    const QList<Customer> list = shown();
    if (list.isEmpty()) return AppToast::warning(this, t(QStringLiteral("Nothing to export")));
    m_exporting = true;
    refreshButtons();
    // The clock's milliseconds go into the name, so exports made at different times do not
    // overwrite each other: 1700000000000 gives morvane_customers_1700000000000.csv.
    const QString path = QDir(m_setup.exportsFolder)
                             .filePath(QStringLiteral("morvane_customers_") + QString::number(m_setup.clock.nowMs()) +
                                       QStringLiteral(".csv"));
    // The outcome is carried out of the try block so that the busy flag is cleared on both paths
    // before a toast is shown.
    bool written = true;
    try {
        // The folder has to exist before the file can be written into it.
        makePrivateFolder(m_setup.exportsFolder);
        writePrivateFile(path, CustomerCsv::exportText(list, m_summaries).toUtf8());
    } catch (const std::runtime_error&) {
        written = false;
    }
    m_exporting = false;
    refreshButtons();
    if (!written) return AppToast::error(this, t(QStringLiteral("Could not export customers")));
    // Set only after a successful write, since offerExport() takes its path from here.
    m_exported = path;
    AppToast::success(this, t(QStringLiteral("Exported {n} customers"), {{QStringLiteral("n"), QString::number(list.size())}}));
    offerExport();
}

void CustomersPage::offerExport() {
    offerExportedFile(this, m_setup.files,
                      {.path = m_exported,
                       .sheetTitle = QStringLiteral("Customers"),
                       .saveTitle = QStringLiteral("Save customers export"),
                       .filter = QStringLiteral("CSV (*.csv)"),
                       .documentsFolder = m_setup.documentsFolder,
                       .objectNamePrefix = QStringLiteral("customers_export")});
}

}  // namespace morvane

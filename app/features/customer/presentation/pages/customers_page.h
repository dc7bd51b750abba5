// The shop's customers with what each still owes: searched, filtered by due, settled or GSTIN,
// sorted, opened to their ledger, added and edited; and the customer CSV out and in. There is no
// share sheet on the desktop: an export is saved where the user picks, or its folder opened.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "core/media/picked_file.h"
#include "core/navigation/page_navigation.h"
#include "core/sync/pull_to_refresh.h"
#include "features/customer/domain/customer.h"
#include "features/customer/domain/customer_ledger_summary.h"
#include "features/customer/domain/customer_list_filter.h"
#include "features/customer/presentation/widgets/paste_csv_dialog.h"

class QLabel;
class QToolButton;

namespace morvane {

class AppSelectChip;
class CardListBody;
class Clock;
class CustomerRepository;
class FileExport;

class CustomersPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        CustomerRepository& customers;  // all outlive the page
        FileExport& files;
        const Clock& clock;
        QString exportsFolder;    // where exports are written: the program's own, the user's alone
        QString documentsFolder;  // where "Save as…" starts
        PageNavigation navigation{};
        std::function<std::optional<PickedFile>(QWidget* parent)> pickFile = pickCsvFile;
        std::function<std::optional<QString>(QWidget* parent)> pasteText = askForPastedCsv;
        PullToRefreshServices refresh{};
    };

    explicit CustomersPage(Setup setup, QWidget* parent = nullptr);

    const CardListBody& body() const { return *m_body; }
    // The customers as shown, in order.
    QList<Customer> shown() const;
    // The last export written; empty before one.
    QString exportedFile() const { return m_exported; }

    void importText(const QString& text);

private:
    void load(bool showSpinner);
    void redraw();
    void refreshButtons();
    void showForm(const std::optional<Customer>& customer);
    void openDetail(const Customer& customer);
    void chooseImport();
    void importFile();
    void exportCsv();
    void offerExport();

    Setup m_setup;
    QList<Customer> m_customers;
    QHash<QString, CustomerLedgerSummary> m_summaries;
    std::vector<int> m_shown;
    QString m_query;
    CustomerFilter m_filter = CustomerFilter::all;
    CustomerSort m_sort = CustomerSort::name;
    bool m_importing = false;
    bool m_exporting = false;
    QString m_exported;
    QWidget* m_controls = nullptr;
    std::vector<AppSelectChip*> m_chips;
    QLabel* m_summary = nullptr;
    QToolButton* m_sortButton = nullptr;
    QToolButton* m_import = nullptr;
    QToolButton* m_export = nullptr;
    CardListBody* m_body = nullptr;
};

}  // namespace morvane

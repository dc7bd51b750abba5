// The whole catalogue out as a CSV file, and products in from a chosen CSV file or pasted rows.
// There is no share sheet on the desktop: an export is saved where the user picks, or its folder
// is opened in the file manager.
#pragma once

#include <QByteArray>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/media/picked_file.h"
#include "core/navigation/page_navigation.h"
#include "features/product/presentation/widgets/product_import_runner.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace morvane {

class Clock;
class FileExport;
class ProductBloc;

class ProductImportExportPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        ProductBloc& products;  // all outlive the page
        ProductImportRunner::Services writers;
        FileExport& files;
        std::function<std::optional<PickedFile>(QWidget* parent)> pickFile = pickCsvFile;
        QString exportsFolder;    // where exports are written: the program's own, the user's alone
        QString documentsFolder;  // where "Save as…" starts
        const Clock& clock;
        PageNavigation navigation;
    };

    explicit ProductImportExportPage(Setup setup, QWidget* parent = nullptr);
    ~ProductImportExportPage() override;
    Q_DISABLE_COPY_MOVE(ProductImportExportPage)

    // The last export written; empty before one.
    QString exportedFile() const { return m_exported; }

private:
    void importText(const QString& text);
    void importFile();
    void exportCsv();
    void setBusy(bool busy);

    Setup m_setup;
    bool m_busy = false;
    QString m_exported;
    QPlainTextEdit* m_paste = nullptr;
    QPlainTextEdit* m_report = nullptr;  // the rows of the last import that did not go in as written
    QPushButton* m_export = nullptr;
    QPushButton* m_choose = nullptr;
    QPushButton* m_import = nullptr;
    QWidget* m_exportedRow = nullptr;
    QLabel* m_exportedName = nullptr;
};

}  // namespace morvane

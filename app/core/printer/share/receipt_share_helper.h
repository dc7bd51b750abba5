// A saved bill as a document: the receipt as an A4 PDF and as a JPEG picture of its pages, saved
// where the user picks or into the "Receipts" folder of the documents folder.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/printer/receipt/receipt_layout.h"
#include "core/printer/share/receipt_pdf_document.h"
#include "features/order/domain/bill.h"
#include "features/shop/domain/shop.h"

class QWidget;

namespace morvane {

class BusinessProfileSettings;
class FileExport;

// Each call makes its files anew ("Receipt_" and the bill number with every run of characters
// other than ASCII letters, digits, "_" and "-" made one "_"), over earlier files of that name.
// Failures (files, the worker) are thrown as std::runtime_error to the caller.
class ReceiptShareHelper final {
public:
    static constexpr qsizetype kImageLimit = 4 * 1024 * 1024;

    struct Dependencies {
        const BusinessProfileSettings& profile;
        FileExport& files;  // the save dialog and file manager
        ReceiptCatalog catalog{};
        // Where the files are made: a folder of their own, made the user's alone (0700), each file
        // readable by the user alone (0600). What is made there only to be handed over (a
        // download, a save) is removed once it was.
        QString temporaryFolder;
        QString documentsFolder;  // holds the "Receipts" folder
    };

    explicit ReceiptShareHelper(Dependencies dependencies);

    // The temporary folder of the shop whose boxes lie in `dataFolder`: one per launch profile,
    // which the program's lock keeps to one running copy, so the start can empty it of what a
    // stop in the middle of a hand-over left.
    static QString temporaryFolderIn(const QString& dataFolder);

    QCoro::Task<QString> generateReceiptPdf(Bill bill, Shop shop);
    QCoro::Task<QString> generateReceiptImage(Bill bill, Shop shop);
    // The path of the copy in "Receipts", a folder the user's alone, the copy readable by them
    // alone.
    QCoro::Task<QString> downloadReceiptPdf(Bill bill, Shop shop);
    // In place of a share sheet: the PDF saved where the user picks; the path, or empty when the
    // user cancelled.
    QCoro::Task<QString> saveReceiptAs(QWidget* parent, Bill bill, Shop shop);
    // The "Receipts" folder in the file manager; whether it could be opened.
    bool openReceiptsFolder() const;

    // Everything the page shows, read now on the UI thread.
    ReceiptPdfBuildArgs buildArgs(const Bill& bill, const Shop& shop) const;
    static QString safeBillNumber(const QString& billNo);
    // Pages one under another, 16 pixels apart, each centred, on white.
    static QImage stackReceiptPages(const QList<QImage>& pages);
    // JPEG at quality 76, lowered by 10 down to 36, then shrunk to 80 % of its width at 70 and
    // lowered again, until it is within `limit`; kept over the limit once it is 700 pixels wide.
    static QByteArray jpegUnderLimit(const QImage& picture, qsizetype limit);

private:
    QString receiptsFolder() const;
    // The PDF's bytes, its file removed once read.
    QCoro::Task<QByteArray> handedOverPdf(Bill bill, Shop shop);

    Dependencies m_deps;
};

}  // namespace morvane

/*
 * Turns a saved bill into a receipt PDF or JPEG on disk. The work starts in buildArgs, which reads
 * settings, pictures, fonts and translated labels into one record of values on the calling thread.
 * A pool thread lays that record out while the coroutine waits, and the coroutine then writes the
 * file into the temporary folder. Downloading and saving go through handedOverPdf, which brings
 * the finished PDF into memory and removes its file before they write a copy of their own. The
 * picture path stacks the pages and compresses them towards a size limit.
 */
#include "core/printer/share/receipt_share_helper.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/billing/bill_qty.h"
#include "core/business/business_profile_settings.h"
#include "core/i18n/app_language_settings.h"
#include "core/media/file_export.h"
#include "core/printer/escpos/receipt_fonts.h"
#include "core/printer/receipt/receipt_composer.h"
#include "core/utils/private_folder.h"
#include "core/utils/upi_pay_helper.h"
#include "features/order/domain/credit_note.h"

namespace morvane {

namespace {

std::optional<QByteArray> fileBytes(const QString& path) {
    // A blank path and a file that cannot be opened both give nullopt, so a missing logo or font
    // leaves a gap in the record and does not stop the receipt.
    if (path.trimmed().isEmpty()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

QHash<QString, QString> pageLabels() {
    // Each through `t` by its literal, so every label has its Hindi and Marathi text.
    const std::pair<const char*, QString> labels[] = {
        {"Shop", t("Shop")},
        {"Phone", t("Phone")},
        {"VOIDED", t("VOIDED")},
        {"Tax Invoice", t("Tax Invoice")},
        {"Bill of Supply", t("Bill of Supply")},
        {"Bill No", t("Bill No")},
        {"Token", t("Token")},
        {"Date", t("Date")},
        {"Customer", t("Customer")},
        {"Mobile", t("Mobile")},
        {"Payment", t("Payment")},
        {"Status", t("Status")},
        {"Due", t("Due")},
        {"PAID", t("PAID")},
        {"UNPAID", t("UNPAID")},
        {"Sub Total", t("Sub Total")},
        {"Subtotal", t("Subtotal")},
        {"Service charge", t("Service charge")},
        {"Round off", t("Round off")},
        {"GRAND TOTAL", t("GRAND TOTAL")},
        {"Cash received", t("Cash received")},
        {"Change to return", t("Change to return")},
        {"Scan UPI", t("Scan UPI")},
        {"Scan to Pay", t("Scan to Pay")},
        {"Amount", t("Amount")},
    };
    QHash<QString, QString> map;
    for (const auto& [key, text] : labels) map.insert(QString::fromLatin1(key), text);
    return map;
}

// "Receipt_" and the safe bill number, with `extension` (".pdf", ".jpg").
QString receiptFileName(const QString& billNo, const char* extension) {
    return QStringLiteral("Receipt_") + ReceiptShareHelper::safeBillNumber(billNo) + QLatin1String(extension);
}

}  // namespace

ReceiptShareHelper::ReceiptShareHelper(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

QString ReceiptShareHelper::temporaryFolderIn(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("receipts_to_share"));
}

QString ReceiptShareHelper::safeBillNumber(const QString& billNo) {
    // Compiled once and kept. The "+" takes a whole run, so "INV//7" gives "INV_7" and not
    // "INV__7".
    static const QRegularExpression kUnsafe(QStringLiteral("[^A-Za-z0-9_\\-]+"));
    return QString(billNo).replace(kUnsafe, QStringLiteral("_"));
}

ReceiptPdfBuildArgs ReceiptShareHelper::buildArgs(const Bill& bill, const Shop& shop) const {
    ReceiptPdfBuildArgs args{.bill = bill, .shop = shop};
    // The C locale keeps the month names English whatever the system language. "AP" makes "hh" a
    // 12-hour clock: 14:45 on 5 March 2026 gives "05 Mar 2026, 02:45 PM".
    args.dateText = QLocale::c().toString(bill.createdAt.toLocalTime(), QStringLiteral("dd MMM yyyy, hh:mm AP"));
    args.logoBytes = fileBytes(shop.logoPath);
    if (shop.hasCustomPayQr()) args.payQrBytes = fileBytes(shop.payQrPath);
    // On a split bill the code asks only for the UPI share: total 400 with 250 by UPI gives 250.
    // With no UPI share it asks for the whole total. The bound 0.009 lies just under 0.01, so the
    // residue of floating-point sums counts as nothing.
    const double qrAmount = bill.upiAmount > 0.009 ? bill.upiAmount : bill.total;
    args.showUpiQr = !bill.isVoided && shop.hasUpiId() && qrAmount > 0.009;
    // The customer pays nothing on a credit note: no picture asks them to.
    args.showPayQr = !bill.isVoided && !isCreditNote(bill) && !args.showUpiQr && args.payQrBytes.has_value();
    // Built from the same qrAmount that decided whether the code is shown; without a code the URI
    // stays empty.
    if (args.showUpiQr) args.upiUri = UpiPayHelper::buildUri(shop.name, shop.upiId, qrAmount, bill.billNo);
    // Loaded in order; one that fails leaves it and those after it out.
    std::optional<QByteArray>* fonts[] = {&args.fontRegular, &args.fontBold, &args.fontDevanagari,
                                          &args.fontDevanagariBold};
    // The position in this list picks the slot: regular, bold, Devanagari, Devanagari bold. It
    // must hold four entries at most, because the loop indexes the array of slots with it.
    const QStringList files = ReceiptFonts::files();
    for (qsizetype i = 0; i < files.size(); ++i) {
        *fonts[i] = fileBytes(files[i]);
        if (!*fonts[i]) break;
    }
    args.labels = pageLabels();
    // A failure to read the flags costs only the choice of layout: the receipt is still made, in
    // the other one.
    try {
        args.kiranaLayout = ReceiptComposer::usesKiranaLayout(m_deps.profile.flags());
    } catch (...) {
        args.kiranaLayout = false;
    }
    args.gstOnBills = m_deps.profile.gstOnBills();
    // Both lists get one entry for each line, even an empty one, so that index i in either belongs
    // to bill.items[i].
    for (const BillLineItem& line : bill.items) {
        args.lineTitles.append(billLineTitle(line, m_deps.catalog.variant));
        args.lineQtys.append(BillQty::line(line, m_deps.catalog.unit));
    }
    return args;
}

// Bill and shop come by value because the coroutine frame has to own them across the wait; a
// reference could dangle by then. The helper itself must also outlive the task, as m_deps is read
// after the wait.
QCoro::Task<QString> ReceiptShareHelper::generateReceiptPdf(Bill bill, Shop shop) {
    const ReceiptPdfBuildArgs args = buildArgs(bill, shop);
    QFuture<QByteArray> building = QtConcurrent::run(buildReceiptPdfBytes, args);
    // A failure on the worker comes out here, before the folder or the file is touched.
    const QByteArray bytes = co_await building;
    makePrivateFolder(m_deps.temporaryFolder);
    const QString path = QDir(m_deps.temporaryFolder).filePath(receiptFileName(bill.billNo, ".pdf"));
    writePrivateFile(path, bytes);
    co_return path;
}

QCoro::Task<QString> ReceiptShareHelper::generateReceiptImage(Bill bill, Shop shop) {
    const ReceiptPdfBuildArgs args = buildArgs(bill, shop);
    QFuture<QList<QImage>> drawing = QtConcurrent::run(renderReceiptPages, args, 120);
    const QList<QImage> pages = co_await drawing;
    // Without this check an empty list would be stacked into a single white pixel and written as
    // if it were a receipt.
    if (pages.isEmpty()) throw std::runtime_error("Receipt image is empty");
    const QByteArray jpeg = jpegUnderLimit(stackReceiptPages(pages), kImageLimit);
    makePrivateFolder(m_deps.temporaryFolder);
    const QString path = QDir(m_deps.temporaryFolder).filePath(receiptFileName(bill.billNo, ".jpg"));
    writePrivateFile(path, jpeg);
    co_return path;
}

QString ReceiptShareHelper::receiptsFolder() const {
    const QString folder = QDir(m_deps.documentsFolder).filePath(QStringLiteral("Receipts"));
    makePrivateFolder(folder);
    return folder;
}

QCoro::Task<QByteArray> ReceiptShareHelper::handedOverPdf(Bill bill, Shop shop) {
    const QString pdf = co_await generateReceiptPdf(std::move(bill), std::move(shop));
    // Declared before the file, so it is destroyed after it: the PDF is closed first and then
    // removed. It also covers the throw below, when the PDF cannot be opened.
    const RemovedAtEnd removed(pdf);
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(("Could not read " + pdf).toStdString());
    co_return file.readAll();
}

QCoro::Task<QString> ReceiptShareHelper::downloadReceiptPdf(Bill bill, Shop shop) {
    // Taken before the bill is moved into the next call, after which its number can no longer be
    // relied on.
    const QString name = receiptFileName(bill.billNo, ".pdf");
    const QByteArray pdf = co_await handedOverPdf(std::move(bill), std::move(shop));
    const QString copy = QDir(receiptsFolder()).filePath(name);
    try {
        writePrivateFile(copy, pdf);
    } catch (const std::runtime_error&) {
        // Once more into the folder made again, in case it went meanwhile; a second failure is
        // the caller's.
        receiptsFolder();
        writePrivateFile(copy, pdf);
    }
    co_return copy;
}

QCoro::Task<QString> ReceiptShareHelper::saveReceiptAs(QWidget* parent, Bill bill, Shop shop) {
    // Also worked out before the bill is moved away. receiptsFolder() makes the folder, so the
    // suggested path points into one that exists.
    const QString suggested = QDir(receiptsFolder()).filePath(receiptFileName(bill.billNo, ".pdf"));
    // Held in memory while the user picks the place: nothing of the customer's waits on disk.
    const QByteArray pdf = co_await handedOverPdf(std::move(bill), std::move(shop));
    co_return saveBytesAs(m_deps.files, parent, pdf, t("Save receipt"), suggested, QStringLiteral("PDF (*.pdf)"));
}

// A folder that cannot be made counts the same as one that cannot be opened: the caller gets false
// and no exception.
bool ReceiptShareHelper::openReceiptsFolder() const {
    try {
        return m_deps.files.openFolder(receiptsFolder());
    } catch (const std::exception&) {
        return false;
    }
}

QImage ReceiptShareHelper::stackReceiptPages(const QList<QImage>& pages) {
    int width = 0, height = 0;
    for (const QImage& page : pages) {
        width = std::max(width, page.width());
        height += page.height();
    }
    // Gaps stand only between pages: two pages of 1403 pixels make 2 * 1403 + 16 = 2822. The max
    // keeps an empty list from giving -16.
    height += 16 * std::max<qsizetype>(0, pages.size() - 1);
    // At least one pixel each way, since a QPainter cannot draw on a null image.
    QImage stacked(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    stacked.fill(Qt::white);
    QPainter painter(&stacked);
    int y = 0;
    for (const QImage& page : pages) {
        painter.drawImage((width - page.width()) / 2, y, page);
        y += page.height() + 16;
    }
    return stacked;
}

// Each pass lowers either the quality or the width, so the loop ends. Every try encodes the
// uncompressed image again, so JPEG losses do not add up from one quality to the next.
QByteArray ReceiptShareHelper::jpegUnderLimit(const QImage& picture, qsizetype limit) {
    const auto encode = [](const QImage& image, int quality) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", quality);
        return bytes;
    };
    QImage image = picture;
    int quality = 76;
    QByteArray bytes = encode(image, quality);
    while (bytes.size() > limit) {
        // From 76 the tries are 66, 56, 46 and 36, as 46 still passes this test. After a shrink
        // they are 70, 60, 50 and 40.
        if (quality > 45) {
            quality -= 10;
        } else if (image.width() > 700) {
            // The height follows in proportion. A picture 992 pixels wide goes to 794 and then to
            // 635, where shrinking stops.
            const int width = int(std::lround(image.width() * 0.8));
            image = image.scaledToWidth(width, Qt::FastTransformation);
            quality = 70;
        } else {
            break;
        }
        bytes = encode(image, quality);
    }
    return bytes;
}

}  // namespace morvane

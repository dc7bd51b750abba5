// The receipt as an A4 document: everything it shows gathered on the UI thread into one record
// of values, then laid out page by page on a worker, as a PDF or as page pictures.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "features/order/domain/bill.h"
#include "features/shop/domain/shop.h"

namespace morvane {

struct ReceiptPdfBuildArgs {
    Bill bill{};
    Shop shop{};
    QString dateText{};  // "dd MMM yyyy, hh:mm a"
    std::optional<QByteArray> logoBytes{};
    std::optional<QByteArray> payQrBytes{};
    bool showUpiQr = false;
    bool showPayQr = false;
    QString upiUri{};
    std::optional<QByteArray> fontRegular{};
    std::optional<QByteArray> fontBold{};
    std::optional<QByteArray> fontDevanagari{};
    std::optional<QByteArray> fontDevanagariBold{};
    QHash<QString, QString> labels{};  // English label → its text in the language of the moment
    bool kiranaLayout = false;
    // What the worker cannot read itself, read as the thermal receipt reads it.
    bool gstOnBills = false;
    QStringList lineTitles{};  // each line's title with its variant, in bill order
    QStringList lineQtys{};    // each line's quantity with its unit
};

// A4 portrait, 32-point margins. A receipt longer than a page goes on over further pages; no line
// is left out. Runs on any thread; needs a QGuiApplication for its fonts.
QByteArray buildReceiptPdfBytes(const ReceiptPdfBuildArgs& args);
// The same pages drawn as pictures at `dotsPerInch`.
QList<QImage> renderReceiptPages(const ReceiptPdfBuildArgs& args, int dotsPerInch);

}  // namespace morvane

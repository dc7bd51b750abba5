// The small questions of the checkout, each a window-modal dialog that the screen waits for
// without blocking the event loop: yes or no, a price for this bill, and the UPI QR to scan.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace morvane {

struct YesNoQuestion {
    QString objectName;  // of the dialog; its buttons are "<name>No" and "<name>Yes"
    QString title;
    QString text;
    QString noLabel;
    QString yesLabel;
};

// True only for the yes button; closing the dialog any other way, or losing `parent`, is no.
QCoro::Task<bool> askYesNo(QWidget* parent, YesNoQuestion question);

// "Price for this bill": the line's title, what the saved price stays, and a price field that
// starts with `startText`. Save (or Enter) closes it only with a plain decimal of 0 or more;
// anything else stays open with the field's error. None for Cancel.
QCoro::Task<std::optional<double>> askBillPrice(QWidget* parent, QString lineTitle, double savedPrice,
                                                QString startText);

// The amount to collect as a UPI QR with the amount inside it, or else the shop's own payment-QR
// picture with a reminder of the amount. Ends when closed.
QCoro::Task<> showUpiQrDialog(QWidget* parent, QString qrImagePath, QString payeeName, QString upiId, double amount);

}  // namespace morvane

// The outlet of printers on a phone's USB port. This desktop reaches USB printers through their
// print queues instead, so it connects nothing and lists nothing.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "core/printer/models/printer_device.h"

namespace morvane {

class AndroidUsbPrinter final {
public:
    AndroidUsbPrinter() = delete;

    static bool isUsbMac(const QString& address);  // "usb:" in any case
    static bool connect(const QString& address);
    static bool isConnected();
    static bool write(const QByteArray& bytes);
    static QList<PrinterDevice> list();
    static void disconnect();
};

}  // namespace morvane

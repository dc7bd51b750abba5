/*
 * Answers each request that would touch a device with failure or nothing, and keeps no state; only
 * the prefix test looks at its argument.
 */
#include "core/printer/transport/android_usb_printer.h"

namespace morvane {

bool AndroidUsbPrinter::isUsbMac(const QString& address) {
    return address.toLower().startsWith(QLatin1String("usb:"));
}

bool AndroidUsbPrinter::connect(const QString&) {
    return false;
}

bool AndroidUsbPrinter::isConnected() {
    return false;
}

bool AndroidUsbPrinter::write(const QByteArray&) {
    return false;
}

QList<PrinterDevice> AndroidUsbPrinter::list() {
    return {};
}

void AndroidUsbPrinter::disconnect() {}

}  // namespace morvane

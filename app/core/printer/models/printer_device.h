// A printer as discovery finds it or as a saved printer names it, and the printer search's rules.
#pragma once

#include <QString>

namespace morvane {

struct PrinterDevice {
    QString name{};
    QString address{};  // a Bluetooth address, or "usb:" and the port of a USB printer

    bool isUsb() const;               // the address begins with "usb:" in any case
    QString connectionLabel() const;  // "USB cable", else the address
    QString toString() const;         // "name (address)"

    bool operator==(const PrinterDevice&) const = default;
};

// Whether a found device matches what the user typed into the printer search: by name, by
// address, or by address with the separators left out (so "aa bb" finds AA:BB:…). A blank query
// matches everything.
bool matchesPrinterQuery(const QString& query, const QString& deviceName, const QString& mac = {});

// True for names of headphones, watches, speakers, phones and the like, which the search puts
// aside so the list shows printers first.
bool isLikelyNonPrinter(const QString& deviceName);

}  // namespace morvane

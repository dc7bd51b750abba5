// The shop's printer registry and print preferences, kept in the box "settings".
#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

#include "core/printer/models/bill_print_style.h"
#include "core/printer/models/configured_printer.h"
#include "core/printer/models/printer_connection_record.h"
#include "core/printer/models/printer_device.h"
#include "core/printer/models/printer_paper_size.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;

// No state of its own: every call reads or writes the box, so any number of stores may exist.
//
// Before the list of printers, a single counter printer was kept under "printer_mac" and
// "printer_name". Those keys still stand for the counter printer when no list is saved, and every
// save of the list mirrors the first enabled counter printer into them.
//
// Readers never fail: a missing or unreadable value gives its default. Writers let box errors
// (stowbox::StowboxError) through. The read-change-write operations take no lock; the app calls
// them from its one event loop.
class PrinterSettingsStore final {
public:
    // `settings` is the box "settings"; `clock` stamps remembered connections and outlives the store.
    PrinterSettingsStore(stowbox::Box<stowbox::Value> settings, const Clock& clock);

    // The saved printers with an id and an address, in stored order; else the legacy counter
    // printer alone, or none. A saved entry that cannot be read is skipped, and kept as it is by
    // every later save, so one damaged or newer-format entry never costs the shop its other printers.
    QList<ConfiguredPrinter> loadProfiles() const;
    void saveProfiles(const QList<ConfiguredPrinter>& printers);

    // The first enabled counter printer with an address; else the legacy one.
    std::optional<ConfiguredPrinter> getCounterPrinter() const;
    std::optional<PrinterDevice> getSavedPrinter() const;
    // The first enabled labels printer with an address; else the counter printer.
    std::optional<ConfiguredPrinter> getLabelPrinter() const;
    // Makes the device the counter printer, keeping the id, categories, paper and switch of the
    // one it replaces.
    void savePrinter(const PrinterDevice& device);
    void clearPrinter();
    void removeProfile(const QString& id);
    // Replaces the printer of the same id in place; a new counter printer replaces every other one.
    void upsertProfile(const ConfiguredPrinter& printer);
    std::optional<ConfiguredPrinter> findById(const QString& id) const;

    // Enabled kitchen printers with an address; bar printers are not among them.
    QList<ConfiguredPrinter> getKotPrinters() const;
    // The first kitchen printer, else the counter printer.
    std::optional<ConfiguredPrinter> defaultKotPrinter() const;
    // The first enabled kitchen or bar printer with an address that takes the category (compared
    // trimmed and in lower case); none for a blank category.
    std::optional<ConfiguredPrinter> kotPrinterForCategory(const QString& category) const;

    PrinterPaperSize getPaperSize() const;
    void savePaperSize(PrinterPaperSize paper);
    BillPrintFont billFont() const;
    void saveBillFont(BillPrintFont font);
    BillPrintDarkness billDarkness() const;
    void saveBillDarkness(BillPrintDarkness darkness);

    // Puts a Bluetooth printer at the head of the history (USB printers and blank addresses are
    // not remembered); each address once, in any letter case, the 12 newest.
    void rememberConnection(const PrinterDevice& device);
    // The history newest first, with the saved printer appended at time 0 when it was never
    // connected, so it shows last.
    QList<PrinterConnectionRecord> connectionHistory(const std::optional<PrinterDevice>& saved) const;

private:
    struct StoredProfiles {
        QList<ConfiguredPrinter> usable;              // with an id and an address, in stored order
        std::vector<nlohmann::ordered_json> unread;  // entries that could not be read, as stored
    };

    std::optional<stowbox::Value> readSetting(const char* key) const;
    QString readText(const char* key) const;  // the empty text for a missing or non-text value
    StoredProfiles readStoredProfiles() const;
    QList<PrinterConnectionRecord> readHistory() const;
    std::optional<PrinterDevice> legacyDevice() const;
    std::optional<ConfiguredPrinter> legacyCounter() const;
    void deleteLegacyKeys();

    stowbox::Box<stowbox::Value> m_settings;
    const Clock& m_clock;
};

}  // namespace morvane

// The screen on which the shop decides which printer prints what: it finds the print queues,
// serial ports and Bluetooth printers this computer reaches, gives each a role, routes item
// groups to kitchen and bar printers, sets each printer's paper, prints test slips and removes
// printers. What it saves is the printer registry, which the print service reads at every print.
#pragma once

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/navigation/page_navigation.h"
#include "core/printer/models/configured_printer.h"
#include "features/settings/data/printer_desk_outlets.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace morvane {

class PrinterSettingsStore;

struct PrinterDeskServices {
    PrinterSettingsStore& store;  // everything here outlives the screen
    PrinterDeskOutlets& outlets;
    // Whether the shop uses tables or kitchen tickets: then kitchen and bar printers are offered.
    std::function<bool()> kitchenTickets;
    // The category of every product, as the products hold them.
    std::function<QStringList()> productCategories;
    // Whether the stored web printer mode is "serial".
    std::function<bool()> webSerialMode;
    PageNavigation navigation;
};

// Its texts are fixed English; only the bill look card on it is translated. Saving reads the
// registry, changes it and writes it back in one step on the screen's thread, so two saves never
// interleave and none is lost. Steps that finish after the screen closed change nothing on it.
class DesktopPrinterDesk final : public QWidget {
    Q_OBJECT

public:
    explicit DesktopPrinterDesk(PrinterDeskServices services, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    const QList<ConfiguredPrinter>& savedPrinters() const { return m_saved; }

private:
    QCoro::Task<> findPrinters();
    QCoro::Task<> searchBluetooth();
    QCoro::Task<> connectBluetooth(WindowsBtDevice device);
    QCoro::Task<> useQueue(QString queue);
    QCoro::Task<> useSerialDevice(SerialDevice device);
    QCoro::Task<> usePrintWindow();
    QCoro::Task<> downloadSetup();
    QCoro::Task<> testPrint(ConfiguredPrinter printer);
    void editItemGroups(const ConfiguredPrinter& printer);
    // The role sheet's answer; none when it was closed, or the screen with it.
    QCoro::Task<std::optional<PrinterRole>> askRole();

    void save(const ConfiguredPrinter& printer);
    void remove(const QString& id);
    void setBusy(bool busy);
    void reload();
    void rebuild();
    QWidget* savedCard(const ConfiguredPrinter& printer, QWidget* parent);
    QWidget* portChooser(const ConfiguredPrinter& printer, QWidget* parent);

    PrinterDeskServices m_services;
    QList<ConfiguredPrinter> m_saved;
    QList<WindowsInstalledPrinter> m_queues;
    QList<SerialDevice> m_serial;
    QList<WindowsBtDevice> m_bluetooth;
    bool m_busy = false;
    bool m_queuesListed = false;
    bool m_searched = false;  // a Bluetooth search was made

    QLineEdit* m_search;
    QVBoxLayout* m_routes;  // the route lines, redrawn with the lists
    QVBoxLayout* m_lists;
    QList<QPushButton*> m_topButtons;
    QPushButton* m_searchBluetooth;
};

}  // namespace morvane

// The one print service: every print of the app goes through it. It picks each request's road
// (the print relay, a serial port, a print queue, or its own queued printer link), keeps that link
// and its state for the printer settings screens, and fronts the printer registry.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "core/printer/label/torvell_label_job.h"
#include "core/printer/models/print_job.h"
#include "core/printer/models/printer_device.h"
#include "core/printer/models/printer_link_state.h"
#include "core/printer/receipt/receipt_layout.h"
#include "core/printer/relay/kitchen_ticket_request.h"
#include "core/printer/relay/print_relay_api.h"
#include "core/printer/storage/printer_settings_store.h"
#include "core/printer/transport/bluetooth_classic_transport.h"
#include "core/utils/one_shot.h"
#include "features/order/domain/bill.h"
#include "features/shop/domain/shop.h"

namespace morvane {

class Clock;
class TimerSource;
class WindowsBluetooth;
class WindowsReceiptPrint;

// Every request completes with a PrintJobResult and never throws. Everything runs on the UI
// thread; the outlets do their waiting off it. Receipts and kitchen tickets do not pass through
// the job queue, so they may print while a queued job runs.
class PrinterService final : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        PrinterSettingsStore& store;
        const Clock& clock;
        TimerSource& timers;
        PrinterLinkBridge& bridge;
        WindowsReceiptPrint& spooler;
        WindowsBluetooth& comPort;
        PrintRelayApi relay{};
        // The receipt's stored settings (font, darkness, GST lines, layout), read at each print.
        std::function<ReceiptPrintSettings()> receiptSettings = [] { return ReceiptPrintSettings{}; };
        // Told once a receipt reached a printer of this counter.
        std::function<void()> notePrintedBill = [] {};
        ReceiptCatalog catalog{};
    };

    explicit PrinterService(Dependencies dependencies);  // everything borrowed outlives the service
    ~PrinterService() override;

    // The roads, in order: the relay for waiter and cashier logins; the counter printer's serial
    // port when its link is "btcom" (a failure there does not fall back); a print queue.
    QCoro::Task<PrintJobResult> printReceipt(Bill bill, Shop shop, QString copyType = QStringLiteral("customer"),
                                             std::optional<QString> dedupeKey = std::nullopt);
    // The same roads for one ticket on one printer: the saved printer of the request's id, else
    // the default kitchen printer. An id that names no saved printer fails: its ticket never goes
    // to a queue picked by chance, which is usually the office printer.
    QCoro::Task<PrintJobResult> printKitchenTicket(KitchenTicketRequest request);

    // Queued over the printer link, one after the other.
    QCoro::Task<PrintJobResult> printTokenSlip(QString billNo, Shop shop, QString sourceId, QString tableLabel,
                                               QString tokenNo);
    QCoro::Task<PrintJobResult> printPlainLines(QStringList lines);  // the day-end slip
    QCoro::Task<PrintJobResult> testPrint(std::optional<QString> printerId, QString text,
                                          std::optional<PrinterDevice> device);
    QCoro::Task<PrintJobResult> enqueueAndWait(QByteArray bytes, QString key, PrintJobKind kind,
                                               std::optional<QString> printerId, std::optional<QString> mac);

    // Label copies straight over the printer link to the labels printer, else the counter
    // printer: 1..99 copies, progress told before each.
    QCoro::Task<PrintJobResult> printTorvellTemplate(int copies, bool gapPaper, LabelDrawing label,
                                                     std::function<void(int copy, int total)> onProgress);

    // The printer link.
    QCoro::Task<bool> ensureReady(std::optional<PrinterDevice> device);
    QCoro::Task<bool> connect(PrinterDevice device, bool save);
    QCoro::Task<> disconnect(bool clearSaved);
    QCoro::Task<QList<PrinterDevice>> discoverPaired(bool reportIssues, bool includeUsb);
    QCoro::Task<QList<PrinterDevice>> discoverUsb();

    PrinterLinkState linkState() const { return m_linkState; }
    const std::optional<QString>& lastError() const { return m_lastError; }
    const std::optional<PrinterDevice>& currentDevice() const { return m_currentDevice; }
    const std::optional<PrinterDevice>& connectedDevice() const { return m_connectedDevice; }
    const QList<PrintJob>& history() const { return m_history; }  // newest first

    // This login's prints go to the counter of the owner or a manager (waiters and cashiers).
    bool sendsToCounterPrinter() const { return m_deps.relay.sendsToCounterPrinter(); }

    // The registry.
    bool hasSavedPrinter() const;
    QList<ConfiguredPrinter> kotPrinters() const;
    // The printer of a kitchen ticket stored without printer jobs: the first kitchen printer, else
    // the counter printer; "fallback", "Default printer" and no address when there is neither.
    QString defaultKotFallbackId() const;
    QString defaultKotFallbackName() const;
    QString defaultKotFallbackMac() const;
    QList<ConfiguredPrinter> printerProfiles() const;
    QList<PrinterConnectionRecord> connectionHistory() const;
    void savePaperSize(PrinterPaperSize paper);
    PrinterSettingsStore& store() { return m_deps.store; }

signals:
    void changed();

private:
    PrinterPaperSize paperFor(const std::optional<ConfiguredPrinter>& printer) const;
    int charsFor(const std::optional<ConfiguredPrinter>& printer) const;
    static std::optional<QString> windowsName(const std::optional<ConfiguredPrinter>& printer);
    static PrintJobResult browserPrintResult(bool printed, const std::optional<QString>& printerId);
    QCoro::Task<PrintJobResult> bluetoothSlip(ConfiguredPrinter printer, QByteArray bytes);
    std::optional<PrinterDevice> counterDevice() const;

    void setState(PrinterLinkState state, std::optional<QString> error = std::nullopt);
    QCoro::Task<bool> linkOpen(QString address);
    QCoro::Task<> releaseLink(std::optional<QString> address);
    QCoro::Task<bool> sendRaw(QByteArray bytes);
    QCoro::Task<PrintJobResult> queueSlip(QString key, std::function<QByteArray()> compose);
    // ensureReady for a request that must answer with a result: a failure of the registry while
    // connecting is logged and counts as a link that is not ready.
    QCoro::Task<bool> readyForRequest(std::optional<PrinterDevice> device);

    bool wouldDuplicate(const QString& key);
    void markDedupe(const QString& key);
    QCoro::Task<> pumpQueue();
    QCoro::Task<PrintJobResult> runJob(PrintJob job);
    void updateHistory(const PrintJob& job);

    Dependencies m_deps;
    BluetoothClassicTransport m_transport;
    PrinterLinkState m_linkState = PrinterLinkState::idle;
    std::optional<PrinterDevice> m_currentDevice;    // most recently asked to connect
    std::optional<PrinterDevice> m_connectedDevice;  // whose link is open
    std::optional<QString> m_lastError;
    bool m_pumping = false;
    bool m_connecting = false;
    std::deque<PrintJob> m_queue;
    QHash<QString, std::int64_t> m_dedupe;  // key → microseconds since the epoch of its last print
    QList<PrintJob> m_history;
    QHash<QString, std::shared_ptr<OneShot<PrintJobResult>>> m_waiters;  // by job id
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace morvane

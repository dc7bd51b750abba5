// "Send KOT" on a busy floor (40 tables, 10 running, 1,500 ended sessions stored): from the tap to
// the first byte of the ticket at a print queue of the benchmark's own, through the cart's flush,
// the fixed settle, the floor's cut and save and the print service's slip. Real timers: the
// waits of the send are part of what is measured.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <qcoro/qcorotask.h>

#include <optional>

#include "bench/bench_restaurant_floor.h"
#include "core/printer/platform/command_runner.h"
#include "core/printer/platform/raw_spooler.h"
#include "core/printer/platform/serial_port_names.h"
#include "core/printer/printer_service.h"
#include "core/printer/transport/windows_bluetooth.h"
#include "core/printer/transport/windows_receipt_print.h"
#include "core/utils/timer_awaits.h"
#include "features/restaurant/data/kot_print_router.h"
#include "features/restaurant/presentation/bloc/kot_operations.h"
#include "features/restaurant/presentation/bloc/kot_printing.h"
#include "tests/support/fake_print_outlets.h"

namespace {

using namespace morvane;
using namespace morvane::bench;

// A kitchen print queue that notes when the first byte of a ticket reaches it.
class TimedQueue final : public RawSpooler {
public:
    QCoro::Task<QList<WindowsInstalledPrinter>> listInstalled() override {
        QList<WindowsInstalledPrinter> queues{{.name = QStringLiteral("Kitchen_58")}};
        co_return queues;
    }
    QCoro::Task<bool> writeRaw(QString, QByteArray bytes, QString) override {
        if (!firstByteNs && !bytes.isEmpty()) firstByteNs = clock.nsecsElapsed();
        co_return true;
    }

    QElapsedTimer clock;
    std::optional<qint64> firstByteNs;
};

void BM_SendKotToFirstByte(benchmark::State& state) {
    Floor floor(kEnded, {.routeJobs = [&floor](const QList<KotTicketLine>& lines) {
                    const PrinterSettingsStore saved(floor.settings, floor.clock);
                    return KotPrintRouter(saved).buildJobs(lines);
                }});
    floor.bloc.add(LoadRestaurantFloor{});
    TimerSource& timers = QtTimerSource::instance();
    PrinterSettingsStore printers(floor.settings, floor.clock);
    printers.saveProfiles({{.id = "k", .name = "Kitchen", .mac = "Kitchen_58", .role = PrinterRole::kot,
                            .categories = {"Main course"}, .link = "windows"}});
    TimedQueue queue;
    WindowsReceiptPrint receipts{{.spooler = queue, .receiptSettings = [] { return ReceiptPrintSettings{}; },
                                  .tokenOnBill = [] { return true; }}};
    test::FakeSerialPortWriter serial;
    SerialPortNames names(floor.settings);
    QtCommandRunner commands(timers);
    WindowsBluetooth comPort({.port = serial, .names = names, .commands = commands, .timers = timers});
    test::FakeLinkBridge link;
    PrinterService service({.store = printers, .clock = floor.clock, .timers = timers, .bridge = link,
                            .spooler = receipts, .comPort = comPort,
                            .relay = PrintRelayApi({.token = [] { return std::optional<QString>(); },
                                                    .role = [] { return std::optional<StaffRole>(StaffRole::owner); }})});
    PrinterServiceKotPrinting printing(service);
    const QString running = QStringLiteral("s-%1").arg(kEnded);
    // The cart's flush as the table-order bridge does it: the session saved, then its 40 ms.
    const KotOperations kot({.timers = timers, .printing = printing, .flushPendingSave = [&]() -> QCoro::Task<> {
        TableSession more = *floor.bloc.state().sessionById(running);
        more.lines[0].quantity += 1;
        floor.bloc.add(UpdateTableSession{more});
        co_await pauseFor(timers, 40);
    }});

    for (auto _ : state) {
        queue.firstByteNs.reset();
        queue.clock.start();
        const KotSendResult sent = QCoro::waitFor(kot.sendAndPrint(floor.bloc, running, std::nullopt));
        if (sent.error || !queue.firstByteNs) {
            state.SkipWithError("the ticket did not reach the queue");
            break;
        }
        state.SetIterationTime(double(*queue.firstByteNs) / 1e9);
    }
}
BENCHMARK(BM_SendKotToFirstByte)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

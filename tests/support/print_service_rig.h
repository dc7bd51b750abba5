// A print service over fake outlets, for tests of the service and of what prints through it: a
// fresh shop database, a fake clock and timers, print queues, a serial port and a printer link
// that exist only in the test, and the login's role as the test sets it.
#pragma once

#include <QCoreApplication>

#include "core/printer/platform/command_runner.h"
#include "core/printer/platform/serial_port_names.h"
#include "core/printer/printer_service.h"
#include "core/printer/transport/windows_bluetooth.h"
#include "core/printer/transport/windows_receipt_print.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_print_outlets.h"
#include "tests/support/fake_raw_spooler.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"

namespace morvane::test {

struct PrintServiceRig {
    PrintServiceRig() { names.assign(QStringLiteral("COM7"), QStringLiteral("/dev/rfcomm0")); }

    // Runs the task to its end, moving the fake time on while it waits on a pause.
    template <class T>
    T run(QCoro::Task<T> task) {
        StartedTask<T> started(std::move(task));
        for (int step = 0; step < 2'000 && !started.done(); ++step) {
            QCoreApplication::processEvents();
            timers.advance(50);
        }
        return started.result();
    }

    // Relay calls go to the back office the test made, with the token "tok".
    PrintRelayApi relay() {
        return PrintRelayApi({.token = [] { return std::optional<QString>("tok"); },
                              .role = [this] { return std::optional<StaffRole>(role); }});
    }

    TempShopDatabase database;
    FakeClock clock;
    FakeTimerSource timers;
    PrinterSettingsStore store{database.settings(), clock};
    FakeRawSpooler queues;
    FakeSerialPortWriter serial;
    SerialPortNames names{database.settings()};
    QtCommandRunner commands{timers};
    WindowsBluetooth comPort{{.port = serial, .names = names, .commands = commands, .timers = timers}};
    WindowsReceiptPrint spooler{{.spooler = queues, .receiptSettings = [] { return ReceiptPrintSettings{}; },
                                 .tokenOnBill = [] { return true; }}};
    FakeLinkBridge bridge;
    StaffRole role = StaffRole::owner;
    int printedBills = 0;
    PrinterService service{{.store = store,
                            .clock = clock,
                            .timers = timers,
                            .bridge = bridge,
                            .spooler = spooler,
                            .comPort = comPort,
                            .relay = relay(),
                            .notePrintedBill = [this] { ++printedBills; }}};
};

}  // namespace morvane::test

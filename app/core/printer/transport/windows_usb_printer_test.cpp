// The thermal queue made the counter printer: which queue is picked, when the user's own choice
// stands, and the raw queue added on a USB printer.
#include "core/printer/transport/windows_usb_printer.h"

#include <gtest/gtest.h>

#include "core/printer/storage/printer_settings_store.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_command_runner.h"
#include "tests/support/fake_raw_spooler.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

// Only the name is filled in; the other fields keep their defaults, so every choice in these tests
// rests on the queue name.
WindowsInstalledPrinter queue(const char* name) {
    return {.name = QString::fromUtf8(name)};
}

// The installer borrows the store, the fake spooler and the fake command runner by reference, so
// they are declared before it and destroyed after it. Tests set queues.queues and
// commands.outputs, run ensure() to its end, and read the outcome back from the store.
class WindowsUsbPrinterTest : public ::testing::Test {
protected:
    void ensure() { test::finish(installer.ensure()); }
    std::optional<ConfiguredPrinter> counter() const { return store.getCounterPrinter(); }

    test::TempShopDatabase database;
    test::FakeClock clock;
    PrinterSettingsStore store{database.settings(), clock};
    test::FakeRawSpooler queues;
    test::FakeCommandRunner commands;
    WindowsUsbPrinter installer{{.store = store, .spooler = queues, .commands = commands}};
};

// Name matching is done in passes: "POS58 Printer" wins although "Thermal 1" is listed ahead of
// it. The paper follows the name too, so "XP-T80250 Thermal" gives mm80 for the "80" inside it.
TEST_F(WindowsUsbPrinterTest, AThermalQueueBecomesTheCounterPrinter) {
    struct Case {
        const char* name;
        QList<WindowsInstalledPrinter> installed;
        const char* picked;
        const char* paper;
    };
    const Case cases[] = {
        {"a 58 mm printer beside the office one", {queue("HP Office"), queue("Star POS-58 USB")}, "Star POS-58 USB", "mm58"},
        {"the first pass before the second", {queue("Thermal 1"), queue("POS58 Printer")}, "POS58 Printer", "mm58"},
        {"80 anywhere in the name", {queue("XP-T80250 Thermal")}, "XP-T80250 Thermal", "mm80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The printer saved by the previous case would count as a chosen one and stand, so each
        // case starts from an empty store.
        store.clearPrinter();
        store.saveProfiles({});
        queues.queues = c.installed;
        ensure();
        ASSERT_TRUE(counter());
        EXPECT_EQ(counter()->mac, c.picked);
        EXPECT_EQ(counter()->link, "windows");
        EXPECT_EQ(counter()->paper, c.paper);
    }
    // Checked once after the loop because the fake keeps its calls: a queue that is already there
    // needs no command in any of the cases.
    EXPECT_TRUE(commands.calls.isEmpty());
}

// A thermal queue is on offer in every case, yet only the disabled profile gives way to it. An
// enabled one stays even when its queue "Gone" is not listed.
TEST_F(WindowsUsbPrinterTest, TheUsersOwnCounterPrinterStands) {
    queues.queues = {queue("POS58 Printer")};
    struct Case {
        const char* name;
        ConfiguredPrinter saved;
        bool replaced;
    };
    const Case cases[] = {
        {"a serial printer", {.id = "c1", .name = "BT", .mac = "COM7", .role = PrinterRole::counter, .link = "btcom"}, false},
        {"a queue that is gone", {.id = "c1", .name = "Old", .mac = "Gone", .role = PrinterRole::counter, .link = "windows"}, false},
        {"a switched-off queue", {.id = "c1", .name = "Off", .mac = "Q", .role = PrinterRole::counter, .enabled = false, .link = "windows"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfiguredPrinter saved = c.saved;
        saved.categories = {"Drinks"};
        store.saveProfiles({saved});
        ensure();
        const ConfiguredPrinter now = store.loadProfiles().first();
        // The id and categories must survive a replacement as well, since the new profile takes
        // them over from the old one.
        EXPECT_EQ(now.id, "c1");
        EXPECT_EQ(now.mac, c.replaced ? "POS58 Printer" : saved.mac);
        EXPECT_EQ(now.categories, QStringList{"Drinks"});
    }
}

TEST_F(WindowsUsbPrinterTest, WithoutAThermalQueueARawOneIsAddedOnTheFirstUsbPrinter) {
    commands.outputs["lpinfo"] = {0, "network socket\ndirect usb://EPSON/TM-T20II?serial=X1\ndirect usb://Other/P\n"};
    commands.outputs["lpadmin"] = {0, {}};
    // Plays the print system: once lpadmin has run, the new queue shows up in the spooler's list.
    commands.onRun = [this](const test::FakeCommandRunner::Call& call) {
        if (call.program == "lpadmin") queues.queues.append(queue(WindowsUsbPrinter::kQueueName));
    };
    queues.queues = {queue("HP Office")};
    ensure();
    ASSERT_EQ(commands.calls.size(), 2);
    // The first of the two usb devices is taken, query part included. The -E has to follow -p,
    // because ahead of it lpadmin reads it as a request for encryption.
    EXPECT_EQ(commands.calls[1].arguments,
              (QStringList{"-p", "POS58_Printer", "-D", "POS58 Printer", "-E", "-v", "usb://EPSON/TM-T20II?serial=X1", "-m", "raw"}));
    EXPECT_EQ(counter()->mac, "POS58_Printer");
}

TEST_F(WindowsUsbPrinterTest, NoQueueAndNoUsbPrinterIsKeptSoNoPrintWaitsOnItAgain) {
    commands.outputs["lpinfo"] = {0, "network socket\n"};
    queues.queues = {queue("HP Office")};
    ensure();
    ensure();
    // The single call is the first lpinfo; no lpadmin followed it, and the second ensure() asked
    // nothing.
    EXPECT_EQ(commands.calls.size(), 1);
    EXPECT_FALSE(counter());
}

}  // namespace
}  // namespace morvane

// The printer state holder against a scripted print service: the states each event sends, in
// order, and which calls of the service it makes.
#include "features/settings/presentation/bloc/printer_bloc.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/support/fake_printer_bloc_service.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

class PrinterBlocTest : public ::testing::Test {
protected:
    // send() pumps the Qt event loop, which needs an application object.
    void SetUp() override { test::needApplication(); }

    // Every state the holder sends while the event runs.
    std::vector<PrinterUiState> send(PrinterBloc& bloc, const PrinterEvent& event) {
        // Copies are collected, because state() returns a reference to a member that the next
        // state overwrites.
        std::vector<PrinterUiState> states;
        const auto connection =
            QObject::connect(&bloc, &PrinterBloc::stateChanged, [&] { states.push_back(bloc.state()); });
        bloc.add(event);
        // Lets a handler that waits on posted events finish before the states are returned.
        QCoreApplication::processEvents();
        // The slot writes to the local vector by reference, so it must be cut off before that
        // vector goes; tests send several events to one holder.
        QObject::disconnect(connection);
        return states;
    }

    // As a fixture member it outlives the holders made inside the tests, which keep only a
    // reference to it.
    test::FakePrinterBlocService service;
    const PrinterDevice usbPrinter{QStringLiteral("POS58"), QStringLiteral("usb:1-2")};
    const PrinterDevice btPrinter{QStringLiteral("BT Printer"), QStringLiteral("AA:BB:CC:DD:EE:FF")};
};

TEST_F(PrinterBlocTest, TheFirstStateIsReadFromTheServiceAndItsStore) {
    service.link = PrinterLinkState::ready;
    service.saved = btPrinter;
    service.connected = btPrinter;
    service.paper = PrinterPaperSize::mm80;
    service.error = QStringLiteral("old");
    PrinterBloc bloc(service);
    // The error "old" is missing from the expected state: comparing whole states proves that the
    // constructor leaves it out.
    EXPECT_EQ(bloc.state(), (PrinterUiState{.linkState = PrinterLinkState::ready,
                                            .saved = btPrinter,
                                            .connected = btPrinter,
                                            .paperSize = PrinterPaperSize::mm80}));
}

TEST_F(PrinterBlocTest, StartClearsAnErrorThatTheServiceNoLongerHas) {
    PrinterBloc bloc(service);
    service.connectWorks = false;
    // The failed attempt puts an error into the state, without which the clearing below would
    // prove nothing.
    send(bloc, PrinterConnectRequested{btPrinter, false});
    ASSERT_TRUE(bloc.state().lastError.has_value());

    // The printer was mended and the service forgot the error; so does the screen.
    service.error.reset();
    service.link = PrinterLinkState::idle;
    service.saved = usbPrinter;
    const auto states = send(bloc, PrinterStarted{});
    // A start only rereads the service, so there is no busy state before the result.
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].lastError, std::nullopt);
    EXPECT_EQ(states[0].saved, usbPrinter);
    EXPECT_EQ(states[0].message, std::nullopt);
}

// The rows show how the event's flags choose the search. The third sets both the Bluetooth-only
// and the USB-only flag, and USB wins.
TEST_F(PrinterBlocTest, RefreshRunsOneSearchAndFirstShowsItBusy) {
    service.paired = {btPrinter};
    service.usb = {usbPrinter};
    const struct {
        const char* name;
        PrinterRefreshPaired event;
        QString call;
        QList<PrinterDevice> devices;
    } cases[] = {
        {"settings page", {false, false, true}, "paired bt=0 usb=1", {btPrinter}},
        {"Bluetooth only", {true, false, false}, "paired bt=1 usb=0", {btPrinter}},
        {"USB only ignores the other flags", {true, true, false}, "usb", {usbPrinter}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake is shared by the rows, so its record is emptied to let the check below see
        // exactly one search.
        service.calls.clear();
        service.error = QStringLiteral("Bluetooth is turned off");
        PrinterBloc bloc(service);
        const auto states = send(bloc, c.event);
        EXPECT_EQ(service.calls, QStringList{c.call});
        ASSERT_EQ(states.size(), 2u);
        EXPECT_EQ(states[0].linkState, PrinterLinkState::discovering);
        // The busy state keeps the old device list, which is empty here only because the holder is
        // new.
        EXPECT_TRUE(states[0].devices.isEmpty());
        EXPECT_EQ(states[1].devices, c.devices);
        EXPECT_EQ(states[1].linkState, PrinterLinkState::idle);
        // The busy state had reset the error, so this text must have been read from the service
        // after the search.
        EXPECT_EQ(states[1].lastError, QStringLiteral("Bluetooth is turned off"));
    }
}

TEST_F(PrinterBlocTest, AFailedConnectShowsTheServiceErrorAndAGoodOneItsMessage) {
    PrinterBloc bloc(service);
    service.connectWorks = false;
    auto states = send(bloc, PrinterConnectRequested{btPrinter, true});
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].linkState, PrinterLinkState::connecting);
    EXPECT_EQ(states[1].linkState, PrinterLinkState::connectionFailed);
    EXPECT_EQ(states[1].lastError, QStringLiteral("Could not connect to BT Printer"));
    EXPECT_EQ(states[1].message, std::nullopt);
    // Saving was asked for, but a connection that fails must not leave the printer saved.
    EXPECT_EQ(states[1].saved, std::nullopt);

    service.connectWorks = true;
    states = send(bloc, PrinterConnectRequested{btPrinter, true});
    ASSERT_EQ(states.size(), 2u);
    // The busy state drops the error of the first attempt before the outcome of the second is
    // known.
    EXPECT_EQ(states[0].lastError, std::nullopt);  // cleared while it connects
    EXPECT_EQ(states[1].linkState, PrinterLinkState::ready);
    EXPECT_EQ(states[1].connected, btPrinter);
    EXPECT_EQ(states[1].saved, btPrinter);
    EXPECT_EQ(states[1].message, QStringLiteral("Connected to BT Printer"));
    EXPECT_EQ(states[1].lastError, std::nullopt);
}

TEST_F(PrinterBlocTest, AConnectThatThrowsLeavesTheBusyState) {
    PrinterBloc bloc(service);
    service.throwOnConnect = true;
    const auto states = send(bloc, PrinterConnectRequested{btPrinter, false});
    // The exception skips the second state, and run() catches it, so send() returns normally with
    // the busy state alone.
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(bloc.state().linkState, PrinterLinkState::connecting);
}

TEST_F(PrinterBlocTest, ATestPrintsStatusDecidesWhichTextItSets) {
    // The job's message is the same text in these rows, so only the status can decide whether it
    // lands in the error, in the message or in neither.
    const struct {
        const char* name;
        PrintJobStatus status;
        std::optional<QString> error;
        std::optional<QString> message;
    } cases[] = {
        {"failed", PrintJobStatus::failed, "Printer not ready", std::nullopt},
        {"data sent", PrintJobStatus::dataSent, std::nullopt, "Printer not ready"},
        {"completed", PrintJobStatus::completed, std::nullopt, "Printer not ready"},
        {"still queued", PrintJobStatus::queued, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.calls.clear();
        service.testResult = {.jobId = "j", .status = c.status, .message = "Printer not ready"};
        PrinterBloc bloc(service);
        // Without this earlier text, the check that the first test print state has no message
        // would pass even if nothing were cleared.
        send(bloc, PrinterConnectRequested{btPrinter, false});  // leaves "Connected to …"
        const auto states = send(bloc, PrinterTestPrintRequested{});
        ASSERT_EQ(states.size(), 2u);
        EXPECT_EQ(states[0].message, std::nullopt);
        // The result is stored for the queued job too, though that one sets no text.
        EXPECT_EQ(states[1].lastJobResult, service.testResult);
        EXPECT_EQ(states[1].lastError, c.error);
        EXPECT_EQ(states[1].message, c.message);
        // Without a device or printer id the service prints on the saved counter printer.
        EXPECT_EQ(service.calls.last(), QStringLiteral("test id=- text= device=-"));
    }
}

TEST_F(PrinterBlocTest, PaperChangesOnlyThePaper) {
    service.paired = {btPrinter};
    PrinterBloc bloc(service);
    // Fills the device list first, so that a paper change which lost it would fail the comparison.
    send(bloc, PrinterRefreshPaired{});
    PrinterUiState expected = bloc.state();
    expected.paperSize = PrinterPaperSize::mm80;
    const auto states = send(bloc, PrinterPaperSizeChanged{PrinterPaperSize::mm80});
    ASSERT_EQ(states.size(), 1u);
    // Whole states are compared: the old one with only the paper replaced must equal the new one.
    EXPECT_EQ(states[0], expected);
    EXPECT_EQ(service.paper, PrinterPaperSize::mm80);
}

TEST_F(PrinterBlocTest, DisconnectKeepsTheSavedPrinterAndClearSavedForgetsBoth) {
    service.saved = btPrinter;
    PrinterBloc bloc(service);
    // Connects without saving, so the saved printer checked below is the one the holder read at
    // its start.
    send(bloc, PrinterConnectRequested{btPrinter, false});

    auto states = send(bloc, PrinterDisconnectRequested{});
    // A disconnect shows no busy state first, unlike a connect or a search.
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].connected, std::nullopt);
    EXPECT_EQ(states[0].saved, btPrinter);
    EXPECT_EQ(states[0].message, QStringLiteral("Disconnected"));

    // Connects again, so that clearing has a live connection to drop as well as a saved printer.
    send(bloc, PrinterConnectRequested{btPrinter, false});
    states = send(bloc, PrinterClearSavedRequested{});
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].saved, std::nullopt);
    EXPECT_EQ(states[0].connected, std::nullopt);
    EXPECT_EQ(states[0].linkState, PrinterLinkState::idle);
    EXPECT_EQ(states[0].message, QStringLiteral("Saved printer cleared"));
    // The flag is what separates this from a plain disconnect, which passes false to the same
    // call.
    EXPECT_EQ(service.calls.last(), QStringLiteral("disconnect clear=1"));
}

}  // namespace
}  // namespace morvane

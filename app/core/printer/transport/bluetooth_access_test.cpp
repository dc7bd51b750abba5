// The link's readiness texts, the issue a failure message speaks of, and the browser outlets.
#include "core/printer/transport/bluetooth_access.h"

#include <gtest/gtest.h>

#include "core/printer/transport/web_printers.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

// Each case pairs a message with the issue it must give. "BLUETOOTH_OFF" matches because the
// message is lowercased before the search, and "Bluetooth unavailable on this device" gives none
// because it holds neither an "off" phrase nor "permission".
TEST(BluetoothAccessTest, AFailureMessageNamesItsIssue) {
    struct Case {
        std::optional<QString> message;
        std::optional<BluetoothAccessIssue> issue;
    };
    const Case cases[] = {
        {QStringLiteral("Bluetooth is turned off"), BluetoothAccessIssue::bluetoothOff},
        {QStringLiteral("BLUETOOTH_OFF"), BluetoothAccessIssue::bluetoothOff},
        {QStringLiteral("Bluetooth permission denied — open App settings to allow Nearby devices"),
         BluetoothAccessIssue::permissionPermanentlyDenied},
        {QStringLiteral("Bluetooth permission denied"), BluetoothAccessIssue::permissionDenied},
        {QStringLiteral("Bluetooth unavailable on this device"), std::nullopt},
        {QStringLiteral("  "), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Adds the message to a failure's output, as all cases share one expectation; a missing
        // message shows as "(none)".
        SCOPED_TRACE(c.message.value_or("(none)").toStdString());
        EXPECT_EQ(BluetoothAccess::issueFromError(c.message), c.issue);
    }
    // Each issue's link message reads back as that issue, where it names one.
    EXPECT_EQ(BluetoothAccess::issueFromError(BluetoothAccess::texts(BluetoothAccessIssue::bluetoothOff).linkMessage),
              BluetoothAccessIssue::bluetoothOff);
}

TEST(BluetoothAccessTest, TheBrowserOutletsAreThereOnlyWhenChosen) {
    test::TempShopDatabase database;
    // Nothing is stored under "web_printer_mode" yet, and that must count as not chosen.
    EXPECT_FALSE(WebSerialPrinter::useThermal(database.settings()));
    database.settings().put("web_printer_mode", stowbox::Value(std::string("serial")));
    EXPECT_TRUE(WebSerialPrinter::useThermal(database.settings()));
    // No task is awaited here, so the error has to come out of the call itself.
    EXPECT_THROW(WebBluetoothPrinter::write("x"), std::logic_error);
}

}  // namespace
}  // namespace morvane

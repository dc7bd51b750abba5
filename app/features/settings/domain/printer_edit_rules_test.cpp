// The printer editor's rules: which found devices it lists, and what "Save printer" hands back.
#include "features/settings/domain/printer_edit_rules.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Addresses identify the devices in these cases, and their order is kept so that the filter's
// order is checked as well.
QStringList addresses(const QList<PrinterDevice>& devices) {
    QStringList out;
    for (const PrinterDevice& d : devices) out << d.address;
    return out;
}

// One found list goes through a different filter in each case. The last three devices are named
// like headsets or a watch, so they appear only when remembered, chosen or being edited.
TEST(PrinterEditRules, TheDeviceFilterKeepsPrintersAndOnlyTheHeadsetsThisComputerKnows) {
    const QList<PrinterDevice> found = {{"POS58", "usb:1-2"},
                                        {"BT Printer", "AA:BB:CC:00:00:01"},
                                        {"JBL Headphones", "AA:BB:CC:00:00:02"},
                                        {"Galaxy Watch", "AA:BB:CC:00:00:03"},
                                        {"Boat Buds", "AA:BB:CC:00:00:04"}};
    // The first case uses a filter with all fields empty: an empty query matches every device, and
    // an empty address equals none in the list. Both cc000001 and cc-00-00-01 must find
    // AA:BB:CC:00:00:01, so separators do not count in an address search.
    const struct {
        const char* name;
        PrinterDeviceFilter filter;
        QStringList shown;
    } cases[] = {
        {"headsets and watches put aside", {}, {"usb:1-2", "AA:BB:CC:00:00:01"}},
        {"a headset once connected, in other case", {.remembered = {"aa:bb:cc:00:00:02"}},
         {"usb:1-2", "AA:BB:CC:00:00:01", "AA:BB:CC:00:00:02"}},
        {"the chosen device shows whatever the search", {.selectedMac = "AA:BB:CC:00:00:03", .query = "pos"},
         {"usb:1-2", "AA:BB:CC:00:00:03"}},
        {"the edited printer's device too", {.existingMac = "AA:BB:CC:00:00:04", .query = "zzz"},
         {"AA:BB:CC:00:00:04"}},
        {"a search with the separators left out", {.query = "cc000001"}, {"AA:BB:CC:00:00:01"}},
        {"a search with other separators", {.query = "cc-00-00-01"}, {"AA:BB:CC:00:00:01"}},
        {"a search for a remembered headset", {.query = "jbl", .remembered = {"AA:BB:CC:00:00:02"}},
         {"AA:BB:CC:00:00:02"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(addresses(filteredPrinterDevices(found, c.filter)), c.shown);
    }
}

TEST(PrinterEditRules, SavingBuildsThePrinterFromTheChosenDevice) {
    const QList<PrinterDevice> found = {{"POS58", "usb:1-2"}, {"BT Printer", "AA:BB:CC:00:00:01"}};
    const auto kot = editedPrinter({.role = PrinterRole::kot}, "  ", "AA:BB:CC:00:00:01", {"Kitchen"}, found);
    // Stops the test here on an empty result, since the lines below dereference the optional.
    ASSERT_TRUE(kot.has_value());
    EXPECT_EQ(kot->name, "BT Printer");  // an empty name field takes the device's
    EXPECT_EQ(kot->mac, "AA:BB:CC:00:00:01");
    EXPECT_EQ(kot->link, "bluetooth");
    EXPECT_EQ(kot->categories, QStringList{"Kitchen"});
    EXPECT_FALSE(kot->id.isEmpty());
    // The blanks around " Front " are trimmed off, and the link follows from the device being a
    // USB one.
    const auto usb = editedPrinter({.role = PrinterRole::counter}, " Front ", "usb:1-2", {}, found);
    EXPECT_EQ(usb->name, "Front");
    EXPECT_EQ(usb->link, "usb");
    // Without a chosen address nothing is saved, even though devices were found. The next line has
    // an address but neither a found device nor an edited printer to take the details from.
    EXPECT_EQ(editedPrinter({.role = PrinterRole::counter}, "x", "", {}, found), std::nullopt);
    EXPECT_EQ(editedPrinter({.role = PrinterRole::counter}, "x", "AA", {}, {}), std::nullopt);
}

// A printer whose device was not found this time was once saved with the first device found,
// quietly sending its tickets to another printer.
TEST(PrinterEditRules, AnEditedPrinterWhoseDeviceIsNotFoundKeepsItsOwnAddress) {
    // Link and paper are filled in so that comparing the whole printer below would show either one
    // being lost.
    const ConfiguredPrinter grill{.id = "g", .name = "Grill", .mac = "11:22:33:44:55:66", .role = PrinterRole::kot,
                                  .categories = {"Tandoor"}, .link = "bluetooth", .paper = "mm80"};
    // The list holds another device on purpose: falling back to the first one found would show up
    // as usb:1-2 in place of the grill's address.
    const QList<PrinterDevice> found = {{"POS58", "usb:1-2"}};
    const auto kept = editedPrinter({.role = PrinterRole::kot, .existing = grill}, "Grill", grill.mac, {"Tandoor"}, found);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(*kept, grill);
    // Choosing a device that was found does move the printer. Address and link come from the
    // device, while id and paper stay with the edited printer.
    const auto moved = editedPrinter({.role = PrinterRole::kot, .existing = grill}, "Grill", "usb:1-2", {}, found);
    EXPECT_EQ(moved->mac, "usb:1-2");
    EXPECT_EQ(moved->link, "usb");
    EXPECT_EQ(moved->id, "g");
    EXPECT_EQ(moved->paper, "mm80");
}

}  // namespace
}  // namespace morvane

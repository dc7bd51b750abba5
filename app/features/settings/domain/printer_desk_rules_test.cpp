// The printer desk's rules: which older assignments a save replaces, what each saved printer's
// status reads, the route lines, the item groups offered, and the serial test slip's bytes.
#include "features/settings/domain/printer_desk_rules.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// The name is built from the id, so a route line that reads "P c1" points at the printer with id
// c1. With the default link "windows" the mac argument carries a queue name such as POS58, which
// the status cases look up in the queue list.
ConfiguredPrinter printer(const char* id, PrinterRole role, const char* mac, const char* link = "windows",
                          bool enabled = true) {
    return {.id = id, .name = QStringLiteral("P ") + id, .mac = mac, .role = role, .enabled = enabled, .link = link};
}

// Keeps the registry's order, because the save cases check where the saved printer lands and not
// only which printers remain.
QStringList ids(const QList<ConfiguredPrinter>& registry) {
    QStringList out;
    for (const ConfiguredPrinter& p : registry) out << p.id;
    return out;
}

// Each case saves one printer into the same three-printer shop and compares the remaining ids in
// order. The saved printer comes last each time, behind the survivors in their old order. For a
// kitchen printer both role and queue count: k3 on Kitchen58 pushes out k1, while k2 on Grill58
// leaves k1 in place.
TEST(PrinterDeskRules, ASaveReplacesTheSameRoleExceptKitchenPrintersOnOtherPorts) {
    const QList<ConfiguredPrinter> shop = {printer("c1", PrinterRole::counter, "POS58"),
                                           printer("k1", PrinterRole::kot, "Kitchen58"),
                                           printer("b1", PrinterRole::bar, "COM3", "btcom")};
    const struct {
        const char* name;
        ConfiguredPrinter saved;
        QStringList after;
    } cases[] = {
        {"a second customer-bill printer replaces the first", printer("c2", PrinterRole::counter, "Office"),
         {"k1", "b1", "c2"}},
        {"a second kitchen printer on another queue sits beside it", printer("k2", PrinterRole::kot, "Grill58"),
         {"c1", "k1", "b1", "k2"}},
        {"the same queue again as kitchen replaces its entry", printer("k3", PrinterRole::kot, "Kitchen58"),
         {"c1", "b1", "k3"}},
        {"a kitchen printer on the counter's queue leaves the counter", printer("k4", PrinterRole::kot, "POS58"),
         {"c1", "k1", "b1", "k4"}},
        {"a new bar printer replaces the old bar one", printer("b2", PrinterRole::bar, "COM4", "btcom"),
         {"c1", "k1", "b2"}},
        {"a changed paper moves the card to the end", shop[0].copyWith(std::nullopt, QStringLiteral("mm80")),
         {"k1", "b1", "c1"}},
        {"a labels printer joins", printer("l1", PrinterRole::label, "Zebra"), {"c1", "k1", "b1", "l1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The shop is const and registryWith returns the new list, so no case builds on the result
        // of an earlier one.
        EXPECT_EQ(ids(registryWith(shop, c.saved)), c.after);
    }
}

// The cases show which fact decides for each link: the queue list for "windows", webSerialMode for
// "serial", and neither for "btcom" and "browser". The switched-off printer names an available
// queue, so "Off" there proves that the switch wins over "Ready".
TEST(PrinterDeskRules, StatusComesFromTheQueueListTheSwitchAndTheLink) {
    // Default facts stand for a queue list that was not read yet. POS58 then reads "Check",
    // whereas a queue absent from a list that was read, such as Gone, reads "Not found".
    const PrinterStatusFacts unlisted{};
    const PrinterStatusFacts listed{.queuesListed = true,
                                    .queues = {{.name = "POS58", .isDefault = true, .isAvailable = true},
                                               {.name = "Stopped", .isAvailable = false}}};
    const struct {
        const char* name;
        ConfiguredPrinter printer;
        PrinterStatusFacts facts;
        const char* status;
    } cases[] = {
        {"switched off", printer("a", PrinterRole::counter, "POS58", "windows", false), listed, "Off"},
        {"queues not read yet", printer("a", PrinterRole::counter, "POS58"), unlisted, "Check"},
        {"queue found in other case", printer("a", PrinterRole::counter, "pos58"), listed, "Ready"},
        {"queue stopped", printer("a", PrinterRole::counter, "Stopped"), listed, "Not responding"},
        {"queue removed", printer("a", PrinterRole::counter, "Gone"), listed, "Not found"},
        {"web serial off", printer("a", PrinterRole::counter, "x", "serial"), listed, "Connect again"},
        {"web serial on", printer("a", PrinterRole::counter, "x", "serial"), {.webSerialMode = true}, "Ready"},
        {"serial port", printer("a", PrinterRole::kot, "COM3", "btcom"), unlisted, "Ready"},
        {"print window", printer("a", PrinterRole::counter, "browser", "browser"), listed, "Print window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(savedPrinterStatus(c.printer, c.facts), QString::fromUtf8(c.status));
    }
}

TEST(PrinterDeskRules, RouteLinesNameTheUsablePrintersAndHideKitchensForAShop) {
    // Two entries must drop out of the lines: c0 has no queue and k3 is switched off. That leaves
    // c1, k1 and k2 as usable.
    const QList<ConfiguredPrinter> registry = {printer("c0", PrinterRole::counter, "", "windows"),
                                               printer("c1", PrinterRole::counter, "POS58"),
                                               printer("k1", PrinterRole::kot, "K1"),
                                               printer("k2", PrinterRole::kot, "K2"),
                                               printer("k3", PrinterRole::kot, "K3", "windows", false)};
    EXPECT_EQ(printerRouteLines(registry, true),
              (QList<PrinterRouteLine>{{"Customer bill", "P c1"},
                                       {"Kitchen KOT", "P k1, P k2"},
                                       {"Bar KOT", "Same as kitchen"},
                                       {"Labels", "Not set"}}));
    EXPECT_EQ(printerRouteLines({}, false),
              (QList<PrinterRouteLine>{{"Customer bill", "Not set"}, {"Labels", "Not set"}}));
    EXPECT_EQ(printerSheetRoles(false), (QList<PrinterRole>{PrinterRole::counter, PrinterRole::label}));
}

TEST(PrinterDeskRules, ItemGroupsAreTheTrimmedProductCategoriesAndThePrintersOwnSorted) {
    // Trimming makes " Drinks " and "Drinks" one group, and "Bar" from both lists appears once.
    // "Kitchen" and "kitchen" both stay, so the comparison respects case and capitals sort first.
    EXPECT_EQ(itemGroupChoices({" Drinks ", "Kitchen", "", "Drinks", "Bar"}, {"kitchen", "Bar"}),
              (QStringList{"Bar", "Drinks", "Kitchen", "kitchen"}));
    EXPECT_TRUE(itemGroupChoices({" ", ""}, {}).isEmpty());
}

TEST(PrinterDeskRules, TheSerialSlipPrintsOnlyPrintableAsciiAndEndsInFourFeeds) {
    ConfiguredPrinter bar = printer("b", PrinterRole::bar, "COM3", "btcom");
    bar.name = QStringLiteral("Bar ₹ चाय 🍺");
    bar.paper = QStringLiteral("mm80");
    // The beer emoji takes two UTF-16 units in a QString yet gives one question mark, so
    // replacement goes by code point. The first of the four closing feeds ends the paper line. In
    // the literal, \x40 stops at M only because M is no hex digit; a title starting with A to F
    // would be swallowed by the escape.
    EXPECT_EQ(serialTestSlip(testSlipLines(bar)),
              QByteArray("\x1B\x40MORVANE TEST\nBar\nBar ? ??? ?\nPaper 80mm\n\n\n\n"));
}

}  // namespace
}  // namespace morvane

// The printer desk over a shop database in a temporary folder and scripted outlets: what it lists,
// what each button saves in the printer registry, what it prints, and how it looks.
#include "features/settings/presentation/pages/desktop_printer_desk.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "core/printer/storage/printer_settings_store.h"
#include "core/widgets/app_toast.h"
#include "features/settings/domain/printer_desk_rules.h"
#include "features/settings/presentation/widgets/item_groups_dialog.h"
#include "features/settings/presentation/widgets/printer_role_sheet.h"
#include "features/settings/presentation/widgets/segmented_choice.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_printer_desk_outlets.h"
#include "tests/support/screen_png.h"
#include "tests/support/temp_shop_database.h"

// gtest finds PrintTo by argument-dependent lookup, so it has to stand in QString's own namespace:
// Qt's, when Qt is built with one, and otherwise the global one.
QT_BEGIN_NAMESPACE
// Texts as text in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace morvane {
namespace {

// A test sets up `outlets`, `kitchen` and `categories`, opens the desk, presses buttons by object
// name, and reads back the store, the labels, the toast and what the outlets recorded.
class PrinterDeskScreens : public ::testing::Test {
protected:
    // The callbacks capture the fixture and read `kitchen` and `categories` when the desk asks,
    // not when it is opened. The desk is a local of the test and so is destroyed before the
    // fixture it points into.
    std::unique_ptr<DesktopPrinterDesk> open(QSize size = {1440, 900}) {
        auto desk = std::make_unique<DesktopPrinterDesk>(PrinterDeskServices{
            .store = store,
            .outlets = outlets,
            .kitchenTickets = [this] { return kitchen; },
            .productCategories = [this] { return categories; },
            .webSerialMode = [] { return false; },
            .navigation = {.go = [this](const QString& l) { went << l; }, .canPop = [] { return false; }}});
        desk->resize(size);
        desk->show();
        settle();
        return desk;
    }
    // Handling one event can queue another, hence several passes. Deferred deletes are sent last
    // because processEvents may leave them waiting, and a replaced widget would then still be
    // found by name, which would spoil checks that something is gone.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Searches the whole tree below `page` and gives null when nothing of that type has the name;
    // tests rely on this to prove a widget's absence.
    template <class W = QWidget>
    static W* child(QWidget& page, const QString& name) {
        return page.findChild<W*>(name);
    }
    // The button is looked for as QAbstractButton, so a name works whatever kind of button carries
    // it. ASSERT leaves just this helper: after a missing button the test goes on with its next
    // line.
    static void click(QWidget& page, const QString& name) {
        auto* button = child<QAbstractButton>(page, name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        settle();
    }
    // The sheet open on the desk, answered with the role's row.
    static void answerRole(QWidget& page, const char* role) {
        auto* sheet = child<PrinterRoleSheet>(page, QStringLiteral("printerRoleSheet"));
        ASSERT_NE(sheet, nullptr);
        click(*sheet, QStringLiteral("printer_role_") + QLatin1String(role));
    }
    // The names come in the order findChildren returns them, so a comparison checks order as well
    // as presence. The sheet has to be open: its pointer is used unchecked.
    static QStringList sheetRows(QWidget& page) {
        QStringList rows;
        for (QPushButton* row : child<PrinterRoleSheet>(page, QStringLiteral("printerRoleSheet"))->findChildren<QPushButton*>())
            rows << row->objectName();
        return rows;
    }
    static QString text(QWidget& page, const QString& name) {
        auto* label = child<QLabel>(page, name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    static QString toast() {
        const auto& shown = AppToast::data().value();
        return shown ? shown->message : QString();
    }
    // Cards build their object names from the printer's id with dashes as underscores, so "a-1" is
    // looked up as "a_1".
    static QString cardName(const ConfiguredPrinter& printer) {
        return QString(printer.id).replace(QLatin1Char('-'), QLatin1Char('_'));
    }

    test::TempShopDatabase database;
    test::FakeClock clock;
    PrinterSettingsStore store{database.settings(), clock};
    test::FakePrinterDeskOutlets outlets;
    test::AppThemeScope theme;
    bool kitchen = true;
    QStringList categories;
    QStringList went;
};

// One queue is available and one is not, which leads to "Ready" and "Not responding"; taking the
// second out of the list afterwards gives "Not found".
TEST_F(PrinterDeskScreens, OpeningListsTheQueuesAndUseGivesAQueueItsRole) {
    outlets.queues = {{.name = "POS58", .isDefault = true, .isAvailable = true},
                      {.name = "Kitchen58", .isDefault = false, .isAvailable = false}};
    auto desk = open();
    EXPECT_EQ(outlets.listings, 1);
    EXPECT_EQ(text(*desk, "printer_route_Customer bill"), "Not set");

    click(*desk, "printer_use_POS58");
    EXPECT_EQ(sheetRows(*desk), (QStringList{"printer_role_counter", "printer_role_kot", "printer_role_bar",
                                             "printer_role_label"}));
    answerRole(*desk, "counter");
    ASSERT_EQ(store.loadProfiles().size(), 1);
    const ConfiguredPrinter counter = store.loadProfiles().first();
    // For a "windows" printer `mac` holds the queue's name and not a hardware address.
    EXPECT_EQ(counter.link, "windows");
    EXPECT_EQ(counter.mac, "POS58");
    EXPECT_EQ(counter.paper, "mm58");
    EXPECT_EQ(store.getSavedPrinter()->address, "POS58");  // what prints bills now
    EXPECT_EQ(toast(), "Customer bill will use POS58");
    EXPECT_EQ(text(*desk, "printer_route_Customer bill"), "POS58");
    EXPECT_EQ(text(*desk, "printer_status_" + cardName(counter)), "Ready");

    click(*desk, "printer_use_Kitchen58");
    answerRole(*desk, "kot");
    const ConfiguredPrinter kot = store.loadProfiles().last();
    EXPECT_EQ(text(*desk, "printer_status_" + cardName(kot)), "Not responding");
    EXPECT_EQ(text(*desk, "printer_route_Kitchen KOT"), "Kitchen58");

    // Closing the sheet saves nothing.
    click(*desk, "printer_use_POS58");
    QTest::keyClick(child(*desk, "printerRoleSheet"), Qt::Key_Escape);
    settle();
    EXPECT_EQ(store.loadProfiles().size(), 2);

    // The queue went away from the computer.
    outlets.queues.removeLast();
    click(*desk, "printer_find");
    EXPECT_EQ(text(*desk, "printer_status_" + cardName(kot)), "Not found");
}

// A shop's bill printer is whatever make it bought: the desk sent it looking for a "USB POS58"
// while the route line beside said its TVS printer prints the bill.
TEST_F(PrinterDeskScreens, TheIntroductionPointsAtTheCustomerBillPrinterAndNamesNoMake) {
    outlets.queues = {{.name = "TVS_RP3160", .isDefault = true, .isAvailable = true}};
    auto desk = open();
    click(*desk, "printer_use_TVS_RP3160");
    answerRole(*desk, "counter");
    EXPECT_EQ(text(*desk, "printer_route_Customer bill"), "TVS_RP3160");
    const QString intro = text(*desk, "printer_desk_intro");
    EXPECT_TRUE(intro.startsWith("The printer set for Customer bill below prints the customer's bill."))
        << intro.toStdString();
    EXPECT_FALSE(intro.contains("POS58")) << intro.toStdString();
}

// With `kitchen` false the sheet drops from four roles to two, counter and label, and the route
// line for kitchen tickets is absent, not blank. A kitchen printer saved earlier must survive
// this.
TEST_F(PrinterDeskScreens, AShopWithoutTablesOrTicketsIsOfferedOnlyTheBillAndLabels) {
    kitchen = false;
    store.saveProfiles({{.id = "k1", .name = "Old kitchen", .mac = "K", .role = PrinterRole::kot, .link = "windows"}});
    auto desk = open();
    click(*desk, "printer_print_window");
    EXPECT_EQ(sheetRows(*desk), (QStringList{"printer_role_counter", "printer_role_label"}));
    answerRole(*desk, "label");
    EXPECT_EQ(toast(), "Labels opens the print window");
    EXPECT_EQ(text(*desk, "printer_route_Kitchen KOT"), "<none>");
    EXPECT_EQ(text(*desk, "printer_route_Labels"), "Print window");
    // The kitchen printer saved before keeps its card and its item groups.
    EXPECT_NE(child(*desk, "printer_groups_k1"), nullptr);
}

TEST_F(PrinterDeskScreens, SearchFindsByNameOrAddressWithSeparatorsAndSaysWhenNothingMatches) {
    outlets.bluetooth = {{.name = "BT-58", .address = "AABBCCDDEEFF", .com = "COM4"}};
    auto desk = open();
    EXPECT_NE(child(*desk, "printer_none_saved"), nullptr);
    click(*desk, "printer_search_bluetooth");
    auto* search = child<QLineEdit>(*desk, "printer_search");
    // Separators and letter case do not count in an address: "aa:bb:cc" is matched as AABBCC, the
    // start of AABBCCDDEEFF, and "DD-EE-FF" as DDEEFF, its end. "bt-5" is found in the name BT-58.
    const struct {
        const char* query;
        bool found;
    } cases[] = {{"aa:bb:cc", true}, {"DD-EE-FF", true}, {"bt-5", true}, {"zebra", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        search->setText(QString::fromLatin1(c.query));
        settle();
        EXPECT_EQ(child(*desk, "printer_connect_AABBCCDDEEFF") != nullptr, c.found);
        EXPECT_EQ(child(*desk, "printer_no_match") != nullptr, !c.found);
        EXPECT_EQ(child(*desk, "printer_none_saved"), nullptr);  // not while searching
    }
}

TEST_F(PrinterDeskScreens, ABluetoothPrinterWithAPortConnectsAndOneWithoutIsPairedFirst) {
    // The first device has a port and goes straight to the role sheet; the second has an empty
    // `com` and has to be paired first.
    outlets.bluetooth = {{.name = "BT-58", .address = "AABBCCDDEEFF", .com = "COM4"},
                         {.name = "New one", .address = "112233445566", .com = ""}};
    auto desk = open();
    click(*desk, "printer_search_bluetooth");
    click(*desk, "printer_connect_AABBCCDDEEFF");
    EXPECT_TRUE(outlets.pairings.isEmpty());
    answerRole(*desk, "bar");
    EXPECT_EQ(store.loadProfiles().last().mac, "COM4");
    EXPECT_EQ(store.loadProfiles().last().link, "btcom");
    EXPECT_EQ(toast(), "BT-58 will print on COM4");

    click(*desk, "printer_connect_112233445566");  // Pair: no port is bound to it
    // The scripted pairing leaves the device without a port, so there is nothing to print to: no
    // role is asked and the count stays at the one printer saved above.
    EXPECT_EQ(outlets.pairings, QStringList{"112233445566"});
    EXPECT_EQ(child(*desk, "printerRoleSheet"), nullptr);
    EXPECT_TRUE(toast().startsWith("Paired, but no serial port"));
    EXPECT_EQ(store.loadProfiles().size(), 1);
    EXPECT_FALSE(desk->isBusy());

    // A search that throws must still end the busy state.
    outlets.searchThrows = true;
    click(*desk, "printer_search_bluetooth");
    EXPECT_FALSE(desk->isBusy());
    EXPECT_NE(child(*desk, "printer_connect_AABBCCDDEEFF"), nullptr);  // the list stays
}

TEST_F(PrinterDeskScreens, TestSlipsGoOutByThePrintersLinkAndAFailureSaysSo) {
    // The first printer gives no paper and its slip reads 58mm; the second sets "mm80" and reads
    // 80mm. One goes out by queue, the other by serial port, as `link` says.
    store.saveProfiles({{.id = "c", .name = "Front", .mac = "POS58", .role = PrinterRole::counter, .link = "windows"},
                        {.id = "s", .name = "चाय Bar", .mac = "COM4", .role = PrinterRole::bar, .link = "btcom",
                         .paper = "mm80"}});
    auto desk = open();
    click(*desk, "printer_test_c");
    ASSERT_EQ(outlets.slips.size(), 1);
    EXPECT_EQ(outlets.slips[0].lines, (QStringList{"MORVANE TEST", "Customer bill", "Front", "Paper 58mm"}));
    EXPECT_EQ(outlets.slips[0].queue, "POS58");
    EXPECT_EQ(outlets.slips[0].document, "Morvane test");
    EXPECT_EQ(toast(), "Test sent to Front");

    // The write is still recorded when it fails, so the bytes can be checked together with the
    // message.
    outlets.printsWork = false;
    click(*desk, "printer_test_s");
    ASSERT_EQ(outlets.serialWrites.size(), 1);
    EXPECT_EQ(outlets.serialWrites[0].port, "COM4");
    // Each of the three characters of "चाय" goes out as one question mark; the rest of the name is
    // kept.
    EXPECT_EQ(outlets.serialWrites[0].bytes, QByteArray("\x1B@MORVANE TEST\nBar\n??? Bar\nPaper 80mm\n\n\n\n"));
    EXPECT_EQ(toast(), "Test did not print. Check the printer is on, then connect it again.");
    EXPECT_FALSE(desk->isBusy());
}

TEST_F(PrinterDeskScreens, ItemGroupsListTheProductsCategoriesAndSaveEveryTickedSpelling) {
    // The products give Drinks and Kitchen once spaces are trimmed, the repeat is dropped and the
    // blank is left out. The printer's own saved "kitchen" is added as a third row, because
    // spellings that differ in case are kept apart in the list.
    categories = {"Kitchen", " Drinks", "Kitchen", ""};
    store.saveProfiles({{.id = "k", .name = "Grill", .mac = "K1", .role = PrinterRole::kot, .categories = {"kitchen"},
                         .link = "windows"},
                        {.id = "c", .name = "Front", .mac = "POS58", .role = PrinterRole::counter, .link = "windows"}});
    auto desk = open();
    EXPECT_EQ(child(*desk, "printer_groups_c"), nullptr);
    click(*desk, "printer_groups_k");
    auto* dialog = child<ItemGroupsDialog>(*desk, "itemGroupsDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Grill prints these items");
    QStringList shown, ticked;
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
        shown << box->text();
        if (box->isChecked()) ticked << box->text();
    }
    EXPECT_EQ(shown, (QStringList{"Drinks", "Kitchen", "kitchen"}));
    // Ticks ignore case: the printer saved just "kitchen", yet "Kitchen" is ticked too, and saving
    // writes both spellings.
    EXPECT_EQ(ticked, (QStringList{"Kitchen", "kitchen"}));
    dialog->findChildren<QCheckBox*>().first()->setChecked(true);
    click(*dialog, "itemGroupsSave");
    const ConfiguredPrinter grill = store.loadProfiles().last();  // a changed printer moves to the end
    EXPECT_EQ(grill.id, "k");
    EXPECT_EQ(grill.categories, (QStringList{"Drinks", "Kitchen", "kitchen"}));
    EXPECT_EQ(text(*desk, "printer_categories_k"), "Drinks, Kitchen, kitchen");
}

TEST_F(PrinterDeskScreens, PaperRemoveAndTheSerialPortsDevice) {
    outlets.serial = {{.path = "/dev/ttyUSB0", .description = "USB Serial"}, {.path = "/dev/rfcomm0", .description = ""}};
    auto desk = open();
    click(*desk, "printer_use_serial_/dev/ttyUSB0");
    answerRole(*desk, "counter");
    ConfiguredPrinter serial = store.loadProfiles().first();
    EXPECT_EQ(serial.link, "btcom");
    // The new printer is saved under a port name, and `ports` ties that name to the device chosen.
    // Moving the printer to another device changes the tie and leaves the profile alone.
    EXPECT_EQ(serial.mac, "COM1");
    EXPECT_EQ(outlets.ports.value("COM1"), "/dev/ttyUSB0");

    // The port name moves to the other device; the printer keeps its name.
    auto* port = child<QComboBox>(*desk, "printer_port_" + cardName(serial));
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->currentText(), "/dev/ttyUSB0");
    // setCurrentIndex does not emit `activated`, which QComboBox sends for a user's choice, so the
    // test emits it by hand.
    port->setCurrentIndex(port->findData("/dev/rfcomm0"));
    emit port->activated(port->currentIndex());
    EXPECT_EQ(outlets.ports.value("COM1"), "/dev/rfcomm0");
    EXPECT_EQ(store.loadProfiles().first().mac, "COM1");

    // Buttons count from nought, so 1 is the second choice, 80mm. `serial` is an earlier copy, but
    // its id is still good for finding the card.
    child<SegmentedChoice>(*desk, "printer_paper_" + cardName(serial))->button(1)->click();
    settle();
    EXPECT_EQ(store.loadProfiles().first().paper, "mm80");
    click(*desk, "printer_remove_" + cardName(serial));
    EXPECT_TRUE(store.loadProfiles().isEmpty());
    // Removing the counter printer also clears the saved bill printer, so bills no longer point at
    // a printer that is gone.
    EXPECT_EQ(store.getSavedPrinter(), std::nullopt);
}

// The test body asserts nothing about the look: it saves one picture per size, so a changed layout
// shows in the images and not as a failed check here.
TEST_F(PrinterDeskScreens, LooksAtBothDesktopSizes) {
    outlets.queues = {{.name = "POS58_Printer", .isDefault = true, .isAvailable = true},
                      {.name = "Kitchen_58", .isDefault = false, .isAvailable = true}};
    outlets.serial = {{.path = "/dev/ttyUSB0", .description = "USB Serial Printer"}};
    outlets.ports = {{"COM1", "/dev/ttyUSB0"}};
    store.saveProfiles({{.id = "c", .name = "POS58_Printer", .mac = "POS58_Printer", .role = PrinterRole::counter,
                         .link = "windows", .paper = "mm58"},
                        {.id = "k", .name = "Kitchen_58", .mac = "Kitchen_58", .role = PrinterRole::kot,
                         .categories = {"Kitchen", "Tandoor"}, .link = "windows", .paper = "mm80"},
                        {.id = "b", .name = "USB Serial Printer", .mac = "COM1", .role = PrinterRole::bar,
                         .categories = {"Drinks"}, .link = "btcom", .paper = "mm58"}});
    // The tall third size brings more of the page into one picture. A new desk is opened for each
    // size and destroyed at the end of the pass.
    for (const QSize size : {QSize(1440, 900), QSize(1280, 800), QSize(1440, 1900)}) {
        auto desk = open(size);
        test::saveScreenPng(*desk, QStringLiteral("printer_screens"),
                            QStringLiteral("desk_%1x%2").arg(size.width()).arg(size.height()), size);
    }
}

}  // namespace
}  // namespace morvane

/*
 * Runs a settings page on which a shop's printers are found, given a role, tested and removed.
 * Slow jobs are QCoro coroutines that call m_services.outlets, keep what they find in m_bluetooth,
 * m_queues and m_serial, and hold m_busy while they run. New or edited printers go through save(),
 * which writes to the store and calls reload(), so m_saved mirrors the store. Both setBusy() and
 * reload() end in rebuild(), which throws away the route rows and device cards and draws them
 * again from those members and the search text. Cards therefore hold copies of their device or
 * printer, and the coroutines check that the page still exists after each wait.
 */
#include "features/settings/presentation/pages/desktop_printer_desk.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/printer/models/printer_device.h"
#include "core/printer/storage/printer_settings_store.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/layer_answer.h"
#include "features/settings/domain/printer_desk_rules.h"
#include "features/settings/presentation/widgets/bill_print_look_card.h"
#include "features/settings/presentation/widgets/item_groups_dialog.h"
#include "features/settings/presentation/widgets/printer_role_sheet.h"
#include "features/settings/presentation/widgets/segmented_choice.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "features/settings/presentation/widgets/shown_printer_name.h"
#include "core/widgets/choice_page_bar.h"

namespace morvane {

namespace {

// An empty name leaves the label without an object name; the callers that pass one make the label
// findable by it.
QLabel* text(const QString& words, const char* style, QWidget* parent, const QString& name = {}) {
    QLabel* label = settingsText(words, style, parent);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

QLabel* heading(const QString& words, QWidget* parent, const QString& name = {}) {
    return text(words, "font-size: 15px; font-weight: 700; color: #1F2937; padding-top: 8px;", parent, name);
}

QPushButton* button(const QString& label, const QString& name, QWidget* parent, bool outlined = true) {
    auto* b = new QPushButton(label, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    if (outlined) b->setProperty("buttonStyle", QStringLiteral("outlined"));
    return b;
}

// A white card with a thin border; its layout is the caller's.
QFrame* card(QWidget* parent, const QString& name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    // The rule is bound to the object name because QLabel is itself a QFrame: a plain QFrame
    // selector would draw the border and rounded corners round the labels inside the card too.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: #FFFFFF; border: 1px solid #E5E7EB; border-radius: 12px; }")
                             .arg(name));
    return frame;
}

// A card with a title, a grey line under it and its actions at the right.
QFrame* deviceCard(const QString& name, const QString& title, const QString& line, const QList<QWidget*>& actions,
                   QWidget* parent) {
    QFrame* frame = card(parent, name);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(14, 10, 14, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(text(title, "font-weight: 700; color: #1F2937; border: none;", frame));
    texts->addWidget(text(line, "color: #4B5563; font-size: 12px; border: none;", frame));
    // The stretch of 1 gives the spare width to the texts, which pushes the actions to the right
    // edge.
    row->addLayout(texts, 1);
    for (QWidget* action : actions) {
        action->setParent(frame);
        row->addWidget(action);
    }
    return frame;
}

// The result is for widget names and must not be handed to the store: an id "p-1" becomes "p_1"
// here, while remove() needs the printer's real id.
QString safeName(const QString& id) {
    QString out = id;
    out.replace(QLatin1Char('-'), QLatin1Char('_'));
    return out;
}

// A query of blanks alone counts as no search, so typing a space does not bring up the no-match
// line.
bool clearedSearch(const QString& query) { return query.trimmed().isEmpty(); }

// The button that asked for the redraw may be among the old rows: they leave the screen now and
// are deleted once it has returned.
void clearLayout(QLayout* layout) {
    // Deleting a layout item does not delete its widget, so the widget is taken care of first. A
    // nested layout would lose its item but leave its widgets on screen; m_routes and m_lists are
    // given widgets only, and that has to stay so.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Without a parent the old widget can no longer be found by name under the page, so a
            // lookup meets the newly built row even before the old one is really deleted.
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

}  // namespace

DesktopPrinterDesk::DesktopPrinterDesk(PrinterDeskServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("desktopPrinterDesk"));
    // Going back pops the previous page if there is one. Otherwise it goes to the start route,
    // provided a go callback was given.
    const SettingsPageFrame frame = settingsPageFrame(*this, t(QStringLiteral("Printers")), [this] {
        if (!m_services.navigation.popIfPossible() && m_services.navigation.go)
            m_services.navigation.go(QStringLiteral("/"));
    }, 10);
    QWidget* body = frame.column->parentWidget();

    frame.column->addWidget(text(t(QStringLiteral("Which printer prints what")),
                                 "font-size: 18px; font-weight: 800; color: #0F172A;", body));
    // The customer's bill goes to whichever printer holds that role, of any make; the line below
    // names it.
    frame.column->addWidget(text(t(QStringLiteral("The printer set for Customer bill below prints the customer's bill. "
                                                "Plug a USB printer in and the print system (CUPS) adds it as a print "
                                                "queue; choose Use on it and give it a role. Bluetooth is only for a "
                                                "wireless printer; a USB serial printer prints through its serial port.")),
                                 "color: #4B5563;", body, QStringLiteral("printer_desk_intro")));

    m_search = settingsSearchField(QStringLiteral("printer_search"), t(QStringLiteral("Search by name or MAC")), body);
    // Each change of the text redraws the lists. The field itself sits outside the two layouts
    // that rebuild() empties, so it keeps its focus and cursor while someone types.
    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuild(); });
    frame.column->addWidget(m_search);

    m_routes = new QVBoxLayout;
    m_routes->setSpacing(0);
    QFrame* routes = card(body, QStringLiteral("printerRoutes"));
    // rebuild() gets the parent for its rows from m_routes->parentWidget(), so the layout has to
    // be installed on the card before the first rebuild.
    routes->setLayout(m_routes);
    m_routes->setContentsMargins(14, 8, 14, 8);
    frame.column->addWidget(routes);

    frame.column->addWidget(new BillPrintLookCard(m_services.store, body));

    auto* actions = new QGridLayout;
    actions->setSpacing(8);
    m_searchBluetooth = button(t(QStringLiteral("Search Bluetooth")), QStringLiteral("printer_search_bluetooth"), body);
    QPushButton* find = button(t(QStringLiteral("Find printers")), QStringLiteral("printer_find"), body);
    QPushButton* window = button(t(QStringLiteral("Use print window")), QStringLiteral("printer_print_window"), body);
    QPushButton* setup = button(t(QStringLiteral("Download driver setup")), QStringLiteral("printer_download_setup"), body);
    // setBusy() switches these four together, so the list must be filled before findPrinters()
    // runs below. The order also sets the place in the grid: index 1 goes to row 0, column 1 and
    // index 2 to row 1, column 0.
    m_topButtons = {m_searchBluetooth, find, window, setup};
    // Two a row, so no label is cut at the column's width.
    for (int i = 0; i < m_topButtons.size(); ++i) actions->addWidget(m_topButtons[i], i / 2, i % 2);
    connect(m_searchBluetooth, &QPushButton::clicked, this, [this] { searchBluetooth(); });
    connect(find, &QPushButton::clicked, this, [this] { findPrinters(); });
    connect(window, &QPushButton::clicked, this, [this] { usePrintWindow(); });
    connect(setup, &QPushButton::clicked, this, [this] { downloadSetup(); });
    frame.column->addLayout(actions);

    m_lists = new QVBoxLayout;
    m_lists->setSpacing(8);
    frame.column->addLayout(m_lists);

    frame.column->addWidget(heading(t(QStringLiteral("If a slip does not come out")), body));
    frame.column->addWidget(text(t(QStringLiteral("Turn the printer on and tap Search Bluetooth. Tap Connect on the "
                                                "printer, then choose Customer bill.")),
                                 "color: #4B5563;", body));
    frame.column->addStretch(1);

    // These two calls come last because both reach rebuild(), which uses m_search, m_routes and
    // m_lists, and setBusy() uses the top buttons. findPrinters() runs inside the constructor up
    // to its first wait, so the saved printers are loaded before it.
    reload();
    findPrinters();
}

void DesktopPrinterDesk::setBusy(bool busy) {
    // The flag is set before the redraw because rebuild() and savedCard() read it when they enable
    // Pair, Connect, the queues' Use and Test print. Those buttons are new after each redraw, so
    // they cannot be switched here like the top ones.
    m_busy = busy;
    m_searchBluetooth->setText(busy ? t(QStringLiteral("Searching…")) : t(QStringLiteral("Search Bluetooth")));
    for (QPushButton* b : m_topButtons) b->setEnabled(!busy);
    rebuild();
}

// Reads the profiles afresh from the store and redraws. Call it after a change to the stored
// profiles, or the cards go on showing and holding the old ones.
void DesktopPrinterDesk::reload() {
    m_saved = m_services.store.loadProfiles();
    rebuild();
}

QCoro::Task<> DesktopPrinterDesk::findPrinters() {
    if (m_busy) co_return;
    // The page can be closed while the listing is awaited. The QPointer turns null then, and the
    // check after the wait must come before any member is touched.
    QPointer<DesktopPrinterDesk> self(this);
    setBusy(true);
    QList<WindowsInstalledPrinter> queues = co_await m_services.outlets.listInstalled();
    if (!self) co_return;
    m_queues = std::move(queues);
    m_serial = m_services.outlets.serialDevices();
    // Separates "not looked yet" from "looked and found nothing": until it is set, rebuild() shows
    // no queue section, and afterwards an empty list gets its own heading. It must be set before
    // setBusy(false), which does the redraw.
    m_queuesListed = true;
    setBusy(false);
    if (m_queues.isEmpty()) AppToast::warning(this, t(QStringLiteral("No printer showed up. Turn it on, then try again.")));
}

QCoro::Task<> DesktopPrinterDesk::searchBluetooth() {
    if (m_busy) co_return;
    QPointer<DesktopPrinterDesk> self(this);
    setBusy(true);
    try {
        QList<WindowsBtDevice> found = co_await m_services.outlets.searchBluetooth();
        if (!self) co_return;
        m_bluetooth = std::move(found);
        // Set only when a search has come back, so a first search that throws leaves the Bluetooth
        // section hidden instead of claiming that nothing was found.
        m_searched = true;
        if (m_bluetooth.isEmpty())
            AppToast::warning(this,
                              t(QStringLiteral("No Bluetooth printer showed up. Turn it on, keep it close, then search again.")));
    } catch (const std::exception&) {
        // Nothing to tell: the lists stay as they were.
    }
    // Reached after success and after an exception alike, and an exception may arrive when the
    // page is already gone, hence the check here as well.
    if (self) setBusy(false);
}

QCoro::Task<std::optional<PrinterRole>> DesktopPrinterDesk::askRole() {
    // kitchenTickets may be unset, and an unset callback counts as no kitchen tickets. The same
    // test in rebuild() keeps the route lines in step with the roles offered here.
    auto* sheet = new PrinterRoleSheet(this, printerSheetRoles(m_services.kitchenTickets && m_services.kitchenTickets()));
    // The outer optional is empty when the sheet gives no answer, the inner one when the answer
    // holds no role. Both are folded into one empty result, so callers have a single case to drop.
    // No member is used after this wait, so the check for a closed page is left to the caller.
    const std::optional<std::optional<PrinterRole>> answer = co_await answerOf(sheet, &PrinterRoleSheet::chosen);
    co_return answer.value_or(std::nullopt);
}

// The device is taken by value because setBusy(true) redraws the cards, and the button whose
// handler held the original is then deleted while this coroutine is still waiting.
QCoro::Task<> DesktopPrinterDesk::connectBluetooth(WindowsBtDevice device) {
    if (m_busy) co_return;
    QPointer<DesktopPrinterDesk> self(this);
    setBusy(true);
    try {
        QString port = device.com;
        // A device that already has a port skips pairing and goes straight to the role question;
        // this is the same test that labels its button Connect instead of Pair.
        if (port.isEmpty()) {
            AppToast::warning(this, t(QStringLiteral("Pairing ")) + device.name +
                                        t(QStringLiteral(". Confirm on the printer or the computer if it asks.")));
            const std::optional<QString> paired = co_await m_services.outlets.pair(device.address);
            if (!self) co_return;
            port = paired.value_or(QString());
        }
        if (port.isEmpty()) {
            AppToast::error(this, t(QStringLiteral("Paired, but no serial port was bound to it. Turn the printer off and "
                                                 "on, then search again.")));
        } else {
            const std::optional<PrinterRole> role = co_await askRole();
            if (!self) co_return;
            if (role) {
                // Nothing is written before this point, so a failed pairing or a sheet closed
                // without a role leaves the store as it was. The link "btcom" makes testPrint()
                // write to the port and savedCard() offer the port chooser.
                save(newDeskPrinter(device.name, port, *role, QStringLiteral("btcom"), m_services.store.getPaperSize()));
                AppToast::success(this, device.name + t(QStringLiteral(" will print on ")) + port);
            }
        }
    } catch (const std::exception&) {
        // Pairing that fails half way leaves nothing saved.
    }
    if (self) setBusy(false);
}

// The queue name serves as both the printer's name and its destination. It is passed by value,
// since the card it came from may be redrawn while the role sheet is open.
QCoro::Task<> DesktopPrinterDesk::useQueue(QString queue) {
    QPointer<DesktopPrinterDesk> self(this);
    const std::optional<PrinterRole> role = co_await askRole();
    // self is tested for the page having closed, role for a sheet that gave none; in either case
    // nothing is saved.
    if (!self || !role) co_return;
    save(newDeskPrinter(queue, queue, *role, QStringLiteral("windows"), m_services.store.getPaperSize()));
    AppToast::success(this, printerRoleLabel(*role) + t(QStringLiteral(" will use ")) + queue);
}

QCoro::Task<> DesktopPrinterDesk::useSerialDevice(SerialDevice device) {
    QPointer<DesktopPrinterDesk> self(this);
    const std::optional<PrinterRole> role = co_await askRole();
    if (!self || !role) co_return;
    // The profile stores a port name, not the device path. portChooser() can later point that port
    // at another device without touching the profile.
    const QString port = m_services.outlets.portForDevice(device.path);
    // A description of blanks alone falls back to the fixed name, so the saved card has a readable
    // title.
    const QString name = device.description.trimmed().isEmpty() ? QStringLiteral("Serial printer") : device.description;
    save(newDeskPrinter(name, port, *role, QStringLiteral("btcom"), m_services.store.getPaperSize()));
    AppToast::success(this, name + t(QStringLiteral(" will print on ")) + port + QStringLiteral(" (") + device.path +
                                QStringLiteral(")"));
}

QCoro::Task<> DesktopPrinterDesk::usePrintWindow() {
    QPointer<DesktopPrinterDesk> self(this);
    const std::optional<PrinterRole> role = co_await askRole();
    if (!self || !role) co_return;
    // There is no real port or queue here, so "browser" fills both the destination and the link.
    // testPrint() then prints without naming a queue.
    save(newDeskPrinter(QStringLiteral("Print window"), QStringLiteral("browser"), *role, QStringLiteral("browser"),
                        m_services.store.getPaperSize()));
    AppToast::success(this, printerRoleLabel(*role) + t(QStringLiteral(" opens the print window")));
}

QCoro::Task<> DesktopPrinterDesk::downloadSetup() {
    if (!m_services.outlets.downloadPrinterSetup())
        AppToast::error(this, t(QStringLiteral("Could not start the printer setup download.")));
    co_return;
}

QCoro::Task<> DesktopPrinterDesk::testPrint(ConfiguredPrinter printer) {
    if (m_busy) co_return;
    QPointer<DesktopPrinterDesk> self(this);
    setBusy(true);
    const QStringList lines = testSlipLines(printer);
    // Stays false for a "ble" printer, which neither branch below handles, so such a test ends in
    // the failure message.
    bool printed = false;
    try {
        // The link decides how printer.mac is read: for "btcom" it is the port to write to, for
        // "windows" the queue to print on. With other links, such as "browser", it is not used
        // here and the lines go out with no queue.
        if (printer.link == QLatin1String("btcom")) {
            printed = co_await m_services.outlets.writeSerial(printer.mac, serialTestSlip(lines));
        } else if (printer.link != QLatin1String("ble")) {  // the browser's Bluetooth is not on this desktop
            const std::optional<QString> queue =
                printer.link == QLatin1String("windows") ? std::optional<QString>(printer.mac) : std::nullopt;
            printed = co_await m_services.outlets.printLines(lines, queue, QStringLiteral("Morvane test"),
                                                             paperSizeFromStorage(printer.paper));
        }
    } catch (const std::exception&) {
        printed = false;
    }
    if (!self) co_return;
    // Busy is lifted before the message appears, so Test print can be pressed again while the
    // toast is still showing.
    setBusy(false);
    if (printed) AppToast::success(this, t(QStringLiteral("Test sent to ")) + shownPrinterName(printer.name));
    else AppToast::error(this, t(QStringLiteral("Test did not print. Check the printer is on, then connect it again.")));
}

void DesktopPrinterDesk::editItemGroups(const ConfiguredPrinter& printer) {
    // An unset callback gives an empty list; the printer's own categories are handed to
    // itemGroupChoices() alongside it.
    const QStringList products = m_services.productCategories ? m_services.productCategories() : QStringList();
    auto* dialog =
        new ItemGroupsDialog(shownPrinterName(printer.name), itemGroupChoices(products, printer.categories), printer.categories, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The printer is captured by value because the card that opened the dialog can be redrawn
    // meanwhile. Only an accepted dialog saves; cancelling changes nothing.
    connect(dialog, &QDialog::accepted, this, [this, dialog, printer] { save(printer.copyWith(dialog->chosen(), std::nullopt)); });
    dialog->open();
}

void DesktopPrinterDesk::save(const ConfiguredPrinter& printer) {
    // The new list is built on what the store holds now, not on m_saved. The reload that follows
    // also matters for the next edit: handlers on a card keep a copy of its printer, so after a
    // change from 58mm to 80mm an old card's Item groups button would write 58mm back.
    m_services.store.saveProfiles(registryWith(m_services.store.loadProfiles(), printer));
    reload();
}

void DesktopPrinterDesk::remove(const QString& id) {
    m_services.store.removeProfile(id);
    reload();
}

// Draws both changing parts from scratch out of the lists already held, and starts no device
// search, which makes it cheap enough to run on each keystroke.
void DesktopPrinterDesk::rebuild() {
    clearLayout(m_routes);
    QWidget* routeCard = m_routes->parentWidget();
    const bool kitchens = m_services.kitchenTickets && m_services.kitchenTickets();
    for (const PrinterRouteLine& line : printerRouteLines(m_saved, kitchens)) {
        auto* row = new QWidget(routeCard);
        auto* cells = new QHBoxLayout(row);
        cells->setContentsMargins(0, 4, 0, 4);
        cells->addWidget(text(t(line.label), "color: #4B5563; border: none;", row), 0);
        cells->addStretch(1);
        QLabel* value = text(line.value, "font-weight: 700; color: #1F2937; border: none;", row,
                             QStringLiteral("printer_route_") + line.label);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cells->addWidget(value, 2);
        m_routes->addWidget(row);
    }

    clearLayout(m_lists);
    QWidget* parent = m_search->parentWidget();
    const QString query = m_search->text();
    // Gathers matches over the Bluetooth, queue, serial and saved lists. It decides at the end
    // whether a search found nothing at all, so a new section has to add its matches too.
    bool anyMatch = false;

    QList<WindowsBtDevice> devices;
    for (const WindowsBtDevice& device : m_bluetooth)
        if (matchesPrinterQuery(query, device.name, device.address)) devices << device;
    anyMatch = anyMatch || !devices.isEmpty();
    // With no search text the section shows once a search has come back, even when empty, so that
    // its heading can say so. With text that matches none of its devices the whole section
    // disappears. The heading goes by the unfiltered list, so a filter never makes it say that
    // nothing was found.
    if (m_searched && (clearedSearch(query) || !devices.isEmpty())) {
        m_lists->addWidget(heading(m_bluetooth.isEmpty() ? t(QStringLiteral("No Bluetooth printer found"))
                                                         : t(QStringLiteral("Bluetooth printers")),
                                   parent, QStringLiteral("printer_bluetooth_heading")));
        for (const WindowsBtDevice& device : devices) {
            QPushButton* act = button(device.com.isEmpty() ? t(QStringLiteral("Pair")) : t(QStringLiteral("Connect")),
                                      QStringLiteral("printer_connect_") + device.address, parent);
            act->setEnabled(!m_busy);
            // Captured by value: the loop's copy is gone by the time of the click, and m_bluetooth
            // may have been replaced.
            connect(act, &QPushButton::clicked, this, [this, device] { connectBluetooth(device); });
            m_lists->addWidget(deviceCard(QStringLiteral("bluetoothCard"), device.name,
                                          device.com.isEmpty() ? device.address
                                                               : device.address + QStringLiteral(" · ") + device.com,
                                          {act}, parent));
        }
    }

    QList<WindowsInstalledPrinter> queues;
    for (const WindowsInstalledPrinter& queue : m_queues)
        if (matchesPrinterQuery(query, queue.name)) queues << queue;
    QList<SerialDevice> serial;
    for (const SerialDevice& device : m_serial)
        if (matchesPrinterQuery(query, device.description, device.path)) serial << device;
    anyMatch = anyMatch || !queues.isEmpty() || !serial.isEmpty();
    if (m_queuesListed && (clearedSearch(query) || !queues.isEmpty())) {
        m_lists->addWidget(heading(m_queues.isEmpty() ? t(QStringLiteral("No installed printers found"))
                                                      : t(QStringLiteral("Printers on this computer")),
                                   parent, QStringLiteral("printer_queues_heading")));
        for (const WindowsInstalledPrinter& queue : queues) {
            QPushButton* use = button(t(QStringLiteral("Use")), QStringLiteral("printer_use_") + queue.name, parent);
            use->setEnabled(!m_busy);
            connect(use, &QPushButton::clicked, this, [this, name = queue.name] { useQueue(name); });
            // Not responding is tested first, so a default queue that is unavailable is not shown
            // as ready.
            const QString status = !queue.isAvailable ? t(QStringLiteral("Not responding"))
                                   : queue.isDefault  ? t(QStringLiteral("Ready · default queue"))
                                                      : t(QStringLiteral("Ready"));
            m_lists->addWidget(deviceCard(QStringLiteral("queueCard"), queue.name,
                                          t(QStringLiteral("CUPS print queue · ")) + status, {use}, parent));
        }
    }
    // Unlike the queues, serial ports get no "none found" heading; without a matching port the
    // section is left out.
    if (m_queuesListed && !serial.isEmpty()) {
        m_lists->addWidget(heading(t(QStringLiteral("Serial ports on this computer")), parent,
                                   QStringLiteral("printer_serial_heading")));
        for (const SerialDevice& device : serial) {
            QPushButton* use = button(t(QStringLiteral("Use")), QStringLiteral("printer_use_serial_") + device.path, parent);
            connect(use, &QPushButton::clicked, this, [this, device] { useSerialDevice(device); });
            m_lists->addWidget(deviceCard(QStringLiteral("serialCard"),
                                          device.description.isEmpty() ? device.path : device.description,
                                          t(QStringLiteral("Serial port · ")) + device.path, {use}, parent));
        }
    }

    m_lists->addWidget(heading(t(QStringLiteral("Saved printers")), parent));
    // Shown for an empty store when nothing is being searched. While there is search text, the
    // no-match line further down speaks instead.
    if (m_saved.isEmpty() && clearedSearch(query))
        m_lists->addWidget(text(t(QStringLiteral("No printer saved yet.")), "color: #4B5563;", parent,
                                QStringLiteral("printer_none_saved")));
    for (const ConfiguredPrinter& printer : m_saved) {
        // The query is held against the stored destination as well as the name, so typing part of
        // a port or queue name finds the printer too.
        if (!matchesPrinterQuery(query, printer.name, printer.mac)) continue;
        anyMatch = true;
        m_lists->addWidget(savedCard(printer, parent));
    }
    if (!clearedSearch(query) && !anyMatch)
        m_lists->addWidget(text(t(QStringLiteral("No printer matches that name or MAC")), "color: #4B5563;", parent,
                                QStringLiteral("printer_no_match")));
}

QWidget* DesktopPrinterDesk::savedCard(const ConfiguredPrinter& printer, QWidget* parent) {
    const QString id = safeName(printer.id);
    QFrame* frame = card(parent, QStringLiteral("saved_printer_") + id);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(14, 10, 14, 12);
    column->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->addWidget(text(shownPrinterName(printer.name), "font-weight: 700; color: #1F2937; border: none;", frame), 1);
    // The status stays untranslated until it is shown, because the colour is chosen by comparing
    // it with "Ready". queuesListed goes along with the queues since an empty list alone does not
    // tell whether they were ever listed.
    const QString status =
        savedPrinterStatus(printer, {.queuesListed = m_queuesListed,
                                     .queues = m_queues,
                                     .webSerialMode = m_services.webSerialMode && m_services.webSerialMode()});
    // Green text on white, dark enough to read.
    top->addWidget(text(t(status),
                        status == QLatin1String("Ready") ? "color: #15803D; font-weight: 700; border: none;"
                                                         : "color: #4B5563; font-weight: 700; border: none;",
                        frame, QStringLiteral("printer_status_") + id));
    column->addLayout(top);

    QString line = t(printerRoleLabel(printer.role)) + QStringLiteral(" · ") + t(printerLinkLabel(printer.link));
    if (!printer.mac.isEmpty()) line += QStringLiteral(" · ") + printer.mac;
    column->addWidget(text(line, "color: #4B5563; font-size: 12px; border: none;", frame,
                           QStringLiteral("printer_line_") + id));
    // Item groups belong to the kot and bar roles: this flag controls both the line of categories
    // and the button that edits them.
    const bool ticketPrinter = printer.role == PrinterRole::kot || printer.role == PrinterRole::bar;
    if (ticketPrinter && !printer.categories.isEmpty())
        column->addWidget(text(printer.categories.join(QStringLiteral(", ")),
                               "color: #374151; font-size: 12px; border: none;", frame,
                               QStringLiteral("printer_categories_") + id));
    if (printer.link == QLatin1String("btcom")) column->addWidget(portChooser(printer, frame));

    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    auto* paper = new SegmentedChoice({QStringLiteral("58mm"), QStringLiteral("80mm")},
                                      QStringLiteral("printer_paper_") + id, frame);
    // Index 1 stands for "mm80"; any other stored value shows as 58mm, index 0.
    paper->setCurrent(printer.paper == QLatin1String("mm80") ? 1 : 0);
    // was is read after setCurrent(), so it holds the shown size. Tapping that size again saves
    // nothing; on an 80mm printer, index 0 differs from 1 and "mm58" is saved, after which the
    // card is rebuilt with a fresh was.
    paper->setOnChosen([this, printer, was = paper->current()](int index) {
        if (index == was) return;
        save(printer.copyWith(std::nullopt, index == 1 ? QStringLiteral("mm80") : QStringLiteral("mm58")));
    });
    controls->addWidget(paper);
    controls->addStretch(1);
    QPushButton* test = button(t(QStringLiteral("Test print")), QStringLiteral("printer_test_") + id, frame);
    test->setEnabled(!m_busy);
    connect(test, &QPushButton::clicked, this, [this, printer] { testPrint(printer); });
    controls->addWidget(test);
    if (ticketPrinter) {
        QPushButton* groups = button(t(QStringLiteral("Item groups")), QStringLiteral("printer_groups_") + id, frame);
        connect(groups, &QPushButton::clicked, this, [this, printer] { editItemGroups(printer); });
        controls->addWidget(groups);
    }
    QPushButton* remove = button(t(QStringLiteral("Remove")), QStringLiteral("printer_remove_") + id, frame);
    // Keeps the real id, not the name-safe one, as the store looks profiles up by it. The local
    // button hides the method of the same name, hence this->.
    connect(remove, &QPushButton::clicked, this, [this, printerId = printer.id] { this->remove(printerId); });
    controls->addWidget(remove);
    column->addLayout(controls);
    return frame;
}

// Which device the printer's port name stands for on this computer: the serial devices found,
// and the one it stands for now even when that is not plugged in.
QWidget* DesktopPrinterDesk::portChooser(const ConfiguredPrinter& printer, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* cells = new QHBoxLayout(row);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->addWidget(text(t(QStringLiteral("{mac} is"), {{QStringLiteral("mac"), printer.mac}}), "color: #374151; font-size: 12px; border: none;", row));
    auto* devices = new QComboBox(row);
    devices->setObjectName(QStringLiteral("printer_port_") + safeName(printer.id));
    const std::optional<QString> current = m_services.outlets.deviceForPort(printer.mac);
    // The prompt carries an empty path, which the handler below ignores, so picking it assigns
    // nothing.
    if (!current) devices->addItem(t(QStringLiteral("Choose the serial device")), QString());
    QStringList paths;
    for (const SerialDevice& device : m_serial) paths << device.path;
    // Keeps an unplugged device selectable: if the port stands for /dev/ttyUSB0 and only
    // /dev/ttyUSB1 was found, the list reads ttyUSB0, ttyUSB1 with the first selected. It also
    // guarantees that findData() below finds the current path.
    if (current && !paths.contains(*current)) paths.prepend(*current);
    for (const QString& path : paths) devices->addItem(path, path);
    if (current) devices->setCurrentIndex(devices->findData(*current));
    // activated fires on a user's choice and not on setCurrentIndex(), so filling the box does not
    // assign a port.
    connect(devices, &QComboBox::activated, this, [this, devices, port = printer.mac](int index) {
        const QString path = devices->itemData(index).toString();
        if (path.isEmpty()) return;
        // This changes which device the port name stands for, not the saved profile, so there is
        // no call to save().
        m_services.outlets.assignPort(port, path);
        AppToast::success(this, port + t(QStringLiteral(" now prints on ")) + path);
    });
    cells->addWidget(devices, 1);
    return row;
}

}  // namespace morvane

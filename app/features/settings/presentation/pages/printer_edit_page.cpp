/*
 * Builds the form that adds a printer or edits a saved one, for the counter or for kitchen
 * tickets. The constructor lays out the fields once; rebuild() then refills the device list when
 * the search text or the bloc's state changes. The page keeps its own copy of the chosen address
 * and categories, so nothing is stored while the user edits. Saving puts these together into a
 * printer and hands it to the close callback, while going back hands over nothing.
 */
#include "features/settings/presentation/pages/printer_edit_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "core/widgets/app_select_chip.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/primary_button.h"
#include "features/settings/presentation/bloc/printer_bloc.h"
#include "features/settings/presentation/bloc/printer_bloc_service.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "features/settings/presentation/widgets/shown_printer_name.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

QLabel* label(const QString& words, QWidget* parent) {
    auto* l = new QLabel(words, parent);
    l->setStyleSheet(QStringLiteral("font-weight: 700; color: #1F2937;"));
    return l;
}

// Takes the addresses from the connection history and then from the saved profiles. Repeats and
// blanks are not removed, so the list serves for looking an address up and not for counting.
QStringList rememberedAddresses(PrinterBlocService& service) {
    QStringList macs;
    for (const PrinterConnectionRecord& record : service.connectionHistory()) macs << record.mac;
    for (const ConfiguredPrinter& printer : service.printerProfiles()) macs << printer.mac;
    return macs;
}

}  // namespace

// The bloc is kept by reference and must outlive the page. `categories` is not kept: it is called
// once, here, and for a kitchen printer alone, so a category added later does not reach an open
// page.
PrinterEditPage::PrinterEditPage(PrinterEditArgs args, PrinterBloc& bloc, std::function<QStringList()> categories,
                                 std::function<void(std::optional<ConfiguredPrinter>)> close, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_bloc(bloc), m_close(std::move(close)) {
    setObjectName(QStringLiteral("printerEditPage"));
    const bool counter = m_args.role == PrinterRole::counter;
    const QString title = m_args.existing ? QStringLiteral("Edit printer")
                          : counter       ? QStringLiteral("Set counter printer")
                                          : QStringLiteral("Add KOT printer");
    const SettingsPageFrame frame = settingsPageFrame(*this, title, [this] {
        if (m_close) m_close(std::nullopt);
    }, 8);
    QWidget* body = frame.column->parentWidget();
    if (m_args.existing) {
        m_selectedMac = m_args.existing->mac;
        m_categories = m_args.existing->categories;
    }

    frame.column->addWidget(label(t(QStringLiteral("Printer name")), body));
    m_name = new QLineEdit(body);
    m_name->setObjectName(QStringLiteral("printer_edit_name"));
    m_name->setPlaceholderText(t(QStringLiteral("e.g. Counter / Kitchen")));
    m_name->setText(m_args.existing ? shownPrinterName(m_args.existing->name)
                    : counter       ? t(QStringLiteral("Counter Printer"))
                                    : t(QStringLiteral("Kitchen Printer")));
    frame.column->addWidget(m_name);

    frame.column->addWidget(label(t(QStringLiteral("Printer")), body));
    m_deviceQuery = settingsSearchField(QStringLiteral("printer_edit_device_search"),
                                        t(QStringLiteral("Search paired devices by name or MAC")), body);
    // rebuild() uses the device list, the hint and the save button, which are made further down,
    // so nothing may change the search text before they exist.
    connect(m_deviceQuery, &QLineEdit::textChanged, this, [this] { rebuild(); });
    frame.column->addWidget(m_deviceQuery);

    m_devices = new QComboBox(body);
    m_devices->setObjectName(QStringLiteral("printer_edit_devices"));
    // `activated` is sent for a user's choice and not when rebuild() sets the index, so refilling
    // the list does not change the chosen address.
    connect(m_devices, &QComboBox::activated, this, [this](int index) {
        m_selectedMac = m_devices->itemData(index).toString();
    });
    frame.column->addWidget(m_devices);
    m_noDevice = new QLabel(
        t(QStringLiteral("No printer found. Plug in a USB printer, or pair a Bluetooth printer, then refresh.")), body);
    m_noDevice->setObjectName(QStringLiteral("printer_edit_no_device"));
    m_noDevice->setWordWrap(true);
    m_noDevice->setStyleSheet(QStringLiteral("color: #4B5563;"));
    frame.column->addWidget(m_noDevice);

    if (m_args.role == PrinterRole::kot) {
        frame.column->addSpacing(6);
        frame.column->addWidget(label(t(QStringLiteral("Assigned categories")), body));
        auto* hint = new QLabel(t(QStringLiteral("Products in these categories print on this KOT printer")), body);
        hint->setStyleSheet(QStringLiteral("color: #4B5563; font-size: 12px;"));
        frame.column->addWidget(hint);
        auto* chips = new QWidget(body);
        auto* flow = new FlowLayout(chips, 8);
        for (const QString& category : categories ? categories() : QStringList()) {
            // Reads the list afresh at each call and ignores case, so a saved "kitchen" marks the
            // chip "Kitchen".
            const auto taken = [this, category] {
                return m_categories.contains(category, Qt::CaseInsensitive);
            };
            auto* chip = new AppSelectChip(category, taken(), [] {}, std::nullopt, chips);
            chip->setObjectName(QStringLiteral("printer_edit_category_") + category);
            connect(chip, &QAbstractButton::clicked, this, [this, chip, category, taken] {
                // Taking a category off removes each spelling of it: with "kitchen" and "Kitchen"
                // saved, one click drops both. Otherwise taken() would stay true and the chip
                // could not be cleared.
                if (taken()) m_categories.removeIf([&](const QString& c) { return c.compare(category, Qt::CaseInsensitive) == 0; });
                else m_categories.append(category);
                chip->setSelected(taken());
            });
            flow->addWidget(chip);
        }
        frame.column->addWidget(chips);
    }
    frame.column->addStretch(1);

    m_save = new PrimaryButton(t(QStringLiteral("Save printer")), [this] { save(); });
    m_save->setObjectName(QStringLiteral("printer_edit_save"));
    m_save->layout()->setContentsMargins(16, 10, 16, 14);
    frame.page->addWidget(centredColumn(m_save, kSettingsPageWidth));

    connect(&m_bloc, &PrinterBloc::stateChanged, this, [this] { rebuild(); });
    // The first fill has to come after the save button is made, since rebuild() sets its action.
    rebuild();
    // After the first frame: a new printer takes the first device found.
    QTimer::singleShot(0, this, [this] {
        // Runs once, from the event loop. A device already chosen, or the edited printer's
        // address, is kept; first() needs the check that the list is not empty.
        if (m_selectedMac.isEmpty() && !m_bloc.state().devices.isEmpty()) {
            m_selectedMac = m_bloc.state().devices.first().address;
            rebuild();
        }
    });
}

void PrinterEditPage::rebuild() {
    m_shown = filteredPrinterDevices(m_bloc.state().devices,
                                     {.selectedMac = m_selectedMac,
                                      .existingMac = m_args.existing ? m_args.existing->mac : QString(),
                                      .query = m_deviceQuery->text(),
                                      .remembered = rememberedAddresses(m_bloc.service())});
    const QSignalBlocker quiet(m_devices);
    m_devices->clear();
    for (const PrinterDevice& device : m_shown)
        m_devices->addItem(device.name + QStringLiteral(" (") + device.connectionLabel() + QStringLiteral(")"),
                           device.address);
    // The edited printer's own device, when it was not found this time, stays its choice.
    bool ownMissing = false;
    // findData gives -1 when the address is not among the rows just added. The row inserted then
    // carries the saved address as its data, so it can be chosen like a found one.
    if (m_args.existing && !m_args.existing->mac.isEmpty() && m_devices->findData(m_args.existing->mac) < 0) {
        m_devices->insertItem(0, shownPrinterName(m_args.existing->name) + QStringLiteral(" (") + m_args.existing->device().connectionLabel() +
                                     QStringLiteral(") · saved"),
                              m_args.existing->mac);
        ownMissing = true;
    }
    const int chosen = m_devices->findData(m_selectedMac);
    m_devices->setCurrentIndex(chosen >= 0 ? chosen : 0);
    // m_shown does not hold the inserted row, so that row is counted separately. With nothing to
    // choose, the hint takes the list's place and the save button gets an empty function.
    const bool any = !m_shown.isEmpty() || ownMissing;
    m_devices->setVisible(any);
    m_noDevice->setVisible(!any);
    m_save->setOnPressed(any ? std::function<void()>([this] { save(); }) : std::function<void()>());
}

void PrinterEditPage::save() {
    const std::optional<ConfiguredPrinter> printer =
        editedPrinter(m_args, m_name->text(), m_selectedMac, m_categories, m_bloc.state().devices);
    // When editedPrinter gives no printer the page stays open as it was. The callback comes last
    // because it may take the page away, and no member is touched after it.
    if (printer && m_close) m_close(printer);
}

}  // namespace morvane

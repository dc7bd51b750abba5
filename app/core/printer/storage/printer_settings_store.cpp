// The printer registry in the box "settings".
#include "core/printer/storage/printer_settings_store.h"

#include <QUuid>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/utils/clock.h"
#include "core/utils/json_text.h"

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;
using stowbox::Value;

// Readers fetch text through readText, which turns a failed read, a missing key or a non-text
// value into the empty text. The calls that change a printer load the whole list, change their
// copy and pass it to saveProfiles, which writes the list and then the legacy keys. Those keys
// feed loadProfiles again when no usable entry is left, so removing a counter printer takes an
// extra step.
constexpr const char* kProfilesKey = "printer_profiles_v1";
constexpr const char* kLegacyMacKey = "printer_mac";
constexpr const char* kLegacyNameKey = "printer_name";
constexpr const char* kPaperKey = "printer_paper_size";
constexpr const char* kHistoryKey = "bt_connection_history_v1";
constexpr const char* kFontKey = "bill_print_font";
constexpr const char* kToneKey = "bill_print_tone";
constexpr qsizetype kHistoryLimit = 12;

bool isUsbAddress(const QString& address) {
    return address.toLower().startsWith(QLatin1String("usb:"));
}

QString nameOrPrinter(const QString& name) {
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Printer") : trimmed;
}

// Shared by saveProfiles and getCounterPrinter, so the printer mirrored into the legacy keys is
// the one getCounterPrinter picks from the same list.
bool isUsableCounter(const ConfiguredPrinter& printer) {
    return printer.role == PrinterRole::counter && printer.enabled && !printer.mac.isEmpty();
}

}  // namespace

PrinterSettingsStore::PrinterSettingsStore(stowbox::Box<Value> settings, const Clock& clock)
    : m_settings(std::move(settings)), m_clock(clock) {}

// Catches whatever the box throws, which is what lets the readers promise not to fail; callers
// cannot tell a failed read from a missing key.
std::optional<Value> PrinterSettingsStore::readSetting(const char* key) const {
    try {
        return m_settings.get(key);
    } catch (...) {
        return std::nullopt;
    }
}

QString PrinterSettingsStore::readText(const char* key) const {
    const std::optional<Value> value = readSetting(key);
    const std::string* text = value ? value->tryAs<std::string>() : nullptr;
    return text ? QString::fromStdString(*text) : QString();
}

// Sorts each array element one of three ways: refused by fromJson goes to `unread`, readable with
// id and address goes to `usable`, and readable but without one of them goes to neither, so the
// next save leaves it out. For example {"id":"c","mac":""} is dropped, while
// {"id":"x","name":42,"mac":"BB"} is held as `unread`.
PrinterSettingsStore::StoredProfiles PrinterSettingsStore::readStoredProfiles() const {
    StoredProfiles stored;
    const QString text = readText(kProfilesKey);
    if (text.isEmpty()) return stored;
    const std::optional<Json> json = readJsonText(text);
    if (!json || !json->is_array()) return stored;
    for (const Json& element : *json) {
        const std::optional<ConfiguredPrinter> printer = ConfiguredPrinter::fromJson(element);
        if (!printer) {
            stored.unread.push_back(element);
        } else if (!printer->id.isEmpty() && !printer->mac.isEmpty()) {
            stored.usable.append(*printer);
        }
    }
    return stored;
}

QList<ConfiguredPrinter> PrinterSettingsStore::loadProfiles() const {
    QList<ConfiguredPrinter> printers = readStoredProfiles().usable;
    // The legacy printer steps in whenever no usable entry is left, even when the stored list is
    // "[]", so emptying the list does not by itself remove the counter printer.
    if (!printers.isEmpty()) return printers;
    if (std::optional<ConfiguredPrinter> legacy = legacyCounter()) return {*legacy};
    return {};
}

// Takes the complete new list, not a change to it: a usable entry left out of `printers` is gone
// afterwards. The unread entries are fetched from the box before the put overwrites them, and go
// behind the given ones: stored c1, x (unread), k1 saved with a new b1 becomes c1, k1, b1, x.
void PrinterSettingsStore::saveProfiles(const QList<ConfiguredPrinter>& printers) {
    Json list = Json::array();
    for (const ConfiguredPrinter& printer : printers) list.push_back(printer.toJson());
    // Entries this version cannot read go back as they were: the user never saw them, so no
    // change made here can have meant to remove them.
    for (Json& unread : readStoredProfiles().unread) list.push_back(std::move(unread));
    m_settings.put(kProfilesKey, Value(writeJsonText(list).toStdString()));

    const auto counter = std::find_if(printers.begin(), printers.end(), isUsableCounter);
    // Without a usable counter printer the legacy keys keep their old values; a caller that means
    // to remove the counter printer has to call deleteLegacyKeys itself.
    if (counter == printers.end()) return;
    m_settings.put(kLegacyMacKey, Value(counter->mac.toStdString()));
    m_settings.put(kLegacyNameKey, Value(counter->name.toStdString()));
}

std::optional<ConfiguredPrinter> PrinterSettingsStore::getCounterPrinter() const {
    const QList<ConfiguredPrinter> printers = loadProfiles();
    const auto counter = std::find_if(printers.begin(), printers.end(), isUsableCounter);
    if (counter != printers.end()) return *counter;
    // loadProfiles has already tried the legacy keys if it found no usable entry, so this matters
    // when the list holds printers but no usable counter, such as a kitchen printer alone.
    return legacyCounter();
}

std::optional<ConfiguredPrinter> PrinterSettingsStore::getLabelPrinter() const {
    for (const ConfiguredPrinter& printer : loadProfiles())
        if (printer.role == PrinterRole::label && printer.enabled && !printer.mac.isEmpty()) return printer;
    return getCounterPrinter();
}

std::optional<PrinterDevice> PrinterSettingsStore::getSavedPrinter() const {
    const std::optional<ConfiguredPrinter> counter = getCounterPrinter();
    if (!counter) return std::nullopt;
    return counter->device();
}

void PrinterSettingsStore::savePrinter(const PrinterDevice& device) {
    QList<ConfiguredPrinter> printers = loadProfiles();
    // Looks for a counter printer whether or not it is enabled. With only legacy keys stored,
    // loadProfiles supplies that printer, so it is found here and enters the saved list with the
    // id "counter-legacy".
    const auto found = std::find_if(printers.begin(), printers.end(),
                                    [](const ConfiguredPrinter& p) { return p.role == PrinterRole::counter; });

    ConfiguredPrinter counter;
    if (found != printers.end()) {
        counter = *found;
    } else {
        counter.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        counter.link = QStringLiteral("bluetooth");
    }
    counter.name = device.name;
    counter.mac = device.address;
    counter.role = PrinterRole::counter;
    // The address changes the link only where the two would clash: "USB:001" sets "usb", a later
    // "AA:BB" turns "usb" back into "bluetooth", and "COM5" on a printer linked by "btcom" leaves
    // "btcom" alone.
    if (isUsbAddress(device.address)) {
        counter.link = QStringLiteral("usb");
    } else if (counter.link == QLatin1String("usb") || counter.link.isEmpty()) {
        counter.link = QStringLiteral("bluetooth");
    }

    if (found != printers.end()) {
        *found = counter;
    } else {
        printers.prepend(counter);
    }
    saveProfiles(printers);
}

// saveProfiles does not touch the legacy keys once no counter printer is left, so they are deleted
// here; otherwise loadProfiles or getCounterPrinter would bring the cleared printer back from
// them.
void PrinterSettingsStore::clearPrinter() {
    QList<ConfiguredPrinter> printers = loadProfiles();
    printers.removeIf([](const ConfiguredPrinter& p) { return p.role == PrinterRole::counter; });
    saveProfiles(printers);
    deleteLegacyKeys();
}

void PrinterSettingsStore::removeProfile(const QString& id) {
    QList<ConfiguredPrinter> printers = loadProfiles();
    printers.removeIf([&id](const ConfiguredPrinter& p) { return p.id == id; });
    saveProfiles(printers);
    const bool counterLeft = std::any_of(printers.begin(), printers.end(), [](const ConfiguredPrinter& p) {
        return p.role == PrinterRole::counter && !p.mac.isEmpty();
    });
    if (!counterLeft) deleteLegacyKeys();
}

// A known id keeps its place in the list, and the other counter printers stay; only a counter
// printer with a new id clears them out and goes to the head. With k1, c1, c2 stored, adding
// counter c3 gives c3, k1.
void PrinterSettingsStore::upsertProfile(const ConfiguredPrinter& printer) {
    QList<ConfiguredPrinter> printers = loadProfiles();
    const auto same = std::find_if(printers.begin(), printers.end(),
                                   [&printer](const ConfiguredPrinter& p) { return p.id == printer.id; });
    if (same != printers.end()) {
        *same = printer;
    } else if (printer.role == PrinterRole::counter) {
        printers.removeIf([](const ConfiguredPrinter& p) { return p.role == PrinterRole::counter; });
        printers.prepend(printer);
    } else {
        printers.append(printer);
    }
    saveProfiles(printers);
}

std::optional<ConfiguredPrinter> PrinterSettingsStore::findById(const QString& id) const {
    for (const ConfiguredPrinter& printer : loadProfiles())
        if (printer.id == id) return printer;
    return std::nullopt;
}

QList<ConfiguredPrinter> PrinterSettingsStore::getKotPrinters() const {
    QList<ConfiguredPrinter> printers = loadProfiles();
    printers.removeIf([](const ConfiguredPrinter& p) {
        return p.role != PrinterRole::kot || !p.enabled || p.mac.isEmpty();
    });
    return printers;
}

std::optional<ConfiguredPrinter> PrinterSettingsStore::defaultKotPrinter() const {
    const QList<ConfiguredPrinter> kitchen = getKotPrinters();
    if (!kitchen.isEmpty()) return kitchen.first();
    return getCounterPrinter();
}

// Unlike defaultKotPrinter, gives none when no printer takes the category, rather than the counter
// printer. Stored order settles it when two printers take the same one.
std::optional<ConfiguredPrinter> PrinterSettingsStore::kotPrinterForCategory(const QString& category) const {
    const QString wanted = category.trimmed().toLower();
    if (wanted.isEmpty()) return std::nullopt;
    for (const ConfiguredPrinter& printer : loadProfiles()) {
        if (!printer.enabled || printer.mac.isEmpty()) continue;
        if (printer.role != PrinterRole::kot && printer.role != PrinterRole::bar) continue;
        for (const QString& taken : printer.categories)
            if (taken.trimmed().toLower() == wanted) return printer;
    }
    return std::nullopt;
}

PrinterPaperSize PrinterSettingsStore::getPaperSize() const {
    return paperSizeFromStorage(readText(kPaperKey));
}

void PrinterSettingsStore::savePaperSize(PrinterPaperSize paper) {
    m_settings.put(kPaperKey, Value(paperSizeName(paper).toStdString()));
}

BillPrintFont PrinterSettingsStore::billFont() const {
    return billPrintFontFromName(readText(kFontKey));
}

void PrinterSettingsStore::saveBillFont(BillPrintFont font) {
    m_settings.put(kFontKey, Value(billPrintFontName(font).toStdString()));
}

BillPrintDarkness PrinterSettingsStore::billDarkness() const {
    return billPrintDarknessFromName(readText(kToneKey));
}

void PrinterSettingsStore::saveBillDarkness(BillPrintDarkness darkness) {
    m_settings.put(kToneKey, Value(billPrintDarknessName(darkness).toStdString()));
}

void PrinterSettingsStore::rememberConnection(const PrinterDevice& device) {
    const QString address = device.address.trimmed();
    if (address.isEmpty() || isUsbAddress(device.address)) return;
    QList<PrinterConnectionRecord> history = readHistory();
    // Dropping the old record before adding the new one keeps the address unique and lets the
    // latest spelling and name win: " AA:5 " replaces "aa:5" and is stored as "AA:5".
    history.removeIf([&address](const PrinterConnectionRecord& r) {
        return r.mac.compare(address, Qt::CaseInsensitive) == 0;
    });
    history.prepend({address, nameOrPrinter(device.name), m_clock.nowMs()});
    if (history.size() > kHistoryLimit) history.resize(kHistoryLimit);

    Json list = Json::array();
    for (const PrinterConnectionRecord& record : history) list.push_back(record.toJson());
    m_settings.put(kHistoryKey, Value(writeJsonText(list).toStdString()));
}

// The added printer is only in the returned list, not in the box, so a full history of 12 can come
// back as 13 records.
QList<PrinterConnectionRecord> PrinterSettingsStore::connectionHistory(
    const std::optional<PrinterDevice>& saved) const {
    QList<PrinterConnectionRecord> history = readHistory();
    if (saved && !saved->address.trimmed().isEmpty() && !isUsbAddress(saved->address)) {
        const QString address = saved->address.trimmed();
        const bool known = std::any_of(history.begin(), history.end(), [&address](const PrinterConnectionRecord& r) {
            return r.mac.trimmed().toLower() == address.toLower();
        });
        if (!known) history.append({address, nameOrPrinter(saved->name), 0});
    }
    std::stable_sort(history.begin(), history.end(),
                     [](const PrinterConnectionRecord& a, const PrinterConnectionRecord& b) { return a.atMs > b.atMs; });
    return history;
}

QList<PrinterConnectionRecord> PrinterSettingsStore::readHistory() const {
    const QString text = readText(kHistoryKey);
    if (text.trimmed().isEmpty()) return {};
    const std::optional<Json> json = readJsonText(text);
    if (!json || !json->is_array()) return {};
    QList<PrinterConnectionRecord> history;
    for (const Json& element : *json) {
        if (!element.is_object()) continue;
        const std::optional<PrinterConnectionRecord> record = PrinterConnectionRecord::fromJson(element);
        // One refused record empties the whole history, unlike the printer list, where only the
        // bad entry is set aside; the next rememberConnection then stores the new record alone.
        if (!record) return {};
        if (!record->mac.isEmpty()) history.append(*record);
    }
    return history;
}

std::optional<PrinterDevice> PrinterSettingsStore::legacyDevice() const {
    const QString mac = readText(kLegacyMacKey).trimmed();
    if (mac.isEmpty()) return std::nullopt;
    const QString name = readText(kLegacyNameKey).trimmed();
    return PrinterDevice{name.isEmpty() ? QStringLiteral("Counter Printer") : name, mac};
}

// Built afresh on each call and not written back. The fixed id gives removeProfile and
// upsertProfile something to match before any list has been saved; fields not set here keep the
// defaults of ConfiguredPrinter.
std::optional<ConfiguredPrinter> PrinterSettingsStore::legacyCounter() const {
    const std::optional<PrinterDevice> device = legacyDevice();
    if (!device) return std::nullopt;
    ConfiguredPrinter printer;
    printer.id = QStringLiteral("counter-legacy");
    printer.name = device->name;
    printer.mac = device->address;
    printer.role = PrinterRole::counter;
    return printer;
}

void PrinterSettingsStore::deleteLegacyKeys() {
    // The address goes first: legacyDevice gives nothing without it, so the legacy printer is gone
    // even if deleting the name fails.
    m_settings.deleteKey(kLegacyMacKey);
    m_settings.deleteKey(kLegacyNameKey);
}

}  // namespace morvane

// Found printers and the search over them.
#include "core/printer/models/printer_device.h"

#include <QRegularExpression>

#include <array>

namespace morvane {

namespace {

QString withoutSeparators(QString text) {
    static const QRegularExpression kSeparators(QStringLiteral("[:\\-\\s]"));
    return text.remove(kSeparators);
}

// Words in the names of Bluetooth devices that are not printers. "tv " keeps its blank so that
// names with "tv" inside a word still count as printers.
constexpr std::array<const char*, 29> kNonPrinterWords{
    "headphone", "headset", "earbud",    "earphone",   "airpod", "earpod",  "buds",     "tws",
    "watch",     "band",    "fitbit",    "speaker",    "soundbar", "jbl",   "bose",     "television",
    "tv ",       "mouse",   "keyboard",  "laptop",     "iphone", "galaxy",  "handsfree", "hands-free",
    "carkit",    "car kit", "android auto", "wh-",     "wf-"};

}  // namespace

bool PrinterDevice::isUsb() const {
    return address.toLower().startsWith(QLatin1String("usb:"));
}

QString PrinterDevice::connectionLabel() const {
    return isUsb() ? QStringLiteral("USB cable") : address;
}

QString PrinterDevice::toString() const {
    return name + QStringLiteral(" (") + address + QLatin1Char(')');
}

bool matchesPrinterQuery(const QString& query, const QString& deviceName, const QString& mac) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return true;
    if (deviceName.toLower().contains(q)) return true;
    if (mac.isEmpty()) return false;
    const QString lowerMac = mac.toLower();
    if (lowerMac.contains(q)) return true;
    const QString compact = withoutSeparators(q);
    return !compact.isEmpty() && withoutSeparators(lowerMac).contains(compact);
}

bool isLikelyNonPrinter(const QString& deviceName) {
    const QString name = deviceName.toLower();
    for (const char* word : kNonPrinterWords)
        if (name.contains(QLatin1String(word))) return true;
    return false;
}

}  // namespace morvane

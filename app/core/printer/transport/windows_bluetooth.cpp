/*
 * Runs shell scripts that list, search and pair Bluetooth devices, turns their text into port maps
 * and device lists, and sends bytes to a port by its name. The scripts print one record a line,
 * which records() splits and the two static parsers interpret. Searching and pairing both rest on
 * the port listing: the search script ends with it, and pairing polls it until the address shows
 * up. Device paths stay inside, as search and pair turn them into port names and write turns a
 * name back into its path.
 */
#include "core/printer/transport/windows_bluetooth.h"

#include <QRegularExpression>
#include <QStringList>

#include "core/printer/platform/command_runner.h"
#include "core/printer/platform/serial_port_names.h"
#include "core/printer/platform/serial_port_writer.h"
#include "core/utils/timer_awaits.h"

namespace morvane {

namespace {

// The ports the kernel has bound to Bluetooth addresses (rfcomm bind, or rfcomm.conf).
const QString kPortList = QStringLiteral(R"sh(
command -v rfcomm >/dev/null 2>&1 || exit 0
rfcomm -a 2>/dev/null | while read -r dev addr rest; do
  dev=${dev%:}
  case "$dev" in rfcomm[0-9]*) ;; *) continue ;; esac
  printf 'C|%s|/dev/%s\n' "$(printf '%s' "$addr" | tr -d ':' | tr 'a-f' 'A-F')" "$dev"
done
)sh");

// An inquiry of about five seconds, then every device BlueZ knows (40 at most) with its class.
const QString kSearch = QStringLiteral(R"sh(
if command -v bluetoothctl >/dev/null 2>&1; then
  bluetoothctl --timeout 5 scan on >/dev/null 2>&1
  bluetoothctl devices 2>/dev/null | head -n 40 | while read -r word addr name; do
    [ "$word" = Device ] || continue
    class=$(bluetoothctl info "$addr" 2>/dev/null | sed -n 's/^[[:space:]]*Class: 0x\([0-9a-fA-F]*\).*/\1/p' | head -n 1)
    printf 'D|%s|%s|%d\n' "$(printf '%s' "$name" | tr '|' ' ')" "$(printf '%s' "$addr" | tr -d ':' | tr 'a-f' 'A-F')" "$((16#${class:-0}))"
  done
fi
)sh") + kPortList;

// $1: the address with colons. Pairs and trusts it, then binds the first free RFCOMM port to its
// serial channel where this user may (root or CAP_NET_ADMIN); the pairing's own prompt is BlueZ's.
const QString kPair = QStringLiteral(R"sh(
command -v bluetoothctl >/dev/null 2>&1 || exit 0
bluetoothctl --timeout 20 pair "$1" >/dev/null 2>&1
bluetoothctl trust "$1" >/dev/null 2>&1
if command -v rfcomm >/dev/null 2>&1 && ! rfcomm -a 2>/dev/null | grep -qi "$1"; then
  n=0
  while [ -e "/dev/rfcomm$n" ] && [ $n -lt 32 ]; do n=$((n + 1)); done
  rfcomm bind "$n" "$1" 1 >/dev/null 2>&1
fi
)sh");

const QStringList kNoArguments;

// Shorter lines are dropped here, so callers may index fields 0 to 2 unchecked; the fourth field
// of a D record needs its own check. Empty fields are kept, so "D||0011223344AF|1664" still has
// its address at index 2.
QList<QStringList> records(const QString& output) {
    QList<QStringList> lines;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QStringList parts = line.trimmed().split(QLatin1Char('|'));
        if (parts.size() >= 3) lines.append(parts);
    }
    return lines;
}

}  // namespace

WindowsBluetooth::WindowsBluetooth(Dependencies dependencies) : m_deps(dependencies) {}

QMap<QString, QString> WindowsBluetooth::parsePorts(const QString& output) {
    QMap<QString, QString> ports;
    for (const QStringList& parts : records(output))
        if (parts[0] == QLatin1String("C")) ports[parts[1].toUpper()] = parts[2];
    return ports;
}

QList<WindowsBtDevice> WindowsBluetooth::parseSearch(const QString& output) {
    // The ports come from the whole text first, because the search script prints its C lines after
    // the D lines.
    const QMap<QString, QString> ports = parsePorts(output);
    QList<WindowsBtDevice> devices;
    for (const QStringList& parts : records(output)) {
        if (parts[0] != QLatin1String("D") || parts.size() < 4) continue;
        const QString name = parts[1].trimmed();
        const QString address = parts[2].toUpper();
        if (name.isEmpty() || address.size() != 12) continue;
        // Bits 8 to 12 hold the major class: 1664 >> 8 is 6 (imaging) and stays, 260 gives 1 and
        // 1044 gives 4, both dropped. Class 0 stays, so a device that reports none is still
        // offered.
        const int major = (parts[3].trimmed().toInt() >> 8) & 31;  // 0 when no number
        if (major == 1 || major == 2 || major == 4) continue;      // computer, phone, audio and video
        devices.append({.name = name, .address = address, .com = ports.value(address)});
    }
    return devices;
}

// The parameters are taken by value, so the coroutine owns them while it is suspended in the port
// write.
QCoro::Task<bool> WindowsBluetooth::write(QString portName, QByteArray bytes) {
    if (bytes.isEmpty()) co_return false;
    const std::optional<QString> device = m_deps.names.deviceFor(portName);
    if (!device) co_return false;
    co_return co_await m_deps.port.write(*device, bytes, kWriteTimeoutMs);
}

QCoro::Task<QMap<QString, QString>> WindowsBluetooth::boundPorts() {
    const QString prefix = QStringLiteral("morvane_bt_");
    const std::optional<QString> output = co_await runHelperScript(m_deps.commands, prefix, kPortList, kNoArguments, kPortListTimeoutMs);
    // A script run without a result reads as no ports, which pair() treats as "not bound yet".
    co_return parsePorts(output.value_or(QString()));
}

QCoro::Task<QList<WindowsBtDevice>> WindowsBluetooth::search() {
    const QString prefix = QStringLiteral("morvane_bt_");
    const std::optional<QString> output = co_await runHelperScript(m_deps.commands, prefix, kSearch, kNoArguments, kSearchTimeoutMs);
    QList<WindowsBtDevice> devices = parseSearch(output.value_or(QString()));
    // parseSearch leaves a device path in com, while callers expect a port name. The check keeps
    // an empty path from being given a name.
    for (WindowsBtDevice& device : devices)
        if (!device.com.isEmpty()) device.com = m_deps.names.nameFor(device.com);
    co_return devices;
}

QCoro::Task<std::optional<QString>> WindowsBluetooth::pair(QString address) {
    static const QRegularExpression kAddress(QStringLiteral("^[0-9A-F]{12}$"));
    const QString wanted = address.trimmed().toUpper();
    // Only twelve hex digits get through, so the script's argument consists of those and the
    // colons added below.
    if (!kAddress.match(wanted).hasMatch()) co_return std::nullopt;
    QStringList pairs;
    // "0011223344AA" becomes "00:11:22:33:44:AA", the form bluetoothctl and rfcomm take.
    for (int i = 0; i < 12; i += 2) pairs.append(wanted.mid(i, 2));
    const QString prefix = QStringLiteral("morvane_bt_");
    const QStringList arguments{pairs.join(QLatin1Char(':'))};
    // The script's result is ignored because the port listing decides: a device bound earlier
    // succeeds even if pairing it again does not.
    co_await runHelperScript(m_deps.commands, prefix, kPair, arguments, kPairTimeoutMs);
    for (int poll = 0; poll < 8; ++poll) {
        const QMap<QString, QString> ports = co_await boundPorts();
        if (const QString device = ports.value(wanted); !device.isEmpty()) co_return m_deps.names.nameFor(device);
        // No pause follows the eighth look, so the pauses add up to seven seconds at most, besides
        // the time the listings take.
        if (poll < 7) co_await pauseFor(m_deps.timers, 1'000);
    }
    co_return std::nullopt;
}

}  // namespace morvane

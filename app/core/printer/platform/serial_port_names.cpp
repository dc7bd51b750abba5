/*
 * Translates between COM names and device paths through one JSON object in the settings box. Every
 * lookup reads that object afresh and a change writes the whole of it back, so nothing is cached
 * between calls. Names given by callers pass through normalized first, which makes " com7 " and
 * "COM7" the same key. A value that is missing, unreadable or not an object counts as an empty
 * map.
 */
#include "core/printer/platform/serial_port_names.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include "core/sync/setting_reads.h"
#include "core/utils/json_text.h"

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kKey = "serial_port_names_v1";

}  // namespace

SerialPortNames::SerialPortNames(stowbox::Box<stowbox::Value> settings) : m_settings(std::move(settings)) {}

std::optional<QString> SerialPortNames::normalized(const QString& portName) {
    static const QRegularExpression kPort(QStringLiteral("^COM(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = kPort.match(portName.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    // The digits stay as written, so "COM07" and "COM7" are two different keys.
    return QStringLiteral("COM") + match.captured(1);
}

namespace {

Json storedMap(const stowbox::Box<stowbox::Value>& settings) {
    std::optional<stowbox::Value> value;
    try {
        value = settings.get(kKey);
    } catch (...) {
        return Json::object();
    }
    const std::optional<Json> json = readJsonText(settingText(value));
    return json && json->is_object() ? *json : Json::object();
}

}  // namespace

std::optional<QString> SerialPortNames::deviceFor(const QString& portName) const {
    const std::optional<QString> name = normalized(portName);
    if (!name) return std::nullopt;
    const Json map = storedMap(m_settings);
    const auto found = map.find(name->toStdString());
    // An entry that is not text counts as unassigned; get<std::string> would throw on it.
    if (found == map.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

QString SerialPortNames::nameFor(const QString& device) {
    const Json map = storedMap(m_settings);
    // When several names hold the same device, the first in the map's order wins.
    for (const auto& [name, path] : map.items())
        if (path.is_string() && QString::fromStdString(path.get<std::string>()) == device)
            return QString::fromStdString(name);
    // Fills gaps: with COM1 and COM3 taken, the new name is COM2. A key whose value is not text
    // still counts as taken.
    int number = 1;
    while (map.contains("COM" + std::to_string(number))) ++number;
    const QString name = QStringLiteral("COM%1").arg(number);
    assign(name, device);
    return name;
}

// Replaces the device a name had before, and leaves other names for the same device in place. A
// name that is not "COM" and digits is ignored without an error.
void SerialPortNames::assign(const QString& portName, const QString& device) {
    const std::optional<QString> name = normalized(portName);
    if (!name) return;
    Json map = storedMap(m_settings);
    map[name->toStdString()] = device.toStdString();
    m_settings.put(kKey, stowbox::Value(writeJsonText(map).toStdString()));
}

}  // namespace morvane

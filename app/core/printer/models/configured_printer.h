// One saved printer of the shop's printer registry.
#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

#include "core/printer/models/printer_device.h"
#include "core/printer/models/printer_role.h"

namespace morvane {

struct ConfiguredPrinter {
    QString id{};
    QString name = QStringLiteral("Printer");
    // What the address means depends on the link: a Bluetooth address ("bluetooth"), "usb:" and a
    // port ("usb"), a COM port of a paired printer ("btcom") or a Windows queue name ("windows").
    QString mac{};
    PrinterRole role = PrinterRole::kot;
    QStringList categories{};  // product categories a kitchen or bar printer takes
    bool enabled = true;
    QString link = QStringLiteral("bluetooth");  // other texts the settings screens store are kept
    QString paper{};                             // "mm58", "mm80", or empty for the stored paper size

    // The eight keys in field order.
    nlohmann::ordered_json toJson() const;
    // None when a value has the wrong JSON type (a number for a text, categories that are no list,
    // an enabled flag that is no boolean). Missing values take the defaults above; texts other
    // than the id and the name are trimmed, and blank categories are dropped.
    static std::optional<ConfiguredPrinter> fromJson(const nlohmann::ordered_json& json);

    ConfiguredPrinter copyWith(std::optional<QStringList> newCategories, std::optional<QString> newPaper) const;
    // The trimmed name ("Printer" when blank) and the trimmed address.
    PrinterDevice device() const;

    bool operator==(const ConfiguredPrinter&) const = default;
};

}  // namespace morvane

// One remembered Bluetooth connection of the printer settings' history.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace morvane {

struct PrinterConnectionRecord {
    QString mac{};
    QString name{};
    std::int64_t atMs = 0;  // epoch milliseconds of the connection; 0 for a printer never connected

    // {"mac", "name", "at_ms"} in this order.
    nlohmann::ordered_json toJson() const;
    // Any mac or name value as its text; at_ms truncated to an integer, 0 when missing. None when
    // at_ms is there but no number.
    static std::optional<PrinterConnectionRecord> fromJson(const nlohmann::ordered_json& json);

    bool operator==(const PrinterConnectionRecord&) const = default;
};

}  // namespace morvane

// Printer roles by name.
#include "core/printer/models/printer_role.h"

#include <array>

namespace morvane {

namespace {

// In the order of the enumeration.
constexpr std::array<const char*, 4> kNames{"counter", "kot", "bar", "label"};

}  // namespace

QString printerRoleName(PrinterRole role) {
    return QString::fromLatin1(kNames[static_cast<std::size_t>(role)]);
}

PrinterRole printerRoleFromName(const QString& name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == QLatin1String(kNames[i])) return static_cast<PrinterRole>(i);
    return PrinterRole::kot;
}

}  // namespace morvane

/*
 * Guesses the receipt printer from queue names in two passes, so a queue matching the first list
 * wins over one matching only the second, wherever they stand.
 */
#include "core/printer/transport/thermal_queue_names.h"

#include <array>

namespace morvane {

namespace {

constexpr std::array kFirstPass = {"pos58", "pos-58", "morvane 58"};
constexpr std::array kSecondPass = {"thermal", "xprinter", "pos-80", "pos80"};

template <std::size_t N>
std::optional<QString> firstNamed(const QList<WindowsInstalledPrinter>& queues, const std::array<const char*, N>& names) {
    // Within a pass the earliest queue wins, not the earliest name in the list.
    for (const WindowsInstalledPrinter& queue : queues) {
        const QString lower = queue.name.toLower();
        for (const char* name : names)
            if (lower.contains(QLatin1String(name))) return queue.name;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> pickThermalQueue(const QList<WindowsInstalledPrinter>& queues) {
    if (std::optional<QString> first = firstNamed(queues, kFirstPass)) return first;
    return firstNamed(queues, kSecondPass);
}

}  // namespace morvane

/*
 * Loads and saves the failure count and the refusal deadline as one JSON text in a settings box.
 * The reader takes back what the writer stores and falls back to the struct's defaults wherever it
 * cannot.
 */
#include "core/security/pin_lockout.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "core/data/stored_fields.h"
#include "core/sync/setting_reads.h"
#include "core/utils/json_text.h"

namespace morvane {

PinLockout readPinLockout(const stowbox::Box<stowbox::Value>& settings, const char* key) {
    const std::optional<nlohmann::ordered_json> json = readJsonText(settingText(settings.get(key)));
    if (!json || !json->is_object()) return {};
    PinLockout lockout;
    // Each field is checked on its own, so a missing or non-integer one keeps its 0: {"failures":
    // 3} reads as 3 failures and no lock.
    if (const auto failures = json->find("failures"); failures != json->end() && failures->is_number_integer())
        lockout.failures = failures->get<int>();
    if (const auto until = json->find("locked_until_ms"); until != json->end() && until->is_number_integer())
        lockout.lockedUntilMs = until->get<std::int64_t>();
    return lockout;
}

void writePinLockout(stowbox::Box<stowbox::Value>& settings, const char* key, const PinLockout& lockout) {
    if (lockout == PinLockout{}) {
        settings.deleteKey(key);
        return;
    }
    settings.put(key, storedText(writeJsonText({{"failures", lockout.failures},
                                                {"locked_until_ms", lockout.lockedUntilMs}})));
}

}  // namespace morvane

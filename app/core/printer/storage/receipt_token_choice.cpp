#include "core/printer/storage/receipt_token_choice.h"

#include <nlohmann/json.hpp>

#include "core/business/business_profile_settings.h"
#include "core/sync/setting_reads.h"
#include "core/utils/json_text.h"

namespace morvane {

bool tokenShowsOnReceipt(const stowbox::Box<stowbox::Value>& settings, const BusinessProfileSettings& profile) {
    try {
        if (!profile.flags().token) return false;
    } catch (...) {
        return false;
    }
    std::optional<stowbox::Value> stored;
    try {
        stored = settings.get("token_number_settings_v1");
    } catch (...) {
        return true;
    }
    const std::optional<nlohmann::ordered_json> options = readJsonText(settingText(stored));
    if (!options || !options->is_object()) return true;
    for (const char* key : {"show_on_bill", "showOnBill"}) {
        const auto found = options->find(key);
        if (found != options->end() && !found->is_null()) return found->is_boolean() ? found->get<bool>() : true;
    }
    return true;
}

}  // namespace morvane

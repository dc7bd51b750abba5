/*
 * Reads and writes one switch; neither method keeps a copy, so a change counts from the next
 * barcode on.
 */
#include "core/catalog/open_food_facts_settings.h"

#include "core/sync/setting_reads.h"

namespace morvane {

namespace {

constexpr const char* kKey = "open_food_facts_lookup_v1";

}  // namespace

bool OpenFoodFactsSettings::enabled() const {
    return settingBool(m_settings.get(kKey)).value_or(true);
}

void OpenFoodFactsSettings::setEnabled(bool enabled) {
    m_settings.put(kKey, stowbox::Value(enabled));
}

}  // namespace morvane

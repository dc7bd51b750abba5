/*
 * The shop's own switch is tested first, so with tokens off the options are not read at all.
 */
#include "core/printer/storage/receipt_token_choice.h"

#include "features/restaurant/data/token_settings_store.h"

namespace morvane {

bool tokenShowsOnReceipt(const stowbox::Box<stowbox::Value>& settings, const BusinessProfileSettings& profile) {
    return TokenSettingsStore::enabledIn(profile) && TokenSettingsStore::optionsIn(settings).showOnBill;
}

}  // namespace morvane

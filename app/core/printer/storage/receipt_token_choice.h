// Whether a receipt shows the bill's token number: tokens switched on for the shop and the token
// options' "show on bill".
#pragma once

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class BusinessProfileSettings;

// Flags that cannot be read count as tokens off; options that are missing, unreadable or hold no
// flag under "show_on_bill" (else "showOnBill") in "token_number_settings_v1" show the token.
bool tokenShowsOnReceipt(const stowbox::Box<stowbox::Value>& settings, const BusinessProfileSettings& profile);

}  // namespace morvane

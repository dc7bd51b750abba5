// How shops reach the product's support desk: the one support number of this build, which the
// settings dial, the side navigation's hotline shows and every receipt prints.
#pragma once

#include <QString>

namespace morvane {

// The ten digits as the build was given them (MORVANE_SUPPORT_PHONE), for a telephone link.
QString supportPhoneDigits();
// As people read and dial it from anywhere: "+91", a blank and the ten digits.
QString supportPhoneNumber();

}  // namespace morvane

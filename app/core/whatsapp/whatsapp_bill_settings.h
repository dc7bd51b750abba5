// The shop's switch that sends every saved bill to the customer on WhatsApp.
#pragma once

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class WhatsAppBillSettings final {
public:
    explicit WhatsAppBillSettings(stowbox::Box<stowbox::Value> settings);

    // Only a stored boolean true turns it on: a text "true" left by anything else does not.
    bool enabled() const;  // never fails
    void setEnabled(bool on);  // box errors (stowbox::StowboxError) reach the caller

private:
    stowbox::Box<stowbox::Value> m_settings;
};

}  // namespace morvane

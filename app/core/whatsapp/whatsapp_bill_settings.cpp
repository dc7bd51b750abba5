/*
 * Reads and writes one boolean under a fixed key in the settings box, and answers false when it is
 * absent, of another type, or the read throws.
 */
#include "core/whatsapp/whatsapp_bill_settings.h"

#include "core/sync/setting_reads.h"

namespace morvane {

namespace {

constexpr const char* kKey = "whatsapp_bill_auto_v1";

}  // namespace

WhatsAppBillSettings::WhatsAppBillSettings(stowbox::Box<stowbox::Value> settings) : m_settings(std::move(settings)) {}

bool WhatsAppBillSettings::enabled() const {
    try {
        return settingBool(m_settings.get(kKey)).value_or(false);
    } catch (...) {
        return false;
    }
}

void WhatsAppBillSettings::setEnabled(bool on) {
    m_settings.put(kKey, stowbox::Value(on));
}

}  // namespace morvane

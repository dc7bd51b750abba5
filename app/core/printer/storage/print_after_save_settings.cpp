// The print-after-save switch.
#include "core/printer/storage/print_after_save_settings.h"

#include "core/sync/setting_reads.h"

namespace morvane {

namespace {

// Keeps one boolean in the settings box: a missing or non-boolean value, or a read that throws,
// counts as on, while an error from writing reaches the caller.
constexpr const char* kKey = "print_after_save_v1";

}  // namespace

PrintAfterSaveSettings::PrintAfterSaveSettings(stowbox::Box<stowbox::Value> settings)
    : m_settings(std::move(settings)) {}

bool PrintAfterSaveSettings::enabled() const {
    try {
        return settingBool(m_settings.get(kKey)).value_or(true);
    } catch (...) {
        return true;
    }
}

void PrintAfterSaveSettings::setEnabled(bool on) {
    m_settings.put(kKey, stowbox::Value(on));
}

}  // namespace morvane

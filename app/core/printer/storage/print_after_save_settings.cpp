// The print-after-save switch.
#include "core/printer/storage/print_after_save_settings.h"

namespace morvane {

namespace {

constexpr const char* kKey = "print_after_save_v1";

}  // namespace

PrintAfterSaveSettings::PrintAfterSaveSettings(stowbox::Box<stowbox::Value> settings)
    : m_settings(std::move(settings)) {}

bool PrintAfterSaveSettings::enabled() const {
    try {
        const std::optional<stowbox::Value> value = m_settings.get(kKey);
        const bool* flag = value ? value->tryAs<bool>() : nullptr;
        return flag ? *flag : true;
    } catch (...) {
        return true;
    }
}

void PrintAfterSaveSettings::setEnabled(bool on) {
    m_settings.put(kKey, stowbox::Value(on));
}

}  // namespace morvane

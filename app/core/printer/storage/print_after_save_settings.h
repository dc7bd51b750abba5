// Whether the bill preview prints the receipt by itself once a sale is saved.
#pragma once

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// Kept under "print_after_save_v1" in the box "settings"; on unless a boolean says otherwise.
class PrintAfterSaveSettings final {
public:
    explicit PrintAfterSaveSettings(stowbox::Box<stowbox::Value> settings);

    bool enabled() const;  // never fails
    void setEnabled(bool on);  // box errors (stowbox::StowboxError) reach the caller

private:
    stowbox::Box<stowbox::Value> m_settings;
};

}  // namespace morvane

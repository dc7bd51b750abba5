// Whether product forms look typed and scanned barcodes up in Open Food Facts.
#pragma once

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// Kept as a boolean under "open_food_facts_lookup_v1" in the box "settings"; on until switched
// off, and for any value that is not a boolean.
class OpenFoodFactsSettings final {
public:
    explicit OpenFoodFactsSettings(stowbox::Box<stowbox::Value> settings) : m_settings(std::move(settings)) {}

    bool enabled() const;
    // Box write errors (stowbox::StowboxError) reach the caller.
    void setEnabled(bool enabled);

private:
    stowbox::Box<stowbox::Value> m_settings;
};

}  // namespace morvane

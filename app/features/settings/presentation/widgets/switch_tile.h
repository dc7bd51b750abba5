// The settings switches that change a setting in place: what each reads and writes, and the row
// that shows it. A switch moves only after its store has taken the new value; a write that fails
// leaves it where it was.
#pragma once

#include <QString>

#include <functional>

#include "features/settings/domain/settings_entries.h"

class QWidget;

namespace morvane {

class ActivityLog;
class SettingsRow;

struct SwitchTileSpec {
    std::function<QString(bool on)> subtitle;  // empty: none
    std::function<bool()> read;
    // Stores the value and does what follows it; throws when the store cannot take it.
    std::function<void(bool on)> write;
    // The activity entry's summary before "on" or "off"; empty: no entry.
    QString activity{};
    bool activityBefore = false;  // the entry also names the state before
};

struct SwitchTileStores {
    std::function<bool()> roundOff;
    std::function<void(bool)> setRoundOff;
    std::function<bool()> tracksStock;
    std::function<void(bool)> setTracksStock;  // also asks for a sync
    std::function<bool()> printAfterSave;
    std::function<void(bool)> setPrintAfterSave;
    std::function<bool()> whatsAppBill;
    std::function<void(bool)> setWhatsAppBill;
    std::function<bool()> barcodeLookup;
    std::function<void(bool)> setBarcodeLookup;
};

// The spec of one of the five plain switches.
SwitchTileSpec switchTileSpec(SettingsEntryKind kind, const SwitchTileStores& stores);

// The row of a switch entry, its switch named after the entry's key and "_toggle": a tap on the
// row or a move of the switch runs the set step.
SettingsRow* makeSwitchTile(const SettingsEntry& entry, const SwitchTileSpec& spec, ActivityLog& activity, bool card,
                            QWidget* parent);

}  // namespace morvane

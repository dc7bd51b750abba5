/*
 * Turns a kind of setting into a set of callbacks, and those into a row with a switch. The value
 * is read once, when the row is built; after that a click and a tap on the row share one step that
 * writes, records the activity and then updates the row.
 */
#include "features/settings/presentation/widgets/switch_tile.h"

#include <exception>

#include "core/activity/activity_log.h"
#include "core/i18n/app_language_settings.h"
#include "core/widgets/app_switch.h"
#include "features/settings/presentation/widgets/settings_row.h"

namespace morvane {

namespace {

QString onOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

// What the switch does while on; off, each says the same.
std::function<QString(bool)> saysWhenOn(const QString& on) {
    // The text for on is captured as already translated, while the one for off is translated at
    // each call.
    return [on](bool enabled) { return enabled ? on : t(QStringLiteral("Off until you turn this on")); };
}

}  // namespace

SwitchTileSpec switchTileSpec(SettingsEntryKind kind, const SwitchTileStores& s) {
    switch (kind) {
        case SettingsEntryKind::roundOff:
            return {saysWhenOn(t(QStringLiteral("On. Bill totals round to the rupee"))), s.roundOff, s.setRoundOff, QStringLiteral("Round off ")};
        case SettingsEntryKind::stockTracking:
            return {saysWhenOn(t(QStringLiteral("On. Bills reduce stock"))), s.tracksStock, s.setTracksStock, QStringLiteral("Stock tracking ")};
        case SettingsEntryKind::printAfterSave:
            // No subtitle and no activity text, so this switch changes without a line below it or
            // an entry in the log.
            return {{}, s.printAfterSave, s.setPrintAfterSave};
        case SettingsEntryKind::whatsAppBill:
            return {saysWhenOn(t(QStringLiteral("On. Bills go to the customer on WhatsApp"))), s.whatsAppBill, s.setWhatsAppBill,
                    QStringLiteral("WhatsApp bill "), true};
        case SettingsEntryKind::barcodeLookup:
            return {[](bool) { return t(QStringLiteral("Grocery, household, beauty, and pet food")); }, s.barcodeLookup,
                    s.setBarcodeLookup};
        default:
            break;
    }
    // Any other kind gets empty callbacks. makeSwitchTile calls `read` at once, and an empty
    // std::function throws when called, so such a spec must not be passed on.
    return {};
}

SettingsRow* makeSwitchTile(const SettingsEntry& entry, const SwitchTileSpec& spec, ActivityLog& activity, bool card,
                            QWidget* parent) {
    auto* row = new SettingsRow(entry.key, entry.icon, entry.title, parent, card);
    auto* toggle = new AppSwitch(row);
    toggle->setObjectName(entry.key + QStringLiteral("_toggle"));
    row->setTrailing(toggle);
    const auto show = [row, toggle, spec](bool on) {
        toggle->setChecked(on);
        if (spec.subtitle) row->setSubtitle(spec.subtitle(on));
    };
    show(spec.read());
    // The spec is copied into the callbacks, but `activity` is held by reference and must outlive
    // the row.
    const auto set = [show, spec, &activity, toggle](bool value) {
        try {
            spec.write(value);
        } catch (const std::exception&) {
            toggle->setChecked(!value);  // the store kept the old value, and so does the switch
            return;
        }
        // Reached only after the write went through. Turning on the WhatsApp bill records
        // "WhatsApp bill on" with "off" before and "on" after; for round off the state before
        // stays empty.
        if (!spec.activity.isEmpty())
            activity.record(QStringLiteral("changed"), QStringLiteral("settings"), spec.activity + onOff(value),
                            {.before = spec.activityBefore ? onOff(!value) : QString(), .after = onOff(value)});
        show(value);
    };
    // A click passes the state the switch has moved to, while a tap on the row leaves it unmoved
    // and has to ask for the opposite.
    QObject::connect(toggle, &AppSwitch::clicked, row, [set](bool checked) { set(checked); });
    row->setOnTap([set, toggle] { set(!toggle->isChecked()); });
    return row;
}

}  // namespace morvane

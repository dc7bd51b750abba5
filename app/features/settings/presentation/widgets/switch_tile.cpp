#include "features/settings/presentation/widgets/switch_tile.h"

#include <QCheckBox>
#include <QPointer>

#include <exception>
#include <memory>

#include "core/activity/activity_log.h"
#include "features/settings/presentation/widgets/settings_row.h"

namespace morvane {

namespace {

QString onOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

QString offUntilOn(bool) { return QStringLiteral("Off until you turn this on"); }

}  // namespace

SwitchTileSpec switchTileSpec(SettingsEntryKind kind, const SwitchTileStores& s) {
    switch (kind) {
        case SettingsEntryKind::roundOff:
            return {QStringLiteral("settings_round_off_toggle"), QStringLiteral("◔"), QStringLiteral("Round off to rupee"),
                    offUntilOn, s.roundOff, s.setRoundOff, QStringLiteral("Round off ")};
        case SettingsEntryKind::stockTracking:
            return {QStringLiteral("settings_stock_tracking_toggle"), QStringLiteral("▦"), QStringLiteral("Stock tracking"),
                    [](bool on) { return on ? QStringLiteral("On. Bills reduce stock") : offUntilOn(on); },
                    s.tracksStock, s.setTracksStock, QStringLiteral("Stock tracking ")};
        case SettingsEntryKind::printAfterSave:
            return {QStringLiteral("settings_print_after_save_toggle"), QStringLiteral("🖨"), QStringLiteral("Print after save"),
                    {}, s.printAfterSave, s.setPrintAfterSave};
        case SettingsEntryKind::whatsAppBill:
            return {QStringLiteral("settings_whatsapp_bill_toggle"), QStringLiteral("💬"),
                    QStringLiteral("Send bill on WhatsApp"), offUntilOn, s.whatsAppBill, s.setWhatsAppBill,
                    QStringLiteral("WhatsApp bill "), true};
        case SettingsEntryKind::barcodeLookup:
            return {QStringLiteral("settings_open_food_facts_toggle"), QStringLiteral("▥"), QStringLiteral("Barcode lookup"),
                    [](bool) { return QStringLiteral("Grocery, household, beauty, and pet food"); }, s.barcodeLookup,
                    s.setBarcodeLookup};
        default:
            break;
    }
    return {};
}

SettingsRow* makeSwitchTile(const SwitchTileSpec& spec, ActivityLog& activity, bool card, QWidget* parent) {
    auto* row = new SettingsRow(spec.switchKey + QStringLiteral("_row"), spec.glyph, spec.title, parent, card);
    auto* toggle = new QCheckBox(row);
    toggle->setObjectName(spec.switchKey);
    row->setTrailing(toggle);
    const auto show = [row, toggle, spec](bool on) {
        toggle->setChecked(on);
        if (spec.subtitle) row->setSubtitle(spec.subtitle(on));
    };
    show(spec.read());
    const auto set = [show, spec, &activity, toggle](bool value) {
        try {
            spec.write(value);
        } catch (const std::exception&) {
            toggle->setChecked(!value);  // the store kept the old value, and so does the switch
            return;
        }
        if (!spec.activity.isEmpty())
            activity.record(QStringLiteral("changed"), QStringLiteral("settings"), spec.activity + onOff(value),
                            {.before = spec.activityBefore ? onOff(!value) : QString(), .after = onOff(value)});
        show(value);
    };
    QObject::connect(toggle, &QCheckBox::clicked, row, [set](bool checked) { set(checked); });
    row->setOnTap([set, toggle] { set(!toggle->isChecked()); });
    return row;
}

}  // namespace morvane

/*
 * Shows the GST settings as three rows and keeps what they show in two fields, m_on and
 * m_inclusive. A click on a switch or a tap on its row runs the same setter, which first writes
 * the value through the services, then logs the change, then updates the field and calls
 * refresh(). The widgets are drawn from the fields alone, so a write that throws is undone on
 * screen by refreshing from the unchanged field. While GST is off the other two rows are disabled.
 */
#include "features/settings/presentation/pages/gst_settings_page.h"

#include <QVBoxLayout>

#include "core/activity/activity_log.h"
#include "core/business/business_profile_settings.h"
#include "core/widgets/app_switch.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "features/settings/presentation/widgets/settings_row.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

GstSettingsPage::GstSettingsPage(SettingsPageServices& services, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_services(services) {
    setObjectName(QStringLiteral("gstSettingsPage"));
    // A setting that cannot be read shows as off, so the page still opens.
    try {
        m_on = m_services.businessProfile.gstOnBills();
    } catch (const std::exception&) {
        m_on = false;
    }
    m_inclusive = m_services.gstInclusive();
    const SettingsPageFrame frame = settingsPageFrame(*this, QStringLiteral("GST"), std::move(onClose), 0);
    QWidget* body = frame.column->parentWidget();

    auto* gstRow = new SettingsRow(QStringLiteral("settings_gst_on_bills"), QStringLiteral("🧾"),
                                   t(QStringLiteral("GST on bills")), body);
    m_gstRow = gstRow;
    m_gstSwitch = new AppSwitch(gstRow);
    m_gstSwitch->setObjectName(QStringLiteral("gst_on_bills_toggle"));
    gstRow->setTrailing(m_gstSwitch);
    // A store that cannot take the value leaves the switches as they were.
    const auto setGst = [this](bool value) {
        try {
            // Comes before the log entry and the change of m_on: if it throws, neither happens.
            m_services.businessProfile.setFlag({.gst = value});
        } catch (const std::exception&) {
            // The click may already have moved the switch, so it is set back to m_on, which still
            // has the old value.
            refresh();
            return;
        }
        m_services.activityLog.record(QStringLiteral("changed"), QStringLiteral("settings"),
                                      QStringLiteral("GST on bills ") + (value ? "on" : "off"),
                                      {.before = value ? "off" : "on", .after = value ? "on" : "off"});
        m_on = value;
        refresh();
    };
    connect(m_gstSwitch, &AppSwitch::clicked, this, setGst);
    // The row carries no value of its own, so a tap asks for the opposite of m_on, read at the
    // time of the tap.
    gstRow->setOnTap([this, setGst] { setGst(!m_on); });
    frame.column->addWidget(gstRow);

    m_inclusiveRow = new SettingsRow(QStringLiteral("settings_gst_inclusive"), QStringLiteral("🏷️"),
                                     t(QStringLiteral("GST included in prices")), body);
    m_inclusiveSwitch = new AppSwitch(m_inclusiveRow);
    m_inclusiveSwitch->setObjectName(QStringLiteral("gst_inclusive_toggle"));
    m_inclusiveRow->setTrailing(m_inclusiveSwitch);
    const auto setInclusive = [this](bool value) {
        // Whether prices include the tax can be changed only while GST is on, whichever way the
        // call came.
        if (!m_on) return;
        try {
            m_services.setGstInclusive(value);
        } catch (const std::exception&) {
            refresh();
            return;
        }
        m_services.activityLog.record(
            QStringLiteral("changed"), QStringLiteral("settings"),
            value ? QStringLiteral("GST included in prices") : QStringLiteral("GST added on the bill"),
            {.after = value ? "included" : "added"});
        m_inclusive = value;
        refresh();
    };
    connect(m_inclusiveSwitch, &AppSwitch::clicked, this, setInclusive);
    m_inclusiveRow->setOnTap([this, setInclusive] { setInclusive(!m_inclusive); });
    frame.column->addWidget(m_inclusiveRow);

    m_gstinRow = new SettingsRow(QStringLiteral("settings_shop_gstin"), QStringLiteral("🏪"),
                                 t(QStringLiteral("Shop GSTIN")), body);
    m_gstinRow->setDivider(false);
    m_gstinRow->setOnTap([this] {
        // The row leads on only while GST is on and a push function has been set; calling an empty
        // one would throw.
        if (m_on && m_services.navigation.push) m_services.navigation.push(QStringLiteral("/shop"), {}, {});
    });
    frame.column->addWidget(m_gstinRow);
    frame.column->addStretch(1);
    // Has to come last, as refresh() touches the widgets of all three rows.
    refresh();
}

// Brings the widgets in line with m_on and m_inclusive and stores nothing. The inclusive switch
// keeps showing its value while GST is off, so the choice is still there when GST comes back on.
void GstSettingsPage::refresh() {
    m_gstSwitch->setChecked(m_on);
    m_gstRow->setSubtitle(m_on ? t(QStringLiteral("On. Bills show GST"))
                               : t(QStringLiteral("Off until you turn this on. Bills then stay plain amounts.")));
    m_inclusiveSwitch->setChecked(m_inclusive);
    m_inclusiveRow->setEnabled(m_on);
    m_inclusiveRow->setSubtitle(m_on ? t(QStringLiteral("On: tax is inside the selling price. Off: tax is added on the bill."))
                                     : t(QStringLiteral("Turn GST on bills first.")));
    m_gstinRow->setEnabled(m_on);
    m_gstinRow->setSubtitle(m_on ? t(QStringLiteral("GST number and state code on the bill"))
                                 : t(QStringLiteral("Available after GST on bills is on")));
}

}  // namespace morvane

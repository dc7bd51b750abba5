// The GST page of the settings: GST on bills, whether prices include it, and the way to the shop's
// GSTIN, which is only offered while GST is on.
#pragma once

#include <QWidget>

#include "features/settings/presentation/pages/settings_page_services.h"

namespace morvane {

class AppSwitch;
class SettingsRow;

class GstSettingsPage final : public QWidget {
    Q_OBJECT

public:
    // `onClose` takes the page away: it has no route of its own.
    GstSettingsPage(SettingsPageServices& services, std::function<void()> onClose, QWidget* parent = nullptr);

private:
    void refresh();

    SettingsPageServices& m_services;
    bool m_on = false;
    bool m_inclusive = false;
    SettingsRow* m_gstRow;
    AppSwitch* m_gstSwitch;
    AppSwitch* m_inclusiveSwitch;
    SettingsRow* m_inclusiveRow;
    SettingsRow* m_gstinRow;
};

}  // namespace morvane

// The shop's modules ("/settings/business-setup"): the business type, which only the admin
// changes, and a switch per module, stored together by "Save".
#pragma once

#include <QWidget>

#include <functional>

#include "core/business/business_flags.h"
#include "core/business/business_type.h"

namespace morvane {

class BusinessProfileSettings;
class PrimaryButton;

class BusinessSetupPage final : public QWidget {
    Q_OBJECT

public:
    // `profile` outlives the page; `close` pops it.
    BusinessSetupPage(BusinessProfileSettings& profile, std::function<void()> close, QWidget* parent = nullptr);

    const BusinessFlags& editedFlags() const { return m_flags; }
    void save();

private:
    BusinessProfileSettings& m_profile;
    std::function<void()> m_close;
    BusinessType m_type;
    BusinessFlags m_flags;
    PrimaryButton* m_save;
};

}  // namespace morvane

#include "features/settings/presentation/pages/business_setup_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/business/business_profile_settings.h"
#include "core/i18n/app_language_settings.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/primary_button.h"
#include "features/settings/presentation/widgets/settings_page_bar.h"

namespace morvane {

namespace {

struct ModuleSwitch {
    const char* label;
    bool BusinessFlags::*flag;
    bool restaurantOnly;
};

constexpr ModuleSwitch kModules[] = {
    {"Inventory", &BusinessFlags::inventory, false},
    {"Purchases", &BusinessFlags::purchases, false},
    {"Suppliers", &BusinessFlags::suppliers, false},
    {"Customers & credit", &BusinessFlags::customers, false},
    {"Expenses", &BusinessFlags::expenses, false},
    {"Reports", &BusinessFlags::reports, false},
    {"Barcode-first billing", &BusinessFlags::barcodeFocus, false},
    {"Variants / attributes", &BusinessFlags::variants, false},
    {"Batch / expiry", &BusinessFlags::batches, false},
    {"Block sale below zero stock", &BusinessFlags::negativeStockLock, false},
    {"Hide out-of-stock items on the bill", &BusinessFlags::hideOutOfStock, false},
    {"Show stock on the bill", &BusinessFlags::showStockOnBill, false},
    {"Tables & floor", &BusinessFlags::tables, true},
    {"KOT / kitchen tickets", &BusinessFlags::kot, true},
    {"Token numbers", &BusinessFlags::token, true},
    {"Item modifiers", &BusinessFlags::modifiers, true},
};

}  // namespace

BusinessSetupPage::BusinessSetupPage(BusinessProfileSettings& profile, std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_profile(profile), m_close(std::move(close)), m_type(profile.type()), m_flags(profile.flags()) {
    setObjectName(QStringLiteral("businessSetupPage"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#businessSetupPage { background: #F8FAFC; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SettingsPageBar(QStringLiteral("Business setup"), [this] { if (m_close) m_close(); }, this));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("businessSetupContent"));
    content->setStyleSheet(QStringLiteral("#businessSetupContent { background: #F8FAFC; }"));
    auto* centre = new QHBoxLayout(content);
    auto* body = new QWidget(content);
    body->setMaximumWidth(kSettingsPageWidth);
    centre->addWidget(body);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(16, 16, 16, 16);
    rows->setSpacing(8);

    auto* typeLabel = new QLabel(t(QStringLiteral("Shop type")), body);
    typeLabel->setStyleSheet(QStringLiteral("font-weight: 700; color: #1F2937;"));
    rows->addWidget(typeLabel);
    auto* type = new QComboBox(body);
    type->setObjectName(QStringLiteral("business_setup_type"));
    type->addItem(label(m_type));  // the only choice: the admin changes the type
    rows->addWidget(type);
    auto* note = new QLabel(t(QStringLiteral("Contact admin to change business type.")), body);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 12px;"));
    rows->addWidget(note);
    auto* description = new QLabel(morvane::description(m_type), body);
    description->setWordWrap(true);
    description->setStyleSheet(QStringLiteral("color: #6B7280;"));
    rows->addWidget(description);
    auto* heading = new QLabel(QStringLiteral("Modules"), body);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800; color: #0F172A; padding-top: 12px;"));
    rows->addWidget(heading);
    for (const ModuleSwitch& module : kModules) {
        if (module.restaurantOnly && m_type == BusinessType::clothing) continue;
        auto* toggle = new QCheckBox(QString::fromUtf8(module.label), body);
        toggle->setObjectName(QStringLiteral("business_flag_") + QString::fromUtf8(module.label));
        toggle->setStyleSheet(QStringLiteral("QCheckBox { background: #FFFFFF; border: 1px solid #E5E7EB; border-radius: 10px;"
                                             " padding: 12px; font-size: 14px; color: #1F2937; }"));
        toggle->setChecked(m_flags.*module.flag);
        const auto flag = module.flag;
        connect(toggle, &QCheckBox::toggled, this, [this, flag](bool on) { m_flags.*flag = on; });
        rows->addWidget(toggle);
    }
    rows->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    auto* foot = new QWidget(this);
    auto* footRow = new QHBoxLayout(foot);
    footRow->setContentsMargins(16, 10, 16, 16);
    m_save = new PrimaryButton(QStringLiteral("Save"), [this] { save(); }, foot);
    m_save->setObjectName(QStringLiteral("business_setup_save"));
    m_save->setIcon(AppIconKind::save);
    m_save->setMaximumWidth(kSettingsPageWidth);
    footRow->addWidget(m_save);
    column->addWidget(foot);
}

void BusinessSetupPage::save() {
    if (m_save->isBusy()) return;
    m_save->setBusy(true);
    m_profile.setFlags(m_flags);
    m_save->setBusy(false);
    AppToast::success(this, QStringLiteral("Business setup saved"));
    if (m_close) m_close();
}

}  // namespace morvane

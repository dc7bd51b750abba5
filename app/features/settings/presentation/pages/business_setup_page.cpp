/*
 * Edits a private copy of the shop's module flags. The constructor copies the type and flags from
 * the profile and builds one row with a switch for each module in kModules that suits the type.
 * Switches change only m_flags; save() hands the whole set to the profile and closes the page,
 * while going back drops it.
 */
#include "features/settings/presentation/pages/business_setup_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

#include "core/business/business_profile_settings.h"
#include "core/i18n/app_language_settings.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/primary_button.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "features/settings/presentation/widgets/settings_row.h"

namespace morvane {

namespace {

// Ties a row to its field through a pointer to member, so one loop can build all the switches. A
// new module needs a field in BusinessFlags and an entry in the table.
struct ModuleSwitch {
    const char* label;
    const char* name;  // of its row: "business_flag_" and this
    bool BusinessFlags::*flag;
    bool restaurantOnly;
};

// The rows appear in this order. The names become object names, so each must be unique.
constexpr ModuleSwitch kModules[] = {
    {"Inventory", "inventory", &BusinessFlags::inventory, false},
    {"Purchases", "purchases", &BusinessFlags::purchases, false},
    {"Suppliers", "suppliers", &BusinessFlags::suppliers, false},
    {"Customers & credit", "customers", &BusinessFlags::customers, false},
    {"Expenses", "expenses", &BusinessFlags::expenses, false},
    {"Reports", "reports", &BusinessFlags::reports, false},
    {"Barcode-first billing", "barcode_focus", &BusinessFlags::barcodeFocus, false},
    {"Variants / attributes", "variants", &BusinessFlags::variants, false},
    {"Batch / expiry", "batches", &BusinessFlags::batches, false},
    {"Block sale below zero stock", "negative_stock_lock", &BusinessFlags::negativeStockLock, false},
    {"Hide out-of-stock items on the bill", "hide_out_of_stock", &BusinessFlags::hideOutOfStock, false},
    {"Show stock on the bill", "show_stock_on_bill", &BusinessFlags::showStockOnBill, false},
    {"Tables & floor", "tables", &BusinessFlags::tables, true},
    {"KOT / kitchen tickets", "kot", &BusinessFlags::kot, true},
    {"Token numbers", "token", &BusinessFlags::token, true},
    {"Item modifiers", "modifiers", &BusinessFlags::modifiers, true},
};

}  // namespace

// The flags are read once, here. A change made to the profile while the page is open does not
// show, and Save writes this page's set over it.
BusinessSetupPage::BusinessSetupPage(BusinessProfileSettings& profile, std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_profile(profile), m_close(std::move(close)), m_type(profile.type()), m_flags(profile.flags()) {
    setObjectName(QStringLiteral("businessSetupPage"));
    const SettingsPageFrame frame = settingsPageFrame(*this, t(QStringLiteral("Business setup")), [this] {
        if (m_close) m_close();  // without Save, nothing is kept
    }, 8);
    QWidget* body = frame.column->parentWidget();

    frame.column->addWidget(settingsText(t(QStringLiteral("Shop type")), "font-weight: 700; color: #1F2937;", body));
    auto* type = new QComboBox(body);
    type->setObjectName(QStringLiteral("business_setup_type"));
    type->addItem(label(m_type));  // the only choice: the admin changes the type
    frame.column->addWidget(type);
    frame.column->addWidget(settingsText(t(QStringLiteral("Contact admin to change business type.")),
                                      "color: #6B7280; font-size: 12px;", body));
    frame.column->addWidget(settingsText(description(m_type), "color: #4B5563;", body));
    frame.column->addSpacing(8);
    frame.column->addWidget(settingsText(t(QStringLiteral("Modules")), "font-size: 16px; font-weight: 800; color: #0F172A;", body));

    auto* modules = new QVBoxLayout;
    modules->setSpacing(0);
    for (const ModuleSwitch& module : kModules) {
        // Only the clothing type drops these rows, leaving it 12 of the 16. The flags behind them
        // stay in m_flags with the values they were loaded with, so saving keeps them.
        if (module.restaurantOnly && m_type == BusinessType::clothing) continue;
        // The "kot" entry gives the row "business_flag_kot" and its switch
        // "business_flag_kot_toggle".
        const QString name = QStringLiteral("business_flag_") + QLatin1String(module.name);
        auto* row = new SettingsRow(name, {}, t(QString::fromUtf8(module.label)), body);
        auto* toggle = new AppSwitch(row);
        toggle->setObjectName(name + QStringLiteral("_toggle"));
        // Set before the connection is made, so the starting value is not written back as if the
        // user had changed it.
        toggle->setChecked(m_flags.*module.flag);
        row->setTrailing(toggle);
        // Copied into the handler, which then needs neither the loop variable nor the table.
        const auto flag = module.flag;
        connect(toggle, &AppSwitch::toggled, this, [this, flag](bool on) { m_flags.*flag = on; });
        // A tap on the row goes through the switch, so the handler above stays the one place that
        // writes the flag.
        row->setOnTap([toggle] { toggle->toggle(); });
        modules->addWidget(row);
    }
    frame.column->addLayout(modules);
    frame.column->addStretch(1);

    // Save stays in view below the list.
    m_save = new PrimaryButton(t(QStringLiteral("Save")), [this] { save(); });
    m_save->setObjectName(QStringLiteral("business_setup_save"));
    m_save->setIcon(AppIconKind::save);
    m_save->layout()->setContentsMargins(16, 10, 16, 14);  // its edges under the column's
    frame.page->addWidget(centredColumn(m_save, kSettingsPageWidth));
}

// Writes every flag, changed or not, in a single setFlags() call.
void BusinessSetupPage::save() {
    // Ignores a second press that arrives while setFlags() is still running.
    if (m_save->isBusy()) return;
    m_save->setBusy(true);
    m_profile.setFlags(m_flags);
    m_save->setBusy(false);
    // Shown before closing because the toast is given this page, and m_close may take the page
    // away. For the same reason nothing may use the page after m_close.
    AppToast::success(this, t(QStringLiteral("Business setup saved")));
    if (m_close) m_close();
}

}  // namespace morvane

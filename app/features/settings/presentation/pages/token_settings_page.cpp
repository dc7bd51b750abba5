/*
 * Builds the token form over a copy of the stored settings and writes it back on Save. Switches
 * change the copy, m_enabled and m_opts, as they are toggled, while the two numbers stay as text
 * in their fields until save() reads them. Turning tokens off greys the options but keeps their
 * values. Saving writes the profile flag first and the options second, so a failure can leave just
 * the first one stored.
 */
#include "features/settings/presentation/pages/token_settings_page.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <exception>
#include <functional>
#include <optional>

#include "core/business/business_profile_settings.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/form_field.h"
#include "core/widgets/primary_button.h"
#include "features/restaurant/data/token_settings_store.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "features/settings/presentation/widgets/settings_row.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// Digits only, and never more than an int holds.
FormField* numberField(const QString& caption, const QString& hint, const char* name, int value,
                       QWidget* parent) {
    auto* field = new FormField(caption, hint, name, {}, parent);
    // Nine digits reach 999999999, below the int limit of 2147483647, while ten could pass it.
    // Zero digits are allowed so that the field can be emptied. The input owns the validator.
    field->input()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), field->input()));
    field->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setText(QString::number(value));
    return field;
}

// The text as a whole number; none when it reads as none (empty, say).
std::optional<int> typedNumber(const FormField& field) {
    bool ok = false;
    const int value = field.text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Tapping the row flips the switch itself, so both ways of changing it arrive at the same callback
// through the toggled signal.
SettingsRow* switchRow(const char* name, const QString& title, const QString& subtitle, bool on,
                       QWidget* parent, std::function<void(bool)> changed) {
    auto* row = new SettingsRow(QString::fromLatin1(name), {}, title, parent);
    row->setSubtitle(subtitle);
    auto* toggle = new AppSwitch(row);
    toggle->setObjectName(QString::fromLatin1(name) + QStringLiteral("_toggle"));
    // Set before the signal is connected, so showing the opening state does not count as a change.
    toggle->setChecked(on);
    row->setTrailing(toggle);
    QObject::connect(toggle, &AppSwitch::toggled, row, std::move(changed));
    row->setOnTap([toggle] { toggle->toggle(); });
    return row;
}

}  // namespace

// The initialisers read from m_services because the services argument has already been moved from.
// This holds as long as m_services is declared before m_enabled and m_opts.
TokenSettingsPage::TokenSettingsPage(TokenSettingsPageServices services, QWidget* parent)
    : QWidget(parent),
      m_services(std::move(services)),
      m_enabled(TokenSettingsStore::enabledIn(m_services.profile)),
      m_opts(m_services.store.current()) {
    setObjectName(QStringLiteral("tokenSettingsPage"));
    const SettingsPageFrame frame = settingsPageFrame(
        *this, t(QStringLiteral("Token numbers")),
        [this] {
            m_services.navigation.popIfPossible();  // without Save, nothing is kept
        },
        8);
    QWidget* body = frame.column->parentWidget();

    frame.column->addWidget(
        settingsText(t(QStringLiteral("Token is a kitchen/counter number. It is not the bill number, "
                                    "KOT number, or table number.")),
                     "color: #4B5563; font-size: 14px;", body));
    // This row is left out of m_options; otherwise switching tokens off would disable the only way
    // to switch them on again.
    frame.column->addWidget(switchRow("token_enabled", t(QStringLiteral("Enable token numbers")),
                                      t(QStringLiteral("On by default for restaurant, cafe, and bakery")),
                                      m_enabled, body, [this](bool on) {
                                          m_enabled = on;
                                          showEnabled();
                                      }));
    auto* divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E5E7EB;"));
    frame.column->addWidget(divider);

    m_start = numberField(t(QStringLiteral("Starting number")), QStringLiteral("1"), "token_start",
                          m_opts.startNumber, body);
    m_digits =
        numberField(t(QStringLiteral("Digits (1–6)")), QStringLiteral("3"), "token_digits", m_opts.digits, body);
    m_digits->setHelp(t(QStringLiteral("Example: 3 digits → 027")));
    frame.column->addWidget(m_start);
    frame.column->addWidget(m_digits);
    // The order matters: the two number fields come first and the switch rows after them, which is
    // what mid(2) below relies on.
    m_options = {m_start, m_digits};
    m_options << optionRow("token_daily_reset", t(QStringLiteral("Reset every day")), {},
                           &TokenNumberOptions::dailyReset, body)
              << optionRow("token_show_on_bill", t(QStringLiteral("Show token on bill")), {},
                           &TokenNumberOptions::showOnBill, body)
              << optionRow("token_show_on_kot", t(QStringLiteral("Show token on KOT")), {},
                           &TokenNumberOptions::showOnKot, body)
              << optionRow("token_separate_slip", t(QStringLiteral("Print a separate token slip")),
                           t(QStringLiteral("Extra slip with a large token number")),
                           &TokenNumberOptions::printSeparateSlip, body);
    auto* switches = new QVBoxLayout;  // one list, as the business setup's
    switches->setSpacing(0);
    // Skips the two fields already placed in the column and lays out the four switch rows.
    for (QWidget* row : m_options.mid(2)) switches->addWidget(row);
    frame.column->addLayout(switches);
    frame.column->addStretch(1);

    // Save stays in view below the form.
    m_save = new PrimaryButton(t(QStringLiteral("Save")), [this] { save(); });
    m_save->setObjectName(QStringLiteral("token_save"));
    m_save->setIcon(AppIconKind::save);
    m_save->layout()->setContentsMargins(16, 10, 16, 14);  // its edges under the column's
    frame.page->addWidget(centredColumn(m_save, kSettingsPageWidth));
    // Has to wait until m_options is complete, so that a page opened with tokens off starts
    // greyed.
    showEnabled();
}

// The pointer to member names which bool of m_opts the row shows and changes, so one function
// serves all the switches. The callback writes to the page's copy, not to the store.
QWidget* TokenSettingsPage::optionRow(const char* name, const QString& title, const QString& subtitle,
                                      bool TokenNumberOptions::*option, QWidget* parent) {
    return switchRow(name, title, subtitle, m_opts.*option, parent,
                     [this, option](bool on) { m_opts.*option = on; });
}

void TokenSettingsPage::showEnabled() {
    // Disabling a row also disables the switch inside it, as Qt passes the state on to child
    // widgets. The values are untouched and are still saved.
    for (QWidget* option : m_options) option->setEnabled(m_enabled);
}

void TokenSettingsPage::save() {
    if (m_save->isBusy()) return;
    m_save->setBusy(true);
    // A second copy, so typed numbers never enter m_opts. Opened with 5, saved as 12 and then
    // emptied, the start field falls back to 5.
    TokenNumberOptions options = m_opts;
    options.startNumber = typedNumber(*m_start).value_or(m_opts.startNumber);
    options.digits = typedNumber(*m_digits).value_or(m_opts.digits);
    try {
        m_services.profile.setFlag({.token = m_enabled});
        // Out-of-range numbers are adjusted without a message: a start of 150 is stored as 99, and
        // 9 digits as 6.
        m_services.store.setOptions(options.clamped());
    } catch (const std::exception& error) {
        // What was written before the failure stays; the rest can be saved again.
        m_save->setBusy(false);
        AppToast::error(this, QString::fromUtf8(error.what()), t(QStringLiteral("Token settings not saved")));
        return;
    }
    m_save->setBusy(false);
    AppToast::success(this, t(QStringLiteral("Token settings saved")));
}

}  // namespace morvane

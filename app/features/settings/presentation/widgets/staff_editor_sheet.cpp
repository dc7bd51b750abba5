/*
 * Builds the form on the overlay's panel, fills it from `start`, shows it and hands back what was
 * entered. The save button and dismissed() both end in finish(), which closes the overlay and then
 * emits the answer. The texts leave as typed, neither trimmed nor checked.
 */
#include "features/settings/presentation/widgets/staff_editor_sheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/theme/app_fonts.h"
#include "core/widgets/primary_button.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// `tablesOrKot` counts only when replacing; a new login gets the same text whatever its value.
QString explanation(bool replacing, bool tablesOrKot) {
    if (!replacing) return QStringLiteral("They install the app and sign in with this mobile number. WhatsApp sends the OTP.");
    if (tablesOrKot)
        return QStringLiteral("New name and mobile take over this role. The old phone is signed out. Open tables move to "
                              "the new name. Past bills stay.");
    return QStringLiteral("New name and mobile take over this role. The old phone is signed out. Past bills stay.");
}

// The buddy ties the label to its field for keyboard shortcuts. It has to exist already, which is
// why each field is created before its label although the label stands above it.
QLabel* fieldLabel(const QString& text, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(field);
    return label;
}

}  // namespace

StaffEditorSheet::StaffEditorSheet(QWidget* host, bool replacing, bool tablesOrKot, const StaffEditorStart& start,
                                   const StaffRoleLabels& roles)
    : ModalOverlay(host, Placement::bottomSheet) {
    setObjectName(QStringLiteral("staff_editor_sheet"));
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 32, 24, 20);
    column->setSpacing(8);

    auto* title = new QLabel(replacing ? t(QStringLiteral("Replace staff")) : t(QStringLiteral("Add staff user")), panel());
    title->setTextFormat(Qt::PlainText);
    QFont bold = AppFonts::scaled(title->font(), 1.2);
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    column->addWidget(settingsText(explanation(replacing, tablesOrKot), "color: #6B7280;", panel()));

    m_mobile = new QLineEdit(start.mobile, panel());
    m_mobile->setObjectName(QStringLiteral("staff_mobile"));
    m_mobile->setPlaceholderText(t(QStringLiteral("10-digit mobile")));
    // This only guides an on-screen keyboard; letters can still be typed or pasted, so the text
    // may hold more than digits.
    m_mobile->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_mobile->setMinimumHeight(40);
    column->addWidget(fieldLabel(t(QStringLiteral("Mobile number")), m_mobile, panel()));
    auto* mobileRow = new QHBoxLayout;
    // The prefix is a label of its own and is not added to the answer: typing 9876543210 hands
    // over just those ten digits.
    auto* prefix = new QLabel(QStringLiteral("+91 "), panel());
    mobileRow->addWidget(prefix);
    mobileRow->addWidget(m_mobile, 1);
    column->addLayout(mobileRow);

    m_name = new QLineEdit(start.displayName, panel());
    m_name->setObjectName(QStringLiteral("staff_display_name"));
    m_name->setMinimumHeight(40);
    column->addWidget(fieldLabel(t(QStringLiteral("Display name")), m_name, panel()));
    column->addWidget(m_name);

    m_role = new QComboBox(panel());
    m_role->setObjectName(QStringLiteral("staff_role"));
    // The label is what the user sees and the key travels as item data; the answer carries the
    // key.
    for (const auto& [key, label] : roles) m_role->addItem(label, key);
    // findData gives -1 for a role that is not in the list, and the first role is then chosen.
    // Without the max the box would show nothing and the answer's role would be empty.
    m_role->setCurrentIndex(std::max(0, m_role->findData(start.role)));
    m_role->setMinimumHeight(40);
    column->addWidget(fieldLabel(t(QStringLiteral("Role")), m_role, panel()));
    column->addWidget(m_role);

    column->addSpacing(8);
    // The fields are read at the click, not when the sheet is built. Empty fields still make an
    // Answer, which keeps them apart from a dismissed sheet.
    auto* save = new PrimaryButton(replacing ? t(QStringLiteral("Replace")) : t(QStringLiteral("Create user")), [this] {
        finish(Answer{m_mobile->text(), m_name->text(), m_role->currentData().toString()});
    }, panel());
    save->setObjectName(QStringLiteral("staff_editor_save"));
    column->addWidget(save);

    present();
    m_mobile->setFocus();
}

// Nothing is emitted unless closeOverlay() returns true, so a call that does not close the sheet
// gives no answer.
void StaffEditorSheet::finish(std::optional<Answer> answer) {
    if (closeOverlay()) emit finished(std::move(answer));
}

}  // namespace morvane

/*
 * Builds the whole card in the constructor: a head row with name and chip, a line with mobile and
 * role, then either a progress bar or the row of buttons. The card keeps no copy of the login and
 * offers no way to refresh it, so a changed login or busy state calls for a new card. Clicks go
 * straight to the callbacks in `actions`.
 */
#include "features/settings/presentation/widgets/staff_card.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// `parent` owns the button and is also the context of the connection, so the callback is
// disconnected when the card is destroyed.
QPushButton* actionButton(const QString& text, const char* name, std::function<void()> onClick, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("buttonStyle", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QPushButton::clicked, parent, std::move(onClick));
    return button;
}

}  // namespace

StaffCard::StaffCard(const ShopStaffUser& login, bool busy, Actions actions, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("staff_card_%1").arg(login.id));
    // The selector names this one object, as in QFrame#staff_card_7 for id 7. QLabel is a QFrame
    // too, so a bare QFrame rule would draw the border around the labels inside the card. The
    // object name has to be set before this line reads it.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #E5E7EB; border-radius: 12px; }")
                      .arg(objectName()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 8);
    column->setSpacing(4);

    auto* head = new QHBoxLayout;
    auto* name = new QLabel(login.displayName, this);
    // A name is shown letter for letter; by default QLabel would render one that looks like
    // markup.
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: #0F172A;"));
    head->addWidget(name, 1);
    auto* chip = new QLabel(login.isActive ? t(QStringLiteral("Active")) : t(QStringLiteral("Off")), this);
    chip->setObjectName(QStringLiteral("staff_status"));
    const QString colour = login.isActive ? QStringLiteral("#15803D") : QColor(AppFixedColors::kError).name();
    chip->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 10px; padding: 1px 10px;"
                                       " font-weight: 600;")
                            .arg(colour));
    head->addWidget(chip);
    column->addLayout(head);

    // The plus sign is added here, so `phone` is expected without it: 919876543210 shows as
    // +919876543210.
    const QString phone = login.phone.isEmpty() ? QStringLiteral("No mobile yet") : u'+' + login.phone;
    auto* line = new QLabel(phone + QStringLiteral(" · ") + login.roleLabel, this);
    line->setTextFormat(Qt::PlainText);
    line->setStyleSheet(QStringLiteral("color: #6B7280;"));
    column->addWidget(line);

    // A range of 0 to 0 makes the bar run without a percentage. The early return leaves the card
    // with no buttons at all, so no second action can start from it while one runs.
    if (busy) {
        auto* progress = new QProgressBar(this);
        progress->setObjectName(QStringLiteral("staff_busy"));
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedHeight(4);
        column->addSpacing(12);
        column->addWidget(progress);
        column->addSpacing(12);
        return;
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(actionButton(t(QStringLiteral("Replace")), "staff_replace", std::move(actions.replace), this));
    // One callback stands behind both labels and gets no argument, so its supplier must tell from
    // the login's state which way to go.
    buttons->addWidget(login.isActive
                           ? actionButton(t(QStringLiteral("Revoke")), "staff_revoke", actions.revokeOrRestore, this)
                           : actionButton(t(QStringLiteral("Restore")), "staff_restore", actions.revokeOrRestore, this));
    buttons->addWidget(actionButton(t(QStringLiteral("Sign out")), "staff_sign_out", std::move(actions.signOut), this));
    buttons->addWidget(actionButton(login.hasPin ? t(QStringLiteral("Change PIN")) : t(QStringLiteral("Set PIN")), "staff_pin",
                                    std::move(actions.setPin), this));
    QPushButton* remove = actionButton(t(QStringLiteral("Delete")), "staff_delete", std::move(actions.remove), this);
    remove->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppFixedColors::kError).name()));
    buttons->addWidget(remove);
    buttons->addStretch(1);
    column->addLayout(buttons);
}

}  // namespace morvane

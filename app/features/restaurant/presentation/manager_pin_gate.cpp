/*
 * Holds an action back until a manager's PIN has approved it. require() is a coroutine: it answers
 * at once where no sheet is needed, and otherwise opens a PIN sheet over the caller's widget and
 * waits for it to finish. Depending on whether a PIN is stored, the sheet chooses the first one or
 * checks an entry; both hand a check function to the sheet, which returns an error text to show or
 * nothing to accept. The PIN, its lock-out and the on/off switch live in RestaurantSecurity, so
 * the gate keeps no state between requests.
 */
#include "features/restaurant/presentation/manager_pin_gate.h"

#include <QPointer>
#include <QWidget>

#include <utility>

#include "core/i18n/app_language_settings.h"
#include "core/widgets/layer_answer.h"
#include "features/restaurant/data/restaurant_security.h"
#include "features/restaurant/presentation/widgets/pin_entry_sheet.h"

namespace morvane {

namespace {

// Decides who may choose the first PIN. Once a PIN exists the role isn't asked, and whoever enters
// it gets the approval.
bool managerLevel(StaffRole role) {
    return role == StaffRole::owner || role == StaffRole::superAdmin || role == StaffRole::admin ||
           role == StaffRole::manager;
}

QString lockoutText(std::int64_t ms) {
    // Rounds up to whole seconds: 29,001 ms reads 30 and 1 ms reads 1, so the text doesn't say 0 s
    // while some time is left.
    return t(QStringLiteral("Too many wrong PINs. Try again in %1 s.")).arg((ms + 999) / 1000);
}

}  // namespace

ManagerPinGate::ManagerPinGate(RestaurantSecurity& security, std::function<StaffRole()> role)
    : m_security(security), m_role(std::move(role)) {}

QCoro::Task<bool> ManagerPinGate::require(QWidget* context, QString action) {
    if (!m_security.isPinEnabled()) co_return true;
    // The widget may be destroyed while the coroutine waits; this pointer then turns null, where
    // `context` would dangle.
    const QPointer<QWidget> screen(context);
    // Has to run before hasPin(), so that a PIN still stored in the old form is found and the user
    // isn't asked to choose a new one.
    m_security.migratePinIfNeeded();
    if (!screen) co_return false;

    PinEntrySheet* sheet = nullptr;
    if (!m_security.hasPin()) {
        if (!managerLevel(m_role())) co_return false;
        // The check captures the security object and not the gate, so it doesn't depend on the
        // gate being alive.
        RestaurantSecurity& security = m_security;
        sheet = new PinEntrySheet(
            screen, {.title = t(QStringLiteral("Set a manager PIN")),
                     .message = t(QStringLiteral("Choose at least 4 digits. There is no default PIN.")),
                     .fieldLabel = t(QStringLiteral("New PIN")),
                     .buttonText = t(QStringLiteral("Save PIN")),
                     .cancelButton = false,
                     .confirmLabel = t(QStringLiteral("Enter it again")),
                     .check = [&security](const QString& pin) -> std::optional<QString> {
                         // The trimmed text is both measured and stored, so spaces around it don't
                         // count as digits.
                         const QString trimmed = pin.trimmed();
                         if (trimmed.size() < 4 || trimmed == QLatin1String(RestaurantSecurity::kFormerDefaultPin))
                             return t(QStringLiteral("Use at least 4 digits, not %1"))
                                 .arg(QLatin1String(RestaurantSecurity::kFormerDefaultPin));
                         // setPin() can still refuse; the sheet then shows this text and nothing
                         // is approved.
                         if (!security.setPin(trimmed)) return t(QStringLiteral("PIN must be at least 4 digits"));
                         return std::nullopt;
                     }});
    } else {
        RestaurantSecurity& security = m_security;
        sheet = new PinEntrySheet(screen, {.title = t(QStringLiteral("Manager approval")),
                                           .message = t(QStringLiteral("Enter manager PIN to %1")).arg(t(action)),
                                           .fieldLabel = t(QStringLiteral("PIN")),
                                           .buttonText = t(QStringLiteral("Approve")),
                                           .check = [&security](const QString& pin) -> std::optional<QString> {
                                               switch (security.verify(pin)) {
                                               case PinCheck::approved:
                                                   return std::nullopt;
                                               case PinCheck::wrong:
                                                   return t(QStringLiteral("Incorrect PIN"));
                                               case PinCheck::lockedOut:
                                                   // Leaves the switch for the text with the remaining
                                                   // time, which is read afresh at each attempt.
                                                   break;
                                               }
                                               return lockoutText(security.lockedForMs());
                                           }});
    }
    const std::optional<bool> approved = co_await answerOf(sheet, &PinEntrySheet::finished);
    // A sheet that ends without an answer counts as a refusal, and so does an approval whose
    // screen has gone by now.
    co_return approved.value_or(false) && screen;
}

std::function<QCoro::Task<bool>(QWidget*, QString)> ManagerPinGate::asCallback() {
    // Captures the gate itself, so the gate must outlive whoever holds the callback.
    return [this](QWidget* context, QString action) { return require(context, std::move(action)); };
}

}  // namespace morvane

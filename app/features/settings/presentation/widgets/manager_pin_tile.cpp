/*
 * Builds the settings rows for the manager PIN and runs the two actions behind them as coroutines.
 * Turning the PIN off or changing it first asks for the manager PIN; turning it on does not. Each
 * action can wait on the user, so the page is held through a QPointer and checked again after
 * every wait. Failures from storing appear as a toast on the page, and a stored switch ends in the
 * caller's redraw.
 */
#include "features/settings/presentation/widgets/manager_pin_tile.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <expected>
#include <memory>
#include <optional>

#include "core/widgets/app_switch.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/layer_answer.h"
#include "features/restaurant/data/restaurant_security.h"
#include "features/restaurant/presentation/widgets/pin_entry_sheet.h"
#include "features/settings/domain/settings_entries.h"
#include "features/settings/presentation/widgets/settings_row.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// The parameters are taken by value because the coroutine goes on after the click handler has
// returned; references would dangle at the first wait.
QCoro::Task<> switchManagerPin(ManagerPinServices services, QPointer<QWidget> page, bool on,
                               std::function<void()> redraw) {
    if (!on) {
        QCoro::Task<bool> asking = services.requireManagerPin(page, QStringLiteral("disable manager PIN"));
        // A refused PIN ends here without a redraw, which leaves the switch where it was.
        if (!co_await std::move(asking)) co_return;
    }
    // The page may have been closed while the PIN was being asked, and then the setting is left
    // alone.
    if (!page) co_return;
    try {
        services.security->setPinEnabled(on);
    } catch (const std::exception& error) {
        AppToast::error(page, QString::fromUtf8(error.what()), t(QStringLiteral("Manager PIN not changed")));
        co_return;
    }
    // Reached only once the setting has been stored. The rows depend on it, so the caller has to
    // build them again.
    redraw();
}

QCoro::Task<> changeManagerPin(ManagerPinServices services, QPointer<QWidget> page) {
    QCoro::Task<bool> asking = services.requireManagerPin(page, QStringLiteral("change manager PIN"));
    if (!co_await std::move(asking) || !page) co_return;
    // Shared between the sheet's check and this coroutine, so the text stays valid whichever of
    // the two goes first.
    auto typed = std::make_shared<QString>();
    auto* sheet = new PinEntrySheet(page, {.title = QStringLiteral("New manager PIN"),
                                           .message = {},
                                           .fieldLabel = QStringLiteral("At least 4 digits"),
                                           .buttonText = QStringLiteral("Save"),
                                           .confirmLabel = QStringLiteral("Enter it again"),
                                           .check = [typed](const QString& pin) -> std::optional<QString> {
                                               *typed = pin.trimmed();
                                               // Reports no error of its own; the typed PIN is
                                               // judged after the sheet has finished.
                                               return std::nullopt;
                                           }});
    const std::optional<bool> answered = co_await answerOf(sheet, &PinEntrySheet::finished);
    // No answer counts as a refusal, the same as an explicit false.
    if (!answered.value_or(false) || !page) co_return;
    // The PIN the first versions came with is known to everyone who had one.
    if (*typed == QLatin1String(RestaurantSecurity::kFormerDefaultPin)) {
        AppToast::error(page, t(QStringLiteral("Use at least 4 digits, not ")) +
                                  QLatin1String(RestaurantSecurity::kFormerDefaultPin));
        co_return;
    }
    std::expected<void, QString> stored;
    // A returned error and a thrown one end up in the same `stored`, so both are reported in one
    // place below.
    try {
        stored = services.security->setPin(*typed);
    } catch (const std::exception& error) {
        stored = std::unexpected(QString::fromUtf8(error.what()));
    }
    if (!stored) {
        AppToast::error(page, stored.error());
        co_return;
    }
    AppToast::success(page, t(QStringLiteral("Manager PIN updated")));
}

}  // namespace

// Reads the setting once, at the time of the call: one row while the PIN is off, and a second for
// changing it while it is on.
QList<QWidget*> managerPinRows(const SettingsEntry& entry, const ManagerPinServices& services, QWidget* page,
                               bool card, QWidget* parent, std::function<void()> redraw) {
    const bool enabled = services.security->isPinEnabled();
    auto* row = new SettingsRow(entry.key, entry.icon, entry.title, parent, card);
    auto* toggle = new AppSwitch(row);
    toggle->setObjectName(entry.key + QStringLiteral("_toggle"));
    toggle->setChecked(enabled);
    row->setTrailing(toggle);
    QObject::connect(toggle, &AppSwitch::clicked, row, [services, page, redraw, toggle](bool on) {
        toggle->setChecked(!on);  // it moves once the setting has been stored
        // The returned task is not kept; a QCoro task starts at once and goes on without its
        // handle. For a click that turns the PIN off, the switch first goes back to on, and stays
        // on if the PIN is refused.
        switchManagerPin(services, page, on, redraw);
    });
    if (!enabled) return {row};

    auto* change = new SettingsRow(QStringLiteral("settings_change_manager_pin"), QStringLiteral("🔑"),
                                   t(QStringLiteral("Change PIN")), parent, card);
    // The services are copied into the handler, because the reference passed in need not live as
    // long as the row.
    change->setOnTap([services, page] { changeManagerPin(services, page); });
    return {row, change};
}

}  // namespace morvane

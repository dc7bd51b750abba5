// The one way screens tell the user how an action went: a toast at the top of the window that
// goes away by itself. At most one is on screen; a new request replaces the one showing, in the
// same card, with its own time. Texts are shown as given: callers pass them in the user's
// language already.
#pragma once

#include <QPointer>
#include <QString>

#include <optional>

#include "core/utils/timer_source.h"
#include "core/utils/value_notifier.h"
#include "core/widgets/pos_toast_style.h"

class QWidget;

namespace morvane {

class PosToast;

class AppToast final {
public:
    AppToast() = delete;

    static constexpr int kSuccessMs = 2400;
    static constexpr int kErrorMs = 3200;
    static constexpr int kWarningMs = 2800;
    static constexpr int kInfoMs = 2400;

    // `context` is any widget of the calling screen; the toast shows over its window. Without a
    // context nothing shows. An empty title means none.
    static void success(QWidget* context, const QString& message, const QString& title = {},
                        int durationMs = kSuccessMs);
    static void error(QWidget* context, const QString& message, const QString& title = {});
    static void warning(QWidget* context, const QString& message, const QString& title = {});
    static void info(QWidget* context, const QString& message, const QString& title = {}, int durationMs = kInfoMs);
    // Takes the toast away at once, without sliding it out.
    static void dismiss();

    // The request to show, or none; the card on screen follows it.
    static ValueNotifier<std::optional<ToastData>>& data();
    // The card on screen, if any.
    static PosToast* view();
    // The time toasts run on; tests pass a fake one, nullptr restores Qt's.
    static void setTimerSource(TimerSource* source);

private:
    static void show(QWidget* context, ToastType type, const QString& title, const QString& message,
                     int durationMs);
};

// A stock message of the sale engine: an error titled "Out of stock" for an item the shop has none
// of, else a warning titled "Low stock". The message shows unchanged.
void showStockSnackBar(QWidget* context, const QString& message, bool outOfStock);

}  // namespace morvane

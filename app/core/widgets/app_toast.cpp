#include "core/widgets/app_toast.h"

#include <QWidget>

#include <cstdint>

#include "core/widgets/pos_toast.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {
namespace {

struct ToastState {
    ValueNotifier<std::optional<ToastData>> data;
    QPointer<PosToast> current;  // the card that carries the toast, while it is on screen
    std::uint64_t requests = 0;
    TimerSource* timers = nullptr;  // Qt's when none is set
};

ToastState& state() {
    static ToastState toasts;
    return toasts;
}

TimerSource& timers() {
    ToastState& toasts = state();
    return toasts.timers ? *toasts.timers : QtTimerSource::instance();
}

// Later, not now: the card may be the one asking for its removal.
void removeCard(PosToast* card) {
    card->retire();
    card->deleteLater();
}

}  // namespace

void AppToast::success(QWidget* context, const QString& message, const QString& title, int durationMs) {
    show(context, ToastType::success, title, message, durationMs);
}

void AppToast::error(QWidget* context, const QString& message, const QString& title) {
    show(context, ToastType::error, title, message, kErrorMs);
}

void AppToast::warning(QWidget* context, const QString& message, const QString& title) {
    show(context, ToastType::warning, title, message, kWarningMs);
}

void AppToast::info(QWidget* context, const QString& message, const QString& title, int durationMs) {
    show(context, ToastType::info, title, message, durationMs);
}

void AppToast::show(QWidget* context, ToastType type, const QString& title, const QString& message,
                    int durationMs) {
    if (!context) return;
    ToastState& toasts = state();
    toasts.data.setValue(ToastData{type, title, message, durationMs, ++toasts.requests});
    if (toasts.current) return;  // the card on screen has taken the new request

    toasts.current = new PosToast(
        context->window(), toasts.data,
        [](PosToast* card) {
            ToastState& now = state();
            if (now.current != card) return;  // dismissed already
            now.current = nullptr;
            removeCard(card);
        },
        timers());
}

void AppToast::dismiss() {
    ToastState& toasts = state();
    PosToast* card = toasts.current;
    toasts.current = nullptr;
    toasts.data.setValue(std::nullopt);
    if (card) removeCard(card);
}

ValueNotifier<std::optional<ToastData>>& AppToast::data() {
    return state().data;
}

PosToast* AppToast::view() {
    return state().current;
}

void AppToast::setTimerSource(TimerSource* source) {
    state().timers = source;
}

void showStockSnackBar(QWidget* context, const QString& message, bool outOfStock) {
    if (outOfStock) {
        AppToast::error(context, message, t(QStringLiteral("Out of stock")));
    } else {
        AppToast::warning(context, message, t(QStringLiteral("Low stock")));
    }
}

}  // namespace morvane

/*
 * Puts a yes-or-no question over a window and suspends the caller until it is answered.
 * confirmThenRemove takes the asking as a function, which askToConfirm fits, and runs the removal
 * only after a yes. Both coroutines watch their widgets through a QPointer, since a widget can be
 * destroyed while they are suspended.
 */
#include "core/widgets/confirm_action.h"

#include <QPointer>
#include <QWidget>

#include "core/widgets/app_toast.h"
#include "core/widgets/confirm_action_page.h"
#include "core/widgets/covering_page.h"
#include "core/widgets/layer_answer.h"

namespace morvane {

QCoro::Task<bool> askToConfirm(QWidget* context, ConfirmRequest request) {
    if (!context) co_return false;
    const QPointer<ConfirmActionPage> page =
        new ConfirmActionPage(request.title, request.message, request.confirmLabel, request.destructive);
    showCovering(page, context->window());
    const std::optional<bool> confirmed = co_await answerOf(page.data(), &ConfirmActionPage::finished);
    // The window went with the page: whatever was pressed, nobody is left to act on it.
    if (!page) co_return false;
    // deleteLater keeps the page alive until the event loop runs again, as this may still be
    // inside the page's own finished signal.
    page->deleteLater();
    // No answer at all counts as a no.
    co_return confirmed.value_or(false);
}

QCoro::Task<bool> confirmThenRemove(QWidget* page, ConfirmAsker ask, ConfirmRequest request,
                                    std::function<std::expected<void, Failure>()> remove) {
    const QPointer<QWidget> alive(page);
    const bool confirmed = co_await ask(page, request);
    if (!confirmed || !alive) co_return false;
    const std::expected<void, Failure> removed = remove();
    if (!removed) {
        AppToast::error(page, removed.error().message);
        co_return false;
    }
    co_return true;
}

ConfirmRequest removalRequest(const QString& title, const QString& name) {
    return {.title = title,
            .message = QStringLiteral("Remove \"%1\"? This cannot be undone.").arg(name),
            .confirmLabel = QStringLiteral("Delete"),
            .destructive = true};
}

}  // namespace morvane

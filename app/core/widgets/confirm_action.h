// Asking the user to confirm one action on a full page over the calling screen's window.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <expected>
#include <functional>

#include "core/error/failure.h"

class QWidget;

namespace morvane {

struct ConfirmRequest {
    QString title;
    QString message;
    QString confirmLabel;
    bool destructive = false;  // a red confirm button
};

// The destructive question before a record is removed: `title` ("Delete supplier") over
// "Remove "name"? This cannot be undone.", confirmed by "Delete".
ConfirmRequest removalRequest(const QString& title, const QString& name);

// How a screen asks; askToConfirm, or a test's stand-in.
using ConfirmAsker = std::function<QCoro::Task<bool>(QWidget* context, ConfirmRequest request)>;

// Asks `request` over `page`, then, when confirmed and `page` is still there, runs `remove`; a
// failure is shown on `page` as an error toast. True only when the record was removed.
QCoro::Task<bool> confirmThenRemove(QWidget* page, ConfirmAsker ask, ConfirmRequest request,
                                    std::function<std::expected<void, Failure>()> remove);

// Covers the window of `context` with a ConfirmActionPage until it is answered, then takes it
// away. True for confirm; false for cancel, back, and a window that went away meanwhile.
QCoro::Task<bool> askToConfirm(QWidget* context, ConfirmRequest request);

}  // namespace morvane

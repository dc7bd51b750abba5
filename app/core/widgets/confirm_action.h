// Asking the user to confirm one action on a full page over the calling screen's window.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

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

// Covers the window of `context` with a ConfirmActionPage until it is answered, then takes it
// away. True for confirm; false for cancel, back, and a window that went away meanwhile.
QCoro::Task<bool> askToConfirm(QWidget* context, ConfirmRequest request);

}  // namespace morvane

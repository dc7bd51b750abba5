// The mouse wheel over a drop-down that is not open scrolls whatever holds it, as it does over a
// label: a form turned through with the wheel never changes a choice that passes under the
// pointer (a GST rate, a unit, a category, or its "Add new category…" item), nor takes the focus.
#pragma once

#include <QObject>

class QCoreApplication;

namespace morvane {

class ClosedComboWheel final : public QObject {
public:
    // Watches every widget of `app` for as long as this lives; `app` outlives it.
    explicit ClosedComboWheel(QCoreApplication& app);
    Q_DISABLE_COPY_MOVE(ClosedComboWheel)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace morvane

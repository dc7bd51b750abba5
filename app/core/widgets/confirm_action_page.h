// A full page that asks the user to confirm one action. The caller places it (on its navigator or
// stack) and takes it away when it finishes.
#pragma once

#include <QWidget>

namespace morvane {

class ConfirmActionPage final : public QWidget {
    Q_OBJECT

public:
    // A destructive action gets a red confirm button.
    ConfirmActionPage(const QString& title, const QString& message, const QString& confirmLabel,
                      bool destructive, QWidget* parent = nullptr);

signals:
    // True for confirm; false for cancel and the back chevron. Sent once.
    void finished(bool confirmed);

private:
    void finish(bool confirmed);

    bool m_finished = false;
};

}  // namespace morvane

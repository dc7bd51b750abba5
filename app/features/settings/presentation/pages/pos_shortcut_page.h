// The page on which the shop chooses the keys of the desktop counter and of its payment step: a
// row per action with its key; a tap on a row captures the next key pressed for it.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "core/billing/pos_shortcut_keys.h"

class QLabel;
class QPushButton;

namespace morvane {

class PosShortcutPage final : public QWidget {
    Q_OBJECT

public:
    // `keys` outlives the page; `onBack` leaves it.
    PosShortcutPage(PosShortcutKeys& keys, std::function<void()> onBack, QWidget* parent = nullptr);

    std::optional<PosShortcutAction> capturing() const { return m_capturing; }
    void startCapture(PosShortcutAction action);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void capture(LogicalKey key);
    void redraw();

    PosShortcutKeys& m_keys;
    std::optional<PosShortcutAction> m_capturing;
    QLabel* m_instruction;
    QList<QPushButton*> m_rows;  // in action order
    QPushButton* m_cancel;
};

}  // namespace morvane

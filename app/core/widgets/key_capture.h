// Capturing the next key pressed inside a widget, for the screens that let the shop choose its
// shortcut keys: while a capture runs, key presses in the scope go to it and nowhere else.
#pragma once

#include <QObject>

#include <functional>

#include "core/billing/logical_key.h"

class QWidget;

namespace morvane {

class KeyCapture final : public QObject {
    Q_OBJECT

public:
    // Watches key events sent to `scope` or a widget inside it, which owns the capture. While
    // `capturing` answers true, each key press (auto-repeats aside) goes to `onKey` and every key
    // event is swallowed; otherwise they pass on to the rest of the app.
    KeyCapture(QWidget* scope, std::function<bool()> capturing, std::function<void(LogicalKey)> onKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inScope(QObject* watched) const;

    QWidget* m_scope;
    std::function<bool()> m_capturing;
    std::function<void(LogicalKey)> m_onKey;
};

}  // namespace morvane

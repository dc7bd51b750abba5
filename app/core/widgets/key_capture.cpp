/*
 * Sees the application's key events and narrows them down in steps: other event types pass, then
 * those that come while no capture runs or that go to a receiver outside the scope. What remains
 * is swallowed.
 */
#include "core/widgets/key_capture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace morvane {

KeyCapture::KeyCapture(QWidget* scope, std::function<bool()> capturing, std::function<void(LogicalKey)> onKey)
    : QObject(scope), m_scope(scope), m_capturing(std::move(capturing)), m_onKey(std::move(onKey)) {
    // On the application, so keys reach the capture before any button or list in the scope acts
    // on them.
    qApp->installEventFilter(this);
}

bool KeyCapture::inScope(QObject* watched) const {
    // Qt hands a key to the window object before the focused widget; that first delivery passes
    // here.
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    return widget == m_scope || m_scope->isAncestorOf(widget);
}

bool KeyCapture::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    if (!m_capturing() || !inScope(watched)) return false;
    // Releases and shortcut overrides are swallowed unreported, so one stroke gives one key.
    if (type != QEvent::KeyPress) return true;
    const auto* press = static_cast<QKeyEvent*>(event);
    if (!press->isAutoRepeat()) m_onKey(LogicalKey::fromQt(press->key(), press->modifiers()));
    return true;
}

}  // namespace morvane

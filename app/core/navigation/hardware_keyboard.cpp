/*
 * Filters the events of the whole application and turns each fresh key press on a widget into a
 * LogicalKey for the registered handlers; a true return from the filter stops the event.
 */
#include "core/navigation/hardware_keyboard.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace morvane {

HardwareKeyboard& HardwareKeyboard::instance() {
    static HardwareKeyboard* keyboard = new HardwareKeyboard;  // lives as long as the application
    return *keyboard;
}

// Needs an existing QCoreApplication, which becomes the parent and deletes this object at its end.
HardwareKeyboard::HardwareKeyboard() : QObject(QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(this);
}

HardwareKeyboard::HandlerId HardwareKeyboard::addHandler(Handler handler) {
    // Ids count up from 1 and are not reused, so an old id cannot remove a newer handler.
    m_handlers.push_back({++m_lastId, std::move(handler)});
    return m_lastId;
}

void HardwareKeyboard::removeHandler(HandlerId id) {
    std::erase_if(m_handlers, [id](const Entry& entry) { return entry.id == id; });
}

bool HardwareKeyboard::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends a key press to the window object before the widget; skipping non-widgets keeps
    // handlers from seeing one press twice.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    if (press->isAutoRepeat()) return false;
    const LogicalKey key = LogicalKey::fromQt(press->key(), press->modifiers());
    if (key.id == 0) return false;
    // A handler may remove itself (its screen closes): walk a copy.
    const std::vector<Entry> handlers = m_handlers;
    for (auto entry = handlers.rbegin(); entry != handlers.rend(); ++entry) {
        if (entry->handler(key)) return true;
    }
    return false;
}

}  // namespace morvane

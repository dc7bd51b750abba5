#include "core/window/desktop_fullscreen.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <exception>

#include "core/sync/setting_reads.h"
#include "core/window/window_channel.h"

namespace morvane {

DesktopFullscreen::DesktopFullscreen(stowbox::Box<stowbox::Value> settings, WindowChannel* channel, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_channel(channel) {}

void DesktopFullscreen::restore() {
    const bool full = settingBool(m_settings.get(kSettingKey)).value_or(true);
    if (!m_keysInstalled && QCoreApplication::instance()) {
        // Before the focused screen sees it, so no field or page can swallow F11.
        QCoreApplication::instance()->installEventFilter(this);
        m_keysInstalled = true;
    }
    active.setValue(full);
    apply(full);
}

void DesktopFullscreen::toggle() {
    const bool full = !active.value();
    m_settings.put(kSettingKey, stowbox::Value(full));
    active.setValue(full);
    apply(full);
}

void DesktopFullscreen::apply(bool full) {
    // What the window answers is not read: a window that did not follow keeps the choice shown.
    if (m_channel) m_channel->setFullScreen(full);
}

bool DesktopFullscreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F11 && !key->isAutoRepeat()) {
            try {
                toggle();
            } catch (const std::exception& error) {
                qWarning("The full-screen choice could not be stored: %s", error.what());
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace morvane

#include "host_window.h"

#include <QLayout>

namespace morvane {

HostWindow::HostWindow(const QString& title, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(title);
    resize(1440, 900);
    // A page that asks for more height than the window has (strips stacked over the counter)
    // scrolls or squeezes inside it: the window never grows past the screen's edge, where the
    // counter's keys and a form's Save could no longer be reached, and never stays grown.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
}

void HostWindow::showFirstFrame() {
    m_shown = true;
    if (!m_modeChosenByApp || m_fullscreen) {
        applyFullscreen(true);
    } else {
        showMaximized();
    }
}

void HostWindow::raiseToFront() {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

bool HostWindow::setFullScreen(bool full) {
    m_modeChosenByApp = true;
    if (!m_shown) {
        // Before the first frame only the choice is kept; the first frame applies it.
        m_fullscreen = full;
    } else if (full != m_fullscreen) {
        applyFullscreen(full);
    }
    return m_fullscreen;
}

void HostWindow::applyFullscreen(bool on) {
    m_fullscreen = on;
    // Qt's full screen is borderless on the monitor the window is on; leaving it always ends in a
    // maximised window, whatever it was before.
    if (on) {
        showFullScreen();
    } else {
        showNormal();
        showMaximized();
    }
}

}  // namespace morvane

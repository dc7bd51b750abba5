/*
 * Shows the display app for one port, filling a top-level widget without margins, and switches
 * that widget between framed and borderless full screen.
 */
#include "display_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "features/kitchen/presentation/pages/kds_external_app.h"

namespace morvane {

DisplayWindow::DisplayWindow(int port) : QWidget(nullptr, Qt::Window), m_port(port) {
    setWindowTitle(QStringLiteral("Morvane Display"));
    resize(1280, 720);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new KdsExternalApp(port, {}, this));
}

void DisplayWindow::place(const QRect& rect, bool fill, bool kitchen) {
    setWindowTitle(kitchen ? QStringLiteral("Morvane Kitchen") : QStringLiteral("Morvane Customer Display"));
    const bool wasFramed = !(windowFlags() & Qt::FramelessWindowHint);
    // The two are equal just when the frame has to change: fill on a framed window, or no fill on
    // a frameless one. Changing flags hides a widget, so one of the show calls below must follow.
    if (fill == wasFramed) setWindowFlags(fill ? Qt::Window | Qt::FramelessWindowHint : Qt::Window);
    QScreen* target = QGuiApplication::screenAt(rect.center());
    if (target) setScreen(target);
    if (fill) {
        setGeometry(rect);
        showFullScreen();
    } else {
        // Full screen is left first, so that the rectangle applies to the normal window.
        showNormal();
        setGeometry(rect);
    }
    raise();
}

void DisplayWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted()) emit closedByUser();
}

}  // namespace morvane

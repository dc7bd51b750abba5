/*
 * Turns the app's loosely typed requests into one owned display window. A request is read and
 * checked in full before the current window is touched, so a refused one leaves it as it was. The
 * window then goes either through drop or through its own close signal, and both empty the pointer
 * before telling the app.
 */
#include "display_window_host.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

#include "display_window.h"

namespace morvane {

namespace {

// A 64-bit number keeps its low 32 bits, a real is cut toward zero, anything else reads 0.
int numberOf(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
            return value.toInt();
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            // For example, 4294972419, which is 2^32 + 5123, reads 5123.
            return static_cast<qint32>(static_cast<quint32>(value.toULongLong()));
        case QMetaType::Double:
            return std::isfinite(value.toDouble()) ? static_cast<int>(std::trunc(value.toDouble())) : 0;
        default:
            return 0;
    }
}

// A number does not count as a flag: 1 reads false.
bool flagOf(const QVariant& value) { return value.typeId() == QMetaType::Bool && value.toBool(); }

}  // namespace

DisplayWindowHost::DisplayWindowHost(std::function<void()> closed) : m_closed(std::move(closed)) {}

// At exit the window goes without a notice: nobody listens any more.
DisplayWindowHost::~DisplayWindowHost() { drop(false); }

QVariantList DisplayWindowHost::describeMonitors() {
    QVariantList monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        monitors.append(QVariantMap{{"left", area.left()},     {"top", area.top()},
                                    {"width", area.width()},   {"height", area.height()},
                                    {"primary", screen == primary}});
    }
    return monitors;
}

bool DisplayWindowHost::open(const QVariantMap& request) {
    // Left and top may be missing; they then read 0.
    for (const char* key : {"port", "width", "height"})
        if (!request.contains(QLatin1String(key))) return false;
    const int port = numberOf(request.value("port"));
    const QRect rect(numberOf(request.value("left")), numberOf(request.value("top")), numberOf(request.value("width")),
                     numberOf(request.value("height")));
    const bool fill = flagOf(request.value("fill"));
    const bool kitchen = flagOf(request.value("kitchen"));
    if (port <= 0 || rect.width() < 200 || rect.height() < 200) return false;
    // The same port keeps its window and the display app running in it; another port needs a new
    // window, since the port is fixed at construction.
    if (!m_window || m_window->port() != port) {
        drop(false);
        m_window = std::make_unique<DisplayWindow>(port);
        QObject::connect(m_window.get(), &DisplayWindow::closedByUser, [this] {
            // Inside the window's own close: it goes once that has returned.
            m_window.release()->deleteLater();
            if (m_closed) m_closed();
        });
    }
    m_window->place(rect, fill, kitchen);
    return true;
}

void DisplayWindowHost::close() { drop(true); }

// Without a window this does nothing, so a repeated close gives no second notice.
void DisplayWindowHost::drop(bool notify) {
    if (!m_window) return;
    m_window.reset();
    if (notify && m_closed) m_closed();
}

}  // namespace morvane

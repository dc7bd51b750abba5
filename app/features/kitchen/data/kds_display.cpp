/*
 * Chooses a rectangle for the kitchen display window and asks the window channel to open it there.
 * openKds takes the port, turns the channel's display list into monitors with readMonitors, lets
 * place pick the rectangle and sends both in one request. The mode and attached notifiers change
 * only once the channel has accepted. After that, closeKds or the runner's "kdsClosed" clears
 * attached, and mode keeps its last value.
 */
#include "features/kitchen/data/kds_display.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

#include "core/window/window_channel.h"

namespace morvane {

namespace {

constexpr int kInset = 48;

// A whole number toward zero; 0 when missing; none for a value that is no number.
std::optional<int> numberOf(const QVariantMap& map, const char* key) {
    const QVariant value = map.value(QLatin1String(key));
    if (!value.isValid() || value.isNull()) return 0;
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return static_cast<int>(value.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            // Infinity and NaN have no whole part, so they count as unreadable; 1920.7 becomes
            // 1920.
            return std::isfinite(value.toDouble()) ? std::optional<int>(static_cast<int>(std::trunc(value.toDouble())))
                                                   : std::nullopt;
        default:
            return std::nullopt;
    }
}

// Takes the inset off both sides, so 1920 becomes 1824. A length of 160 or less is kept whole,
// since taking 96 from a very small one would leave nothing or a negative size.
int shrunk(int length) { return length > 160 ? length - 2 * kInset : length; }

}  // namespace

KdsDisplay::KdsDisplay(WindowChannel* channel, std::function<int()> port)
    : m_channel(channel), m_port(std::move(port)) {}

std::optional<QList<KdsMonitor>> KdsDisplay::readMonitors(const QVariantList& list) {
    QList<KdsMonitor> monitors;
    for (const QVariant& entry : list) {
        if (entry.typeId() != QMetaType::QVariantMap) continue;
        const QVariantMap map = entry.toMap();
        const auto left = numberOf(map, "left"), top = numberOf(map, "top");
        const auto width = numberOf(map, "width"), height = numberOf(map, "height");
        if (!left || !top || !width || !height) return std::nullopt;
        // A missing or non-boolean flag counts as not primary, which makes the monitor a candidate
        // for filling.
        const QVariant primary = map.value(QStringLiteral("primary"));
        monitors.append({*left, *top, *width, *height, primary.typeId() == QMetaType::Bool && primary.toBool()});
    }
    return monitors;
}

KdsDisplay::Placement KdsDisplay::place(const QList<KdsMonitor>& monitors) {
    QList<KdsMonitor> candidates;
    for (const KdsMonitor& monitor : monitors)
        if (!monitor.primary) candidates.append(monitor);
    // The stable sort keeps the runner's order among equal areas, so the first listed wins. The
    // areas are multiplied as qint64 because the product of two ints can overflow.
    std::stable_sort(candidates.begin(), candidates.end(), [](const KdsMonitor& a, const KdsMonitor& b) {
        return qint64(a.width) * a.height > qint64(b.width) * b.height;
    });
    if (!candidates.isEmpty()) {
        const KdsMonitor& tv = candidates.first();
        return {QRect(tv.left, tv.top, tv.width, tv.height), true};
    }
    if (monitors.isEmpty()) return {QRect(kInset, kInset, 1280, 800), false};
    // Only primary monitors are left here. The inset is added to the monitor's own corner, which
    // need not be at 0, 0.
    const KdsMonitor& only = monitors.first();
    return {QRect(only.left + kInset, only.top + kInset, shrunk(only.width), shrunk(only.height)), false};
}

KdsOpenResult KdsDisplay::openKds(const QString& wanted) {
    const int port = m_port ? m_port() : 0;
    if (port <= 0 || !m_channel) return {};
    const auto monitors = readMonitors(m_channel->listDisplays());
    if (!monitors) return {};
    const Placement placement = place(*monitors);
    const QRect& rect = placement.rect;
    const QVariantMap request{{"port", port},           {"left", rect.left()},
                              {"top", rect.top()},      {"width", rect.width()},
                              {"height", rect.height()}, {"fill", placement.onSecondScreen},
                              {"kitchen", wanted == QLatin1String("kitchen")}};
    // A refusal returns before the notifiers are touched, so a display that was already open stays
    // attached in its earlier mode.
    if (!m_channel->openKds(request)) return {};
    mode.setValue(wanted);
    attached.setValue(true);
    return {true, placement.onSecondScreen};
}

void KdsDisplay::closeKds() {
    attached.setValue(false);
    if (m_channel) m_channel->closeKds();
}

void KdsDisplay::installHandler() {
    if (!m_channel) return;
    m_channel->setAppCall([this](const QString& method) {
        if (method == QLatin1String("kdsClosed")) attached.setValue(false);
    });
}

}  // namespace morvane

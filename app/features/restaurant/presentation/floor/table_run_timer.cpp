/*
 * Shows a table's elapsed time as text and keeps it current while the session has no end. The
 * constructor and setTimes both end in arm, which joins or leaves the shared ticker and then calls
 * refresh. Each beat calls refresh again, which works the text out anew from the two times instead
 * of counting up, so a missed beat causes no drift.
 */
#include "features/restaurant/presentation/floor/table_run_timer.h"

#include <QPainter>

#include <algorithm>

#include "features/restaurant/presentation/floor/run_ticker.h"

namespace morvane {

namespace {

// The widest digit of the font is every digit's cell.
int digitWidth(const QFontMetrics& metrics) {
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit) widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    return widest;
}

// Must add up widths just as paintEvent advances, or the hint and the alignment would not fit the
// drawn text.
int textWidth(const QString& text, const QFontMetrics& metrics) {
    const int cell = digitWidth(metrics);
    int width = 0;
    for (const QChar c : text) width += c.isDigit() ? cell : metrics.horizontalAdvance(c);
    return width;
}

}  // namespace

TableRunTimer::TableRunTimer(RunTicker& ticker, QDateTime startedAt, std::optional<QDateTime> endedAt, QWidget* parent)
    : QWidget(parent), m_ticker(ticker), m_startedAt(std::move(startedAt)), m_endedAt(std::move(endedAt)) {
    setObjectName(QStringLiteral("tableRunTimer"));
    // The connection lasts as long as the widget, so the flag is what keeps a closed session from
    // following beats.
    connect(&m_ticker, &RunTicker::ticked, this, [this] {
        if (m_listening) refresh();
    });
    arm();
}

// Gives back the listen that is still open, keeping the ticker's calls paired.
TableRunTimer::~TableRunTimer() {
    if (m_listening) m_ticker.unlisten();
}

QString TableRunTimer::format(std::chrono::milliseconds duration) {
    // Whole seconds, rounded towards zero: 3,723,999 ms gives 3723, so h is 1, m is 62 % 60 = 2
    // and s is 3, shown as "1:02:03".
    const long long total = std::max<long long>(0, duration.count() / 1000);
    const long long h = total / 3600;
    const long long m = total / 60 % 60;
    const long long s = total % 60;
    const auto two = [](long long n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (h == 0) return two(m) + ':' + two(s);
    return QString::number(h) + ':' + two(m) + ':' + two(s);
}

void TableRunTimer::setTimes(QDateTime startedAt, std::optional<QDateTime> endedAt) {
    // QDateTime compares instants, whatever the zone each was read in.
    if (startedAt == m_startedAt && endedAt == m_endedAt) return;
    m_startedAt = std::move(startedAt);
    m_endedAt = std::move(endedAt);
    arm();
}

// Listens or unlistens only when the running state flips, so new times on a timer that already
// runs do not register it twice.
void TableRunTimer::arm() {
    const bool run = !m_endedAt;
    if (run != m_listening) {
        if (run) m_ticker.listen();
        else m_ticker.unlisten();
        m_listening = run;
    }
    refresh();
}

void TableRunTimer::refresh() {
    const std::int64_t end = m_endedAt ? m_endedAt->toMSecsSinceEpoch() : m_ticker.nowMs();
    const QString text = format(std::chrono::milliseconds(end - m_startedAt.toMSecsSinceEpoch()));
    if (text == m_text) return;
    // Digits share one width, so only a change of length needs a new layout, as from "59:59" to
    // "1:00:00".
    const bool wider = text.size() != m_text.size();
    m_text = text;
    if (wider) updateGeometry();
    update();
}

QSize TableRunTimer::sizeHint() const {
    const QFontMetrics metrics(font());
    return {textWidth(m_text.isEmpty() ? QStringLiteral("00:00") : m_text, metrics) + 2, metrics.height()};
}

void TableRunTimer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    const int cell = digitWidth(metrics);
    const int width = textWidth(m_text, metrics);
    int x = 0;
    if (m_alignment & Qt::AlignHCenter) x = (this->width() - width) / 2;
    else if (m_alignment & Qt::AlignRight) x = this->width() - width;
    const int baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    for (const QChar c : m_text) {
        const int advance = c.isDigit() ? cell : metrics.horizontalAdvance(c);
        // Centres a narrow digit in its cell: a 6 pixel "1" in a 10 pixel cell starts 2 pixels in.
        const int offset = c.isDigit() ? (cell - metrics.horizontalAdvance(c)) / 2 : 0;
        painter.drawText(x + offset, baseline, QString(c));
        x += advance;
    }
}

}  // namespace morvane

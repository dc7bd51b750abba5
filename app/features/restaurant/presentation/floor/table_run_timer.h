// How long a table has been running: from the session's opening to now, redrawn on the shared
// beat, or to its close, fixed. Digits keep one width, so the figures do not jitter as they tick.
#pragma once

#include <QDateTime>
#include <QWidget>

#include <chrono>
#include <optional>

namespace morvane {

class RunTicker;

class TableRunTimer final : public QWidget {
    Q_OBJECT

public:
    // `ticker` outlives the timer.
    TableRunTimer(RunTicker& ticker, QDateTime startedAt, std::optional<QDateTime> endedAt, QWidget* parent = nullptr);
    ~TableRunTimer() override;

    // "05:07" below an hour, "1:02:03" from one on; a negative time reads as zero.
    static QString format(std::chrono::milliseconds duration);

    // Follows the beat again only when a time changed (as an instant).
    void setTimes(QDateTime startedAt, std::optional<QDateTime> endedAt);
    bool running() const { return m_listening; }
    QString text() const { return m_text; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void arm();
    void refresh();

    RunTicker& m_ticker;
    QDateTime m_startedAt;
    std::optional<QDateTime> m_endedAt;
    bool m_listening = false;
    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

}  // namespace morvane

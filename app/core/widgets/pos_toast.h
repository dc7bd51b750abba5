// The toast card on screen: it slides in at the top of its window, shows the latest request of
// AppToast, and slides out when that request's time is up.
#pragma once

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/utils/timer_source.h"
#include "core/utils/value_notifier.h"
#include "core/widgets/pos_toast_style.h"

namespace morvane {

class PosToast final : public QWidget {
    Q_OBJECT

public:
    using Data = ValueNotifier<std::optional<ToastData>>;

    static constexpr int kEnterMs = 220;
    static constexpr int kLeaveMs = 160;

    // A child of `window` that lets every click through to the screen below. `onRemoved` takes
    // the card away once it has slid out, and is handed the card; `data` and `timers` must outlive it.
    PosToast(QWidget* window, Data& data, std::function<void(PosToast*)> onRemoved, TimerSource& timers);
    ~PosToast() override;

    const ToastData& shown() const { return m_shown; }
    // The title row's text, empty when the title rule hides it.
    QString titleText() const;
    // The message, or the style's default label when there is nothing else to read.
    QString bodyText() const;
    bool isClosing() const { return m_closing; }
    // Taken off the screen: hears no more requests and fires no more timers, so a card that is
    // only waiting for its deletion can never come back.
    void retire();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onDataChanged();
    void present(const ToastData& data);
    void leave();
    void finishClose(std::uint64_t closedSequence);
    void startAnimation(bool forward, int durationMs, std::function<void()> done);
    double progress() const;  // 0 hidden, 1 in place
    int cardHeight() const;
    void place();

    Data& m_data;
    std::function<void(PosToast*)> m_onRemoved;
    TimerSource& m_timers;
    Data::ListenerId m_listener;

    ToastData m_shown;
    std::optional<std::uint64_t> m_sequenceOnShow;  // none before the first show
    bool m_closing = false;
    std::unique_ptr<TimerSource::Pending> m_closeTimer;

    // The one animation, forward on entry and backward on leaving, from where it stands.
    bool m_forward = true;
    double m_fromProgress = 0;
    std::int64_t m_animationStartMs = 0;
    int m_animationMs = 0;
    std::unique_ptr<TimerSource::Pending> m_animationEnd;
    QTimer m_frames;  // repaints while the animation runs; the time itself comes from m_timers
};

}  // namespace morvane

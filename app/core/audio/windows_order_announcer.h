// Plays order announcements strictly one after another: a ring, then the order spoken. Turning the
// announce switch off silences the one playing and drops those waiting; one that runs past 45 s is
// stopped so the next can start. Nothing here reaches the caller: failures go to the debug log.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <deque>
#include <memory>

#include "core/utils/one_shot.h"

namespace morvane {

class AnnouncementPlayer;
class QrOrderAnnounce;
class TimerSource;

class WindowsOrderAnnouncer final {
public:
    static constexpr int kLimitMs = 45'000;

    // All borrowed outlive the announcer.
    WindowsOrderAnnouncer(AnnouncementPlayer& player, TimerSource& timers, QrOrderAnnounce& announceSwitch);
    ~WindowsOrderAnnouncer();
    WindowsOrderAnnouncer(const WindowsOrderAnnouncer&) = delete;
    WindowsOrderAnnouncer& operator=(const WindowsOrderAnnouncer&) = delete;

    // The program's announcer, over the machine's sound output and speech service.
    static WindowsOrderAnnouncer& instance();

    // Queues the trimmed text behind those waiting; ends when it was played or dropped. Nothing
    // is queued while the switch is off or for a blank text.
    QCoro::Task<> announce(QString text, bool hindi);
    // Once: the switch going off stops the announcements.
    void bind();
    // Silences the one playing; those queued until now are dropped, later ones play.
    void stop();

    bool playing() const { return m_current != nullptr; }

private:
    enum class End { played, failed, timedOut, stopped };
    struct Outcome {
        End end;
        QString error{};
    };

    struct Waiting {
        QString text;
        bool hindi = false;
        std::uint64_t generation = 0;  // when it was queued
        std::shared_ptr<OneShot<bool>> done;
    };

    QCoro::Task<> drain();
    QCoro::Task<> play(QString text, bool hindi);
    bool current(std::uint64_t generation) const;

    AnnouncementPlayer& m_player;
    TimerSource& m_timers;
    QrOrderAnnounce& m_switch;
    std::deque<Waiting> m_waiting;  // behind the one playing, oldest first
    bool m_draining = false;
    std::uint64_t m_generation = 0;           // raised by every stop
    std::shared_ptr<OneShot<Outcome>> m_current;  // the announcement playing, settled by its end
    bool m_bound = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace morvane

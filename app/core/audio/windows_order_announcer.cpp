/*
 * Queues order announcements and plays them one at a time, each caller waiting until its own was
 * played or dropped. An announcement is stamped with the current generation when queued, and a
 * single drain loop takes the oldest and hands it to the player. A stop raises the generation, so
 * entries queued before it no longer match and are dropped as the loop reaches them. The
 * coroutines keep their own copy of the alive flag and check it after waiting, before they touch
 * members again.
 */
#include "core/audio/windows_order_announcer.h"

#include <QDebug>

#include <exception>

#include "core/audio/announcement_player.h"
#include "core/audio/platform/speech_announcement_player.h"
#include "core/audio/qr_order_announce.h"
#include "core/utils/timer_source.h"

namespace morvane {

namespace {

void logFailure(const QString& why) {
    qDebug().noquote() << QStringLiteral("Windows order announcement failed: ") + why;
}

}  // namespace

WindowsOrderAnnouncer::WindowsOrderAnnouncer(AnnouncementPlayer& player, TimerSource& timers,
                                             QrOrderAnnounce& announceSwitch)
    : m_player(player), m_timers(timers), m_switch(announceSwitch) {}

// The flag goes down first, so a coroutine that resumes from here on leaves the members alone.
// Then the playing announcement is stopped and the callers still queued are released.
WindowsOrderAnnouncer::~WindowsOrderAnnouncer() {
    *m_alive = false;
    stop();
    for (const Waiting& waiting : std::exchange(m_waiting, {})) waiting.done->settle(false);
}

WindowsOrderAnnouncer& WindowsOrderAnnouncer::instance() {
    // The player is constructed before the announcer that borrows it, and statics are destroyed in
    // reverse order, so it also goes last.
    static SpeechAnnouncementPlayer player;
    static WindowsOrderAnnouncer announcer(player, QtTimerSource::instance(), QrOrderAnnounce::instance());
    return announcer;
}

void WindowsOrderAnnouncer::bind() {
    if (m_bound) return;
    m_bound = true;
    m_switch.addToggleListener(this, [this](bool on) {
        if (!on) stop();
    });
}

bool WindowsOrderAnnouncer::current(std::uint64_t generation) const {
    return generation == m_generation && m_switch.isOn();
}

QCoro::Task<> WindowsOrderAnnouncer::announce(QString text, bool hindi) {
    bind();
    if (!m_switch.isOn()) co_return;
    text = text.trimmed();
    if (text.isEmpty()) co_return;
    const auto done = std::make_shared<OneShot<bool>>();
    // Queued at generation 0, an entry is dropped if a stop has raised the counter to 1 by its
    // turn, even when the switch is on again.
    m_waiting.push_back({std::move(text), hindi, m_generation, done});
    // One loop serves all callers. A second one would play over the first.
    if (!m_draining) drain();
    co_await OneShot<bool>::wait(done);
}

QCoro::Task<> WindowsOrderAnnouncer::drain() {
    const std::shared_ptr<bool> alive = m_alive;
    m_draining = true;
    while (*alive && !m_waiting.empty()) {
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        // A stop since it was queued drops it.
        if (current(next.generation)) co_await play(std::move(next.text), next.hindi);
        // Played and dropped entries both release their caller. This uses just the local entry, so
        // it also works once the announcer is gone.
        next.done->settle(true);
    }
    if (*alive) m_draining = false;
}

QCoro::Task<> WindowsOrderAnnouncer::play(QString text, bool hindi) {
    const std::shared_ptr<bool> alive = m_alive;
    auto shot = std::make_shared<OneShot<Outcome>>();
    // Set before the player starts, so that a stop can find the announcement from its first
    // moment.
    m_current = shot;
    // Whichever comes first settles the announcement: its end, its failure, the time limit or a stop.
    [](QCoro::Task<> playing, std::shared_ptr<OneShot<Outcome>> shot) -> QCoro::Task<> {
        // The task and the shot are parameters because a coroutine keeps those in its frame, while
        // captures would die with the temporary lambda.
        try {
            co_await std::move(playing);
            shot->settle({End::played});
        } catch (const std::exception& error) {
            shot->settle({End::failed, QString::fromUtf8(error.what())});
        }
    }(m_player.play(text, hindi), shot);
    const std::unique_ptr<TimerSource::Pending> limit =
        m_timers.startOneShot(kLimitMs, [shot] { shot->settle({End::timedOut}); });
    const Outcome outcome = co_await OneShot<Outcome>::wait(shot);
    if (!*alive) co_return;
    if (m_current == shot) m_current.reset();
    switch (outcome.end) {
        case End::played:
        case End::stopped:
            break;
        case End::failed:
            logFailure(outcome.error);
            break;
        // The player is stopped directly, not through stop(), which would raise the generation and
        // drop the orders still waiting.
        case End::timedOut:
            // Left playing, it would hold every later order behind it.
            m_player.stop();
            logFailure(QStringLiteral("it ran past %1 s and was stopped").arg(kLimitMs / 1000));
            break;
    }
}

void WindowsOrderAnnouncer::stop() {
    ++m_generation;
    // Emptied before the player is stopped, so a second stop finds nothing playing and leaves the
    // player alone.
    if (const std::shared_ptr<OneShot<Outcome>> playing = std::exchange(m_current, {})) {
        m_player.stop();
        playing->settle({End::stopped});
    }
}

}  // namespace morvane

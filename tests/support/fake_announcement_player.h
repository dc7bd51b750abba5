// An announcement player that plays nothing: it records what it was asked to play, and each
// play ends only when the test says so (or fails at once, or never ends).
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

#include "core/audio/announcement_player.h"
#include "core/utils/one_shot.h"

namespace morvane::test {

class FakeAnnouncementPlayer final : public AnnouncementPlayer {
public:
    enum class Next { waits, fails };

    QCoro::Task<> play(QString text, bool hindi) override {
        played.append(hindi ? QStringLiteral("hi:") + text : text);
        if (next == Next::fails) throw std::runtime_error("no voice");
        m_end = std::make_shared<OneShot<bool>>();
        const std::shared_ptr<OneShot<bool>> end = m_end;
        co_await OneShot<bool>::wait(end);
    }
    // As a real player's: the play ends.
    void stop() override {
        ++stops;
        finish();
    }

    // Ends the play that is waiting, as a voice that spoke to the end.
    void finish() {
        if (m_end) std::exchange(m_end, {})->settle(true);
    }

    Next next = Next::waits;
    QStringList played;
    int stops = 0;

private:
    std::shared_ptr<OneShot<bool>> m_end;
};

}  // namespace morvane::test

// Order announcements on this desktop: the ring through the sound output, as the counter's own
// sounds play, then the text spoken by the desktop's speech service (speech-dispatcher, with its
// Hindi and English voices). Nothing is written to disk and no process is started: stopping
// silences only this player's own ring and speech.
#pragma once

#include <QObject>

#include <cstdint>
#include <memory>

#include "core/audio/announcement_player.h"
#include "core/utils/one_shot.h"

class QSoundEffect;
class QTextToSpeech;

namespace morvane {

class SpeechAnnouncementPlayer final : public QObject, public AnnouncementPlayer {
    Q_OBJECT

public:
    SpeechAnnouncementPlayer();
    ~SpeechAnnouncementPlayer() override;

    QCoro::Task<> play(QString text, bool hindi) override;
    void stop() override;

private:
    // Each true when it was heard to the end.
    QCoro::Task<bool> ring();
    QCoro::Task<bool> speak(QString text, bool hindi);
    QCoro::Task<bool> waitForEnd();
    void chooseVoice(bool hindi);

    std::unique_ptr<QSoundEffect> m_ring;
    std::unique_ptr<QTextToSpeech> m_speech;
    std::shared_ptr<OneShot<bool>> m_end;  // settled when the ring or the speech now playing ends
    std::uint64_t m_stops = 0;             // raised by every stop
};

}  // namespace morvane

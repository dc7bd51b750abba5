/*
 * Plays an announcement as two waits in a row, first the ring and then the speech, without
 * blocking the event loop. Each step puts a fresh one-shot in m_end, starts its sound and waits
 * until a Qt signal or a stop settles it. Both steps share that one field, so a player serves one
 * announcement at a time. The ring effect and the speech engine are kept between announcements.
 */
#include "core/audio/platform/speech_announcement_player.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTextToSpeech>
#include <QUrl>
#include <QVoice>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace morvane {

namespace {

constexpr const char* kRing = "qrc:/assets/sounds/morvane_tring.wav";
constexpr const char* kEngine = "speechd";

// The locale to speak in: the language asked for as spoken in India where there is one, else
// anywhere; English the same way when the language asked for has no voice.
std::optional<QLocale> pickLocale(const QList<QLocale>& locales, bool hindi) {
    // The passes run from best to worst match. With en_US and en_IN on offer and Hindi asked for,
    // both Hindi passes find nothing and the first English pass picks en_IN.
    for (const QLocale::Language language : {hindi ? QLocale::Hindi : QLocale::English, QLocale::English})
        for (const bool india : {true, false})
            for (const QLocale& locale : locales)
                if (locale.language() == language && (!india || locale.territory() == QLocale::India)) return locale;
    return std::nullopt;
}

}  // namespace

SpeechAnnouncementPlayer::SpeechAnnouncementPlayer() = default;
SpeechAnnouncementPlayer::~SpeechAnnouncementPlayer() = default;

QCoro::Task<> SpeechAnnouncementPlayer::play(QString text, bool hindi) {
    // Remembered so that a stop during either wait shows up as a changed count; the waits' own
    // results cannot tell a stop from a failure.
    const std::uint64_t stops = m_stops;
    const bool rang = co_await ring();
    if (m_stops != stops) co_return;
    const bool spoke = co_await speak(std::move(text), hindi);
    // A stopped play ends quietly. Without this check, a stop during the speech after a ring that
    // could not play would be thrown as an error.
    if (m_stops != stops) co_return;
    if (!rang && !spoke) throw std::runtime_error("no sound output and no voice to speak with");
}

void SpeechAnnouncementPlayer::stop() {
    // Raised before anything is silenced, because stopping the ring can signal its end and settle
    // the wait as heard; play still sees the new count.
    ++m_stops;
    if (m_ring) m_ring->stop();
    if (m_speech) m_speech->stop();
    // Taken out of the field before it is settled, so whatever runs as a result no longer finds it
    // there.
    if (const std::shared_ptr<OneShot<bool>> end = std::exchange(m_end, {})) end->settle(false);
}

QCoro::Task<bool> SpeechAnnouncementPlayer::waitForEnd() {
    const std::shared_ptr<OneShot<bool>> end = m_end;
    const bool heard = co_await OneShot<bool>::wait(end);
    // Cleared only if it is still the one waited for, so a newer wait that has replaced it is left
    // alone.
    if (m_end == end) m_end.reset();
    co_return heard;
}

QCoro::Task<bool> SpeechAnnouncementPlayer::ring() {
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull()) co_return false;
    // An effect stays with the output it was made for, so a changed default output needs a new
    // one.
    if (!m_ring || m_ring->audioDevice() != output) {
        m_ring = std::make_unique<QSoundEffect>(output);
        m_ring->setSource(QUrl(QString::fromLatin1(kRing)));
    }
    if (m_ring->status() == QSoundEffect::Error) co_return false;
    m_end = std::make_shared<OneShot<bool>>();
    QSoundEffect* effect = m_ring.get();
    const QMetaObject::Connection ended = connect(effect, &QSoundEffect::playingChanged, this, [this, effect] {
        if (!effect->isPlaying() && m_end) m_end->settle(true);
    });
    // The sound may still be loading when play is called; a load that fails then is reported here,
    // and without this the wait could stay open.
    const QMetaObject::Connection failed = connect(effect, &QSoundEffect::statusChanged, this, [this, effect] {
        if (effect->status() == QSoundEffect::Error && m_end) m_end->settle(false);
    });
    effect->play();
    const bool heard = co_await waitForEnd();
    // The effect lives on for the next ring, and a handler left connected would act on that ring's
    // wait as well.
    disconnect(ended);
    disconnect(failed);
    co_return heard;
}

void SpeechAnnouncementPlayer::chooseVoice(bool hindi) {
    const std::optional<QLocale> locale = pickLocale(m_speech->availableLocales(), hindi);
    if (!locale) return;
    // The voices listed below belong to the engine's current locale, so the locale has to be set
    // first.
    if (m_speech->locale() != *locale) m_speech->setLocale(*locale);
    // A woman's voice where the locale has one, as the shop's counters speak.
    const QList<QVoice> voices = m_speech->availableVoices();
    const auto female = std::ranges::find(voices, QVoice::Female, &QVoice::gender);
    if (female != voices.end()) m_speech->setVoice(*female);
    else if (!voices.isEmpty()) m_speech->setVoice(voices.first());
}

QCoro::Task<bool> SpeechAnnouncementPlayer::speak(QString text, bool hindi) {
    if (!m_speech) {
        // Checked again at each announcement until an engine has been made, so a speech service
        // installed later can still be picked up.
        if (!QTextToSpeech::availableEngines().contains(QString::fromLatin1(kEngine))) co_return false;
        m_speech = std::make_unique<QTextToSpeech>(QString::fromLatin1(kEngine));
    }
    // No speech service to talk to. An engine that found no voice for the machine's own language
    // reports an error too, yet speaks with a voice chosen here.
    if (m_speech->state() == QTextToSpeech::Error &&
        m_speech->errorReason() == QTextToSpeech::ErrorReason::Initialization)
        co_return false;
    chooseVoice(hindi);
    // Made before say, so that a state change signalled during that call already has something to
    // settle.
    m_end = std::make_shared<OneShot<bool>>();
    QTextToSpeech* speech = m_speech.get();
    const QMetaObject::Connection changed =
        connect(speech, &QTextToSpeech::stateChanged, this, [this, started = false](QTextToSpeech::State state) mutable {
            // Ready counts as the end only after Speaking: a Ready that arrives first is ignored,
            // while Speaking followed by Ready settles the wait as heard.
            if (state == QTextToSpeech::Speaking) started = true;
            if (!m_end) return;
            if (state == QTextToSpeech::Error) m_end->settle(false);
            else if (state == QTextToSpeech::Ready && started) m_end->settle(true);
        });
    speech->say(text);
    const bool heard = co_await waitForEnd();
    disconnect(changed);
    co_return heard;
}

}  // namespace morvane

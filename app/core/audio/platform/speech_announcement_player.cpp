#include "core/audio/platform/speech_announcement_player.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTextToSpeech>
#include <QUrl>
#include <QVoice>

#include <stdexcept>

namespace morvane {

namespace {

constexpr const char* kRing = "qrc:/assets/sounds/morvane_tring.wav";
constexpr const char* kEngine = "speechd";

// The voice the way a shop would want it: a woman's voice of the language asked for, spoken as in
// India where there is one, else any voice of it, else English in the same order.
std::optional<QVoice> pickVoice(const QList<QVoice>& voices, QLocale::Language language) {
    const auto matches = [&](const QVoice& voice, bool female, bool india) {
        return voice.locale().language() == language && (!female || voice.gender() == QVoice::Female) &&
               (!india || voice.locale().territory() == QLocale::India);
    };
    for (const bool india : {true, false})
        for (const bool female : {true, false})
            for (const QVoice& voice : voices)
                if (matches(voice, female, india)) return voice;
    return std::nullopt;
}

}  // namespace

SpeechAnnouncementPlayer::SpeechAnnouncementPlayer() = default;
SpeechAnnouncementPlayer::~SpeechAnnouncementPlayer() = default;

QCoro::Task<> SpeechAnnouncementPlayer::play(QString text, bool hindi) {
    const std::uint64_t stops = m_stops;
    const bool rang = co_await ring();
    if (m_stops != stops) co_return;
    const bool spoke = co_await speak(std::move(text), hindi);
    if (m_stops != stops) co_return;
    if (!rang && !spoke) throw std::runtime_error("no sound output and no voice to speak with");
}

void SpeechAnnouncementPlayer::stop() {
    ++m_stops;
    if (m_ring) m_ring->stop();
    if (m_speech) m_speech->stop();
    if (const std::shared_ptr<OneShot<bool>> end = std::exchange(m_end, {})) end->settle(false);
}

QCoro::Task<bool> SpeechAnnouncementPlayer::waitForEnd() {
    const std::shared_ptr<OneShot<bool>> end = m_end;
    const bool heard = co_await OneShot<bool>::wait(end);
    if (m_end == end) m_end.reset();
    co_return heard;
}

QCoro::Task<bool> SpeechAnnouncementPlayer::ring() {
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull()) co_return false;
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
    const QMetaObject::Connection failed = connect(effect, &QSoundEffect::statusChanged, this, [this, effect] {
        if (effect->status() == QSoundEffect::Error && m_end) m_end->settle(false);
    });
    effect->play();
    const bool heard = co_await waitForEnd();
    disconnect(ended);
    disconnect(failed);
    co_return heard;
}

void SpeechAnnouncementPlayer::chooseVoice(bool hindi) {
    QList<QVoice> voices;
    for (const QLocale& locale : m_speech->availableLocales()) {
        m_speech->setLocale(locale);
        voices += m_speech->availableVoices();
    }
    std::optional<QVoice> voice = pickVoice(voices, hindi ? QLocale::Hindi : QLocale::English);
    if (!voice && hindi) voice = pickVoice(voices, QLocale::English);
    if (!voice) return;
    m_speech->setLocale(voice->locale());
    m_speech->setVoice(*voice);
}

QCoro::Task<bool> SpeechAnnouncementPlayer::speak(QString text, bool hindi) {
    if (!m_speech) {
        if (!QTextToSpeech::availableEngines().contains(QString::fromLatin1(kEngine))) co_return false;
        m_speech = std::make_unique<QTextToSpeech>(QString::fromLatin1(kEngine));
    }
    if (m_speech->state() == QTextToSpeech::Error) co_return false;
    chooseVoice(hindi);
    m_end = std::make_shared<OneShot<bool>>();
    QTextToSpeech* speech = m_speech.get();
    const QMetaObject::Connection changed =
        connect(speech, &QTextToSpeech::stateChanged, this, [this, started = false](QTextToSpeech::State state) mutable {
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

/*
 * Builds one QSoundEffect for each sound file on the default audio device and plays the one that
 * belongs to the sound asked for. setUp() fills the effects, and until it has succeeded play()
 * finds none and says so. Failures go back to the caller as text, which leaves the fall-back to
 * systemClick() to the caller.
 */
#include "core/sound/qt_sound_output.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include "core/logging/toolkit_messages_dropped.h"

namespace morvane {

namespace {

struct SoundFile {
    const char* asset;
    double volume;
};

// In the order of PosSound: play() uses the enum's value as the index, so remove, value 1, is the
// second file.
constexpr std::array<SoundFile, 3> kFiles{{
    {"qrc:/assets/sounds/pos_click.wav", 1.0},
    {"qrc:/assets/sounds/pos_remove.wav", 1.0},
    {"qrc:/assets/sounds/pos_chime.wav", 0.72},
}};

}  // namespace

// Defined here, where QSoundEffect is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
QtSoundOutput::QtSoundOutput() = default;
QtSoundOutput::~QtSoundOutput() = default;

std::optional<QString> QtSoundOutput::setUp() {
    // Without a sound server the toolkit's own words for it reach no shop owner; the service says it.
    const QAudioDevice device = [] {
        // Lives only as long as this lambda, so messages are dropped during the device query and
        // not after it.
        const ToolkitMessagesDropped quiet({QStringLiteral("PulseAudioService:")});
        return QMediaDevices::defaultAudioOutput();
    }();
    if (device.isNull()) return QStringLiteral("no audio output");
    for (std::size_t i = 0; i < kFiles.size(); ++i) {
        auto effect = std::make_unique<QSoundEffect>(device);
        effect->setSource(QUrl(QString::fromLatin1(kFiles[i].asset)));
        effect->setVolume(static_cast<float>(kFiles[i].volume));
        m_effects[i] = std::move(effect);
    }
    return std::nullopt;
}

std::optional<QString> QtSoundOutput::play(PosSound sound) {
    QSoundEffect* effect = m_effects[static_cast<std::size_t>(sound)].get();
    if (!effect) return QStringLiteral("not set up");
    // A source loads in the background, so a file that cannot be loaded shows up here rather than
    // in setUp().
    if (effect->status() == QSoundEffect::Error) return QStringLiteral("cannot load ") + effect->source().toString();
    effect->stop();
    effect->play();
    return std::nullopt;
}

void QtSoundOutput::systemClick() {
    QApplication::beep();
}

}  // namespace morvane

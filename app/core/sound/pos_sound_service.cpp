#include "core/sound/pos_sound_service.h"

#include <QDebug>

#include <utility>

#include "core/sound/qt_sound_output.h"
#include "core/utils/clock.h"

namespace morvane {

namespace {

struct SoundRule {
    std::int64_t minimumGapMs;
    const char* failureText;
    bool fallsBackToSystemClick;
};

SoundRule ruleOf(PosSound sound) {
    switch (sound) {
    case PosSound::click: return {35, "Pos click failed: ", true};
    case PosSound::remove: return {35, "Pos remove failed: ", true};
    case PosSound::chime: return {1800, "Pos chime failed: ", false};
    }
    return {35, "Pos click failed: ", true};
}

}  // namespace

PosSoundService& PosSoundService::instance() {
    static const SystemClock clock;
    static PosSoundService service(std::make_unique<QtSoundOutput>(), clock);
    return service;
}

PosSoundService::PosSoundService(std::unique_ptr<SoundOutput> output, const Clock& clock)
    : m_output(std::move(output)), m_clock(clock) {}

void PosSoundService::setOutput(std::unique_ptr<SoundOutput> output) {
    m_output = std::move(output);
    m_ready = false;
}

void PosSoundService::init() {
    if (m_ready) return;
    if (m_output->setUp()) {
        // Tried again at every sound, said once: a computer without a sound output is no fault.
        if (!std::exchange(m_saidSilent, true))
            qInfo("The counter's sounds are off: this computer has no sound output to play them on.");
        return;
    }
    m_ready = true;
}

void PosSoundService::playItemClick() {
    playSound(PosSound::click);
}

void PosSoundService::playItemRemove() {
    playSound(PosSound::remove);
}

void PosSoundService::playDashboardChime() {
    playSound(PosSound::chime);
}

void PosSoundService::playSound(PosSound sound) {
    const SoundRule rule = ruleOf(sound);
    std::optional<std::int64_t>& lastAccepted = m_lastAcceptedMs[static_cast<std::size_t>(sound)];
    const std::int64_t now = m_clock.nowMs();
    if (lastAccepted && now - *lastAccepted < rule.minimumGapMs) return;
    // Taken before anything can fail, so a failed sound also holds its gap.
    lastAccepted = now;
    // A desktop has no haptic engine: the light and medium impacts are left out.
    init();
    if (!m_ready) return;
    if (const std::optional<QString> error = m_output->play(sound)) {
        qDebug().noquote() << QString::fromLatin1(rule.failureText) + *error;
        if (rule.fallsBackToSystemClick) m_output->systemClick();
    }
}

}  // namespace morvane

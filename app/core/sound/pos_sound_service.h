// The counter's short feedback sounds: a click as an item goes into the cart, a remove sound as a
// line is reduced, removed or the cart cleared, and a chime when the home dashboard comes into
// view. Repeats closer together than a sound's gap are dropped; nothing here ever reaches the
// caller or the screen (failures go to the debug log).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/sound/sound_output.h"

namespace morvane {

class Clock;

class PosSoundService final {
public:
    // The one service of the program: the machine's audio output and clock, made at first use.
    static PosSoundService& instance();

    PosSoundService(std::unique_ptr<SoundOutput> output, const Clock& clock);
    PosSoundService(const PosSoundService&) = delete;
    PosSoundService& operator=(const PosSoundService&) = delete;

    // Another output for the program's service: tests record what plays, or keep silent.
    void setOutput(std::unique_ptr<SoundOutput> output);

    void init();
    void playItemClick();
    void playItemRemove();
    void playDashboardChime();

private:
    void playSound(PosSound sound);

    std::unique_ptr<SoundOutput> m_output;
    const Clock& m_clock;
    bool m_ready = false;
    bool m_saidSilent = false;  // the missing output was said once
    std::array<std::optional<std::int64_t>, 3> m_lastAcceptedMs{};
};

}  // namespace morvane

// The counter's sounds through Qt Multimedia: three short WAV files of the program's assets, each
// kept loaded in its own effect so that a repeat restarts at once.
#pragma once

#include <array>
#include <memory>

#include "core/sound/sound_output.h"

class QSoundEffect;

namespace morvane {

class QtSoundOutput final : public SoundOutput {
public:
    QtSoundOutput();
    ~QtSoundOutput() override;

    std::optional<QString> setUp() override;
    std::optional<QString> play(PosSound sound) override;
    void systemClick() override;

private:
    std::array<std::unique_ptr<QSoundEffect>, 3> m_effects;
};

}  // namespace morvane

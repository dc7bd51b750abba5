// Where the counter's feedback sounds come out: the machine's audio output in the program, a
// recorder in tests.
#pragma once

#include <QString>

#include <optional>

namespace morvane {

enum class PosSound { click, remove, chime };

class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Readies the three sounds at their volumes; the error's text when the audio output cannot.
    // Asked again after a failure, so an output that comes back later is used.
    virtual std::optional<QString> setUp() = 0;
    // Stops the sound if it is playing and plays it from the start; the error's text on failure.
    virtual std::optional<QString> play(PosSound sound) = 0;
    // The system's own click, in place of a sound that failed to play.
    virtual void systemClick() = 0;
};

}  // namespace morvane

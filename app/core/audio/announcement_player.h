// Where an order announcement comes out: the ring, then the text spoken. The machine's sound
// output and speech service in the program, a script in tests.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace morvane {

class AnnouncementPlayer {
public:
    virtual ~AnnouncementPlayer() = default;

    // Rings, then speaks `text` in Hindi or English; ends when both are done. Throws
    // std::runtime_error when neither the ring nor the speech can be played.
    virtual QCoro::Task<> play(QString text, bool hindi) = 0;
    // Silences what `play` is playing now; the play then ends soon, or is abandoned.
    virtual void stop() = 0;
};

}  // namespace morvane

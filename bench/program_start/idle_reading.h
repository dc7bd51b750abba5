// What the process spends while nobody touches it: the processor time of all its threads and how
// often they woke, read from /proc over a stretch of the event loop left to itself.
#pragma once

namespace morvane::bench {

struct IdleReading {
    double cpuPercent = 0;     // of one core
    double wakeUpsPerSecond = 0;  // voluntary context switches of the threads that lived throughout
};

// Runs the event loop for `ms` with nothing asked of it and tells what the process spent meanwhile.
IdleReading readIdle(int ms);

}  // namespace morvane::bench

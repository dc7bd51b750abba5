// A code scanned before the counter was open, on a bill's preview: handed to the counter that
// opens for it as its route's extra, for the counter to add as it adds its own scans.
#pragma once

#include <QString>

namespace morvane {

struct CounterScan {
    QString code;
};

}  // namespace morvane

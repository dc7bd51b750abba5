// Work that runs whatever screen is open, from the root view's start until it goes away.
#pragma once

namespace morvane {

class BackgroundTask {
public:
    virtual ~BackgroundTask() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

}  // namespace morvane

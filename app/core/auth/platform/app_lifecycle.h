// Whether the app is in the foreground, for work that runs only while someone looks at it.
#pragma once

namespace morvane {

enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

class AppLifecycleObserver {
public:
    virtual void didChangeAppLifecycleState(AppLifecycleState state) = 0;

protected:
    ~AppLifecycleObserver() = default;
};

// Observers are borrowed and must be removed before they are destroyed. All on the UI thread.
class AppLifecycle {
public:
    virtual ~AppLifecycle() = default;

    // Adding an observer that is already registered changes nothing.
    virtual void addObserver(AppLifecycleObserver& observer) = 0;
    virtual void removeObserver(AppLifecycleObserver& observer) = 0;
};

}  // namespace morvane

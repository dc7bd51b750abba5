// The device's vibration motor, for a short buzz when a scan is taken. Desktops have none.
#pragma once

namespace morvane {

class Vibrator {
public:
    virtual ~Vibrator() = default;

    virtual bool hasVibrator() const = 0;
    // Does nothing without a vibrator.
    virtual void vibrate(int ms) = 0;
};

// The Linux desktop: no vibrator.
class DesktopVibrator final : public Vibrator {
public:
    bool hasVibrator() const override { return false; }
    void vibrate(int) override {}

    static DesktopVibrator& instance();
};

}  // namespace morvane

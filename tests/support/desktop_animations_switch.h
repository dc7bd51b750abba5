// The desktop's animation switch turned for a test as the settings portal tells the program of a
// change, and turned back as it stood when the test ends.
#pragma once

namespace morvane::test {

class DesktopAnimationsSwitch final {
public:
    explicit DesktopAnimationsSwitch(bool turnedOff);
    ~DesktopAnimationsSwitch();
    DesktopAnimationsSwitch(const DesktopAnimationsSwitch&) = delete;
    DesktopAnimationsSwitch& operator=(const DesktopAnimationsSwitch&) = delete;

    // The desktop turns it again.
    void turn(bool turnedOff) const;

private:
    bool m_turnedOffBefore;
};

}  // namespace morvane::test

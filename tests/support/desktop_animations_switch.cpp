/*
 * Sends DesktopAnimations a settings change directly, reading the state it will restore before the
 * first change goes out.
 */
#include "tests/support/desktop_animations_switch.h"

#include <QDBusVariant>

#include "core/widgets/platform/desktop_animations.h"

namespace morvane::test {

DesktopAnimationsSwitch::DesktopAnimationsSwitch(bool turnedOff)
    : m_turnedOffBefore(DesktopAnimations::turnedOff()) {
    turn(turnedOff);
}

DesktopAnimationsSwitch::~DesktopAnimationsSwitch() {
    turn(m_turnedOffBefore);
}

void DesktopAnimationsSwitch::turn(bool turnedOff) const {
    // The setting says enabled while the flag says off, so the value is negated: turnedOff true is
    // sent as false.
    DesktopAnimations::instance().takeSettingChanged(QStringLiteral("org.gnome.desktop.interface"),
                                                     QStringLiteral("enable-animations"),
                                                     QDBusVariant(QVariant(!turnedOff)));
}

}  // namespace morvane::test

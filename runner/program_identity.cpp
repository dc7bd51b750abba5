/*
 * Sets the application-wide window icon, theme first and built-in SVG as fallback, and the desktop
 * file name.
 */
#include "program_identity.h"

#include <QGuiApplication>

namespace morvane {

QIcon programIcon() {
    return QIcon::fromTheme(kProgramId, QIcon(QStringLiteral(":/icons/in.morvane.MorvanePOS.svg")));
}

void applyProgramIdentity() {
    QGuiApplication::setWindowIcon(programIcon());
    QGuiApplication::setDesktopFileName(kProgramId);
}

}  // namespace morvane

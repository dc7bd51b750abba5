// How the desktop knows the program: the name its menu entry, icon and software-centre entry carry,
// and the icon on its windows.
#pragma once

#include <QIcon>
#include <QString>

namespace morvane {

// The id the package installs its desktop entry, metainfo and icon under
// (packaging/in.morvane.MorvanePOS.desktop and the hicolor icons of that name).
inline const QString kProgramId = QStringLiteral("in.morvane.MorvanePOS");

// The icon theme's icon of that name, which the package installs in hicolor; else the one built
// into the program, for a build tree or a desktop whose theme lacks it.
QIcon programIcon();

// Gives every window of the application that icon and ties them to the desktop entry, which a
// Wayland desktop matches windows to menu entries by. Needs the application.
void applyProgramIdentity();

}  // namespace morvane

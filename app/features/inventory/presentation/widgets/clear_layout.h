// Empties a layout that a screen fills afresh on every change, deleting the widgets it held.
#pragma once

class QLayout;

namespace morvane {

void clearLayout(QLayout* layout);

}  // namespace morvane

// Empties a layout of rows whose own buttons may have asked for the change: each row widget is
// hidden at once and deleted once the event that is running has been handled.
#pragma once

class QLayout;

namespace morvane {

void dropRowsLater(QLayout* layout);

}  // namespace morvane

// Empties a layout that a pane fills afresh on every change. Its widgets go later, not now: the
// tap that changed what the pane shows may come from one of them.
#pragma once

class QLayout;

namespace morvane {

// Nested layouts are emptied too.
void clearLayoutLater(QLayout* layout);

}  // namespace morvane

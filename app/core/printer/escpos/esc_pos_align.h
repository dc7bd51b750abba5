// Horizontal alignment of printed lines, with the codes of ESC a.
#pragma once

namespace morvane {

enum class EscPosAlign { left = 0, center = 1 };

}  // namespace morvane

// A picture of the paper roll that a decoded ESC/POS stream would print.
#pragma once

#include <QImage>

#include "esc_pos_stream.h"

namespace morvane::tools {

// Text in a monospace font in the printer's cells (font A 12 × 24 dots, font B 9 × 17, times the
// GS ! multipliers), rasters dot for dot, feeds as white space and cuts as a dashed line. Needs a
// QGuiApplication for the font.
class PaperRollRenderer final {
public:
    PaperRollRenderer() = delete;

    // `paperDots` of 0 takes the width the stream implies.
    static QImage render(const EscPosStream& stream, int paperDots = 0);
};

}  // namespace morvane::tools

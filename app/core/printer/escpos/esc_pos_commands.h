// Parameterised ESC/POS byte sequences shared by the builder and the label pages.
#pragma once

#include <QByteArray>

namespace morvane {

// Out-of-range values are clamped, never refused: a slip with an odd setting still prints.
class EscPosCommands final {
public:
    EscPosCommands() = delete;

    static QByteArray lineSpacing(int dots);                     // ESC 3 n, n in 0..255
    static QByteArray rasterHeader(int rows, int bytesPerRow);   // GS v 0, normal density
    static QByteArray barcodeCode128(const QByteArray& data, int height);  // height in 24..80 dots
    // ESC ) with the label height in dots and the width and height in tenths of a millimetre.
    static QByteArray labelPaperSpec(int heightDots, int widthMm, int heightMm);
    static QByteArray labelPaperType(int type);  // FS % n: 0 continuous, 2 gap labels
};

}  // namespace morvane

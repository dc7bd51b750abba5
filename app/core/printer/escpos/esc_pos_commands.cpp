// ESC/POS command bytes.
#include "core/printer/escpos/esc_pos_commands.h"

#include <algorithm>

namespace morvane {

namespace {

// Low byte first: 576 goes out as 0x40 0x02. Bits above the sixteenth are dropped without notice.
void append16(QByteArray& bytes, int value) {
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int value : values) bytes.append(char(value));
    return bytes;
}

}  // namespace

QByteArray EscPosCommands::lineSpacing(int dots) {
    // Without the clamp, 300 would wrap to 44 in its single byte.
    return bytesOf({27, 51, std::clamp(dots, 0, 255)});
}

// The width goes out before the height, the reverse of the parameter order, and counts bytes, not
// dots. Neither is clamped here, so both must fit 16 bits.
QByteArray EscPosCommands::rasterHeader(int rows, int bytesPerRow) {
    QByteArray bytes = bytesOf({29, 118, 48, 0});
    append16(bytes, bytesPerRow);
    append16(bytes, rows);
    return bytes;
}

QByteArray EscPosCommands::barcodeCode128(const QByteArray& data, int height) {
    // The height and the other settings go out ahead of the symbol in the same bytes, so a barcode
    // doesn't depend on what was sent earlier.
    QByteArray bytes = bytesOf({29, 104, std::clamp(height, 24, 80), 29, 119, 2, 29, 72, 0, 29, 107, 73});
    // The count byte limits a symbol to 255 characters; a longer text is cut rather than letting
    // the printer read the rest as commands.
    const QByteArray symbol = data.left(255);
    bytes.append(char(symbol.size()));
    bytes.append(symbol);
    return bytes;
}

QByteArray EscPosCommands::labelPaperSpec(int heightDots, int widthMm, int heightMm) {
    QByteArray bytes = bytesOf({27, 41});
    append16(bytes, std::clamp(heightDots, 8, 4000));
    // Clamped before the multiplication, so the result stays within 10 to 2000: 50 mm goes out as
    // 500.
    append16(bytes, std::clamp(widthMm, 1, 200) * 10);
    append16(bytes, std::clamp(heightMm, 1, 200) * 10);
    bytes.append(char(30));
    return bytes;
}

QByteArray EscPosCommands::labelPaperType(int type) {
    return bytesOf({28, 37, std::clamp(type, 0, 2)});
}

}  // namespace morvane

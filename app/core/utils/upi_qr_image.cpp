// QR pictures through zint.
#include "core/utils/upi_qr_image.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace morvane {

namespace {

constexpr int kQuietZone = 4;     // modules on every side
constexpr int kEccQuartile = 3;   // zint's option_1 for level Q
constexpr int kMinSize = 64;

// Lets a unique_ptr own the zint symbol, so that each early return of render frees it too.
struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

// zint packs each row of modules eight to a byte, least significant bit first.
bool isDark(const zint_symbol& symbol, int row, int column) {
    // The upper bits of the column choose the byte and the lower three the bit: column 10 is bit 2
    // of byte 1.
    return (symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

int moduleSizeFor(int modules, int sizePx) {
    // Whole pixels only: 21 modules asked for 200 give 200 / 29 = 6, hence a picture 174 wide.
    return std::clamp(sizePx / (modules + 2 * kQuietZone), 4, 6);
}

}  // namespace

std::optional<QImage> UpiQrImage::render(const QString& text, int sizePx) {
    const QByteArray data = text.trimmed().toUtf8();
    if (data.isEmpty() || sizePx < kMinSize) return std::nullopt;

    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) return std::nullopt;
    symbol->symbology = BARCODE_QRCODE;
    symbol->input_mode = DATA_MODE;
    symbol->option_1 = kEccQuartile;
    const int status =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    // Codes below ZINT_ERROR are warnings, with which the symbol is still usable. It must be
    // square, because the drawing below uses one module count for both directions.
    if (status >= ZINT_ERROR || symbol->width <= 0 || symbol->rows != symbol->width) return std::nullopt;

    const int modules = symbol->width;
    const int module = moduleSizeFor(modules, sizePx);
    const int side = module * (modules + 2 * kQuietZone);
    QImage image(side, side, QImage::Format_RGB888);
    if (image.isNull()) return std::nullopt;
    // The loops paint dark modules only, so the light ones and the quiet zone come from this fill.
    image.fill(Qt::white);
    for (int r = 0; r < modules; ++r)
        for (int c = 0; c < modules; ++c)
            if (isDark(*symbol, r, c))
                for (int y = 0; y < module; ++y) {
                    // Rows and columns both start after the quiet zone. RGB888 takes three bytes a
                    // pixel, hence the factor 3 in the offset and in the length.
                    uchar* line = image.scanLine(module * (r + kQuietZone) + y);
                    std::fill_n(line + 3 * module * (c + kQuietZone), 3 * module, uchar(0));
                }
    return image;
}

}  // namespace morvane

/*
 * Has zint encode a text and unpacks its packed bits into rows of booleans, where true is a dark
 * module. The public functions differ only in symbology, byte encoding and the checks around the
 * shared encode step. A failure at any stage comes back as no symbol, so callers have one case to
 * handle.
 */
#include "core/printer/label/label_symbols.h"

#include <zint.h>

#include <memory>

#include "features/product/domain/product_barcode_codec.h"

namespace morvane {

namespace {

// Lets the unique_ptr free the symbol through zint on each return path of encode.
struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

std::optional<ModuleRows> encode(int symbology, const QByteArray& data, int option1 = -1) {
    if (data.isEmpty()) return std::nullopt;
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) return std::nullopt;
    symbol->symbology = symbology;
    symbol->input_mode = DATA_MODE;
    symbol->option_1 = option1;
    const int status =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    // Statuses below ZINT_ERROR are warnings, with the symbol still made, so those are accepted.
    if (status >= ZINT_ERROR || symbol->width <= 0 || symbol->rows <= 0) return std::nullopt;
    ModuleRows rows{.width = symbol->width};
    // A linear code repeats its one row of bars down every row zint keeps; the first is enough.
    const int kept = symbology == BARCODE_QRCODE ? symbol->rows : 1;
    for (int r = 0; r < kept; ++r) {
        std::vector<bool> row(static_cast<std::size_t>(symbol->width));
        // Eight modules share a byte, lowest bit first: module 10 is bit 2 of byte 1.
        for (int c = 0; c < symbol->width; ++c) row[static_cast<std::size_t>(c)] = (symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1;
        rows.dark.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

std::optional<ModuleRows> LabelSymbols::qr(const QString& text, QrLevel level) {
    std::optional<ModuleRows> rows = encode(BARCODE_QRCODE, text.toUtf8(), static_cast<int>(level));
    if (rows && static_cast<int>(rows->dark.size()) != rows->width) return std::nullopt;
    return rows;
}

std::optional<ModuleRows> LabelSymbols::ean13(const QString& digits) {
    // Checked beforehand because zint accepts shorter numbers and completes them itself.
    if (!ProductBarcodeCodec::isValidEan13(digits)) return std::nullopt;
    return encode(BARCODE_EANX, digits.toLatin1());
}

std::optional<ModuleRows> LabelSymbols::code128(const QString& text) {
    return encode(BARCODE_CODE128, text.toUtf8());
}

}  // namespace morvane

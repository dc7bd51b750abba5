// The module patterns of the codes a label prints, made by zint: QR at a chosen error level,
// EAN-13 and Code 128 (code sets A, B and C switched as the data needs).
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace morvane {

enum class QrLevel { low = 1, medium = 2, quartile = 3 };  // zint's numbering

struct ModuleRows {
    int width = 0;                           // modules per row
    std::vector<std::vector<bool>> dark{};  // one row for a linear code, `width` rows for QR
};

class LabelSymbols final {
public:
    LabelSymbols() = delete;

    // The smallest QR symbol that holds the text's UTF-8 at that level; none when none does.
    static std::optional<ModuleRows> qr(const QString& text, QrLevel level);
    // None unless 13 digits with the right check digit.
    static std::optional<ModuleRows> ean13(const QString& digits);
    static std::optional<ModuleRows> code128(const QString& text);
};

}  // namespace morvane

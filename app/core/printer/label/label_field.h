// One positioned element of a label, in millimetres, and the enums that travel with it in JSON
// by their member names.
#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <stdexcept>

namespace morvane {

// The first six are data kinds, filled from the product; the last four are design kinds.
enum class LabelFieldKind { name, sku, price, qr, barcode, code, text, line, rect, logo };
enum class TextAlignMode { left, center, right };
enum class LabelFontStyle { sans, bold, condensed, mono };

QString labelFieldKindName(LabelFieldKind kind);
bool isDataKind(LabelFieldKind kind);
// The kinds drawn as text with a font size: text, name, SKU, price and code.
bool isTextKind(LabelFieldKind kind);

// A stored label with a value of the wrong kind where the reader is strict (a field's "id", a
// template's "copies"); the caller drops what it was reading.
class LabelJsonError final : public std::invalid_argument {
public:
    explicit LabelJsonError(const char* key)
        : std::invalid_argument(std::string("the label value under \"") + key + "\" is of the wrong kind") {}
};

struct LabelField {
    QString id{};  // unique within its layout
    LabelFieldKind kind = LabelFieldKind::name;
    bool visible = true;  // hidden fields are kept but not drawn
    double xMm = 0;       // top-left corner from the label's top-left corner
    double yMm = 0;
    double wMm = 10;
    double hMm = 6;
    double fontMm = 0;  // 0: the size follows from the box height
    TextAlignMode align = TextAlignMode::left;
    LabelFontStyle fontStyle = LabelFontStyle::sans;
    int rotation = 0;  // clockwise about the top-left corner: 0, 90, 180 or 270
    bool bold = false;
    bool locked = false;        // the editor neither drags nor nudges it
    bool showCodeText = false;  // a linear barcode prints its data under the bars
    QString content{};          // text, code data, or a logo's "icon:", "png:", "asset:" or path
    QString symbology{};        // "qr", "ean13", "code128", or empty: the product decides

    // Never fails on missing or mistyped members, except an "id" that is present and not a
    // text (LabelJsonError).
    static LabelField fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    // Under a new id, 1.2 mm right and down, unlocked.
    LabelField duplicate(const QString& newId) const;

    friend bool operator==(const LabelField&, const LabelField&) = default;
};

}  // namespace morvane

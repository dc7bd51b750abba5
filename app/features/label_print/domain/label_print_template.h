// A saved, printable label: a layout with its paper kind and default number of copies, and the
// ways the screens make one.
#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <vector>

#include "core/printer/label/label_layout.h"
#include "features/product/domain/product.h"

namespace morvane {

class Clock;

struct LabelPrintTemplate {
    QString id{};  // local ids are the microseconds of their making; admin ids come from the server
    QString name = QStringLiteral("Label");
    bool gapPaper = true;  // die-cut labels the printer finds by their gaps; false: continuous paper
    int copies = 1;        // 1..99
    LabelLayout layout{};

    // Lenient like the layout, except that a present "copies" must be a number and a field's
    // "id" a text (LabelJsonError).
    static LabelPrintTemplate fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    static QString encodeList(const std::vector<LabelPrintTemplate>& templates);
    // Elements that are not objects are skipped; text that is no array gives an empty list.
    // Throws (LabelJsonError, nlohmann::json::exception) on text that is no JSON or on an element
    // that fails to read.
    static std::vector<LabelPrintTemplate> decodeList(const QString& text);

    // "New label": one centred "Label" text on a 50 by 25 mm gap label.
    static LabelPrintTemplate blank(const Clock& clock);
    // The product's name, barcode (when it has one) and price as fixed texts and code; later
    // changes to the product do not reach the label.
    static LabelPrintTemplate fromProduct(const Product& product, const Clock& clock);
    // The name followed by " copy", under a new id.
    LabelPrintTemplate duplicate(const Clock& clock) const;
    // The sample product a saved label is drawn and printed with: its name, code and price come
    // from the label's own fields, the last one winning, never from the live catalogue.
    Product previewProduct() const;

    friend bool operator==(const LabelPrintTemplate&, const LabelPrintTemplate&) = default;
};

}  // namespace morvane

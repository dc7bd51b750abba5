// A label page in millimetres: its size, page settings and elements in drawing order, with the
// built-in designs and every edit the designer makes. Values only: each edit returns a new
// layout and keeps the template id and page settings.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <vector>

#include "core/printer/label/label_field.h"
#include "core/printer/label/label_page_settings.h"

namespace morvane {

class Clock;

enum class LabelTemplateId { qrLeft, qrRight, barcodeLeft, barcodeRight, stacked, custom };
enum class LabelAlignEdge { left, right, top, bottom, horizontalCenter, verticalCenter };

struct LabelLayout {
    LabelTemplateId templateId = LabelTemplateId::qrLeft;  // the built-in design the fields came from
    double widthMm = 50;
    double heightMm = 25;
    LabelPageSettings page{};
    std::vector<LabelField> fields{};  // later fields are drawn over earlier ones

    // Never fails on missing or mistyped members (a field's "id" aside, see LabelField). Sizes
    // are not range-checked. Without fields it takes those of its built-in design, and it always
    // carries one field of each data kind, appended hidden where missing.
    static LabelLayout fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    // The layout with one field of each data kind it lacks, hidden, as a read from JSON gives it.
    LabelLayout withDataKinds() const;

    // 50 by 25 mm with six fields; `custom` gives the stacked design.
    static LabelLayout templateAt(LabelTemplateId id);

    // The field held to its kind's minimum size, at most 15 mm off the top or left edge and with
    // at least 0.4 mm of its corner on the label; it may still overhang the right or bottom
    // edge when its minimum size is larger than the room.
    static LabelField clampField(const LabelField& field, double widthMm, double heightMm);
    LabelLayout fitFields() const;

    // The first field with that id, or nullptr.
    const LabelField* field(const QString& id) const;
    LabelLayout replacing(const LabelField& field) const;  // every field of its id; no clamping
    LabelLayout removing(const QString& id) const;
    LabelLayout nudged(const LabelField& field, double dxMm, double dyMm) const;
    LabelLayout aligned(const LabelField& field, LabelAlignEdge edge) const;
    LabelLayout rotated(const LabelField& field) const;  // a quarter turn on; no clamping
    LabelLayout duplicated(const LabelField& field, const Clock& clock) const;
    // A new element sized for this label; the caller adds it.
    LabelField createElement(LabelFieldKind kind, const Clock& clock) const;
    // Held to 15..120 by 10..200 mm, every field scaled with the label; no clamping of fields.
    LabelLayout resized(double widthMm, double heightMm) const;

    friend bool operator==(const LabelLayout&, const LabelLayout&) = default;
};

}  // namespace morvane

/*
 * Builds, reads, writes and edits label layouts as plain values in millimetres. Reading takes what
 * the JSON gives, falls back to the fields of a built-in design when there are none, and ends by
 * adding the missing data kinds. The edits copy the layout, change the copy and return it; nudged,
 * aligned and duplicated then pass every field through fitFields, while replacing, removing,
 * rotated and resized do not. Existing fields are matched by id, so replacing a field whose id is
 * absent changes nothing.
 */
#include "core/printer/label/label_layout.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

#include "core/printer/label/label_json_names.h"
#include "core/utils/clock.h"

namespace morvane {

using nlohmann::ordered_json;

namespace {

// Indexed by the enum's value for both reading and writing, so the order must follow
// LabelTemplateId; a name out of place would load saved layouts as another design.
constexpr std::array kTemplateNames{"qrLeft", "qrRight", "barcodeLeft", "barcodeRight", "stacked", "custom"};
// Missing kinds are appended in this order, which also makes it their drawing order.
constexpr std::array kDataKinds{LabelFieldKind::name, LabelFieldKind::sku,     LabelFieldKind::price,
                                LabelFieldKind::qr,   LabelFieldKind::barcode, LabelFieldKind::code};

// One row of a design, filled by position, so reordering the members would silently change every
// row below. Codes carry a fontMm of 0.
struct FieldPlace {
    LabelFieldKind kind;
    bool visible;
    double x, y, w, h, fontMm;
    TextAlignMode align = TextAlignMode::left;
};

// The kind's name serves as the id, which stays unique within a design because each kind appears
// there once.
LabelField placed(const FieldPlace& place) {
    LabelField field;
    field.id = labelFieldKindName(place.kind);
    field.kind = place.kind;
    field.visible = place.visible;
    field.xMm = place.x;
    field.yMm = place.y;
    field.wMm = place.w;
    field.hMm = place.h;
    field.fontMm = place.fontMm;
    field.align = place.align;
    return field;
}

std::vector<LabelField> splitFields(LabelTemplateId id) {
    const bool qr = id == LabelTemplateId::qrLeft || id == LabelTemplateId::qrRight;
    const bool codeLeft = id == LabelTemplateId::qrLeft || id == LabelTemplateId::barcodeLeft;
    const double s = qr ? 18 : 22.2;
    const double codeX = codeLeft ? 1.4 : std::max(48.6 - s, 0.0);
    const double textX = codeLeft ? s + 2.8 : 1.4;
    const double t = std::clamp(50 - s - 4.2, 4.0, 50.0);
    const LabelFieldKind code = qr ? LabelFieldKind::qr : LabelFieldKind::barcode;
    const LabelFieldKind other = qr ? LabelFieldKind::barcode : LabelFieldKind::qr;
    // The other code and the code's text are placed but hidden, so the design holds all six data
    // kinds and completeDataKinds finds nothing to add.
    return {placed({code, true, codeX, 1.4, s, std::clamp(s, 4.0, 22.2), 0}),
            placed({LabelFieldKind::name, true, textX, 1.4, t, 10, 6.5}),
            placed({LabelFieldKind::sku, true, textX, 11.4, t, 5.5, 1.8}),
            placed({LabelFieldKind::price, true, textX, 16.9, t, 6.5, 6.5}),
            placed({other, false, 1.4, 1.4, 22, 11.25, 0}),
            placed({LabelFieldKind::code, false, textX, 20.4, t, 3.2, 1.6})};
}

// Centred rows that follow on from each other: the name ends at 6.9, the SKU at 10.4 and the price
// at 14.4. The 8.6 mm QR code starts at 15 and ends at 23.6, which leaves 1.4 mm below it.
std::vector<LabelField> stackedFields() {
    const TextAlignMode c = TextAlignMode::center;
    return {placed({LabelFieldKind::name, true, 1.4, 1.4, 47.2, 5.5, 6.5, c}),
            placed({LabelFieldKind::sku, true, 1.4, 6.9, 47.2, 3.5, 1.8, c}),
            placed({LabelFieldKind::price, true, 1.4, 10.4, 47.2, 4, 6.5, c}),
            placed({LabelFieldKind::qr, true, (50 - 8.6) / 2, 15, 8.6, 8.6, 0}),
            placed({LabelFieldKind::barcode, false, 1.4, 15.6, 47.2, 8, 0}),
            placed({LabelFieldKind::code, false, 1.4, 21, 47.2, 3, 1.5, c})};
}

// Every data kind the layout lacks, appended hidden in the corner.
void completeDataKinds(LabelLayout& layout) {
    for (const LabelFieldKind kind : kDataKinds) {
        const bool has = std::any_of(layout.fields.begin(), layout.fields.end(),
                                     [kind](const LabelField& f) { return f.kind == kind; });
        if (has) continue;
        // Leaves 1.5 mm on each side up to a cap of 18 by 8: a 40 by 8 mm label gives a box of 18
        // by 5.
        LabelField hidden = placed({kind, false, 1.5, 1.5, std::min(layout.widthMm - 3, 18.0),
                                    std::min(layout.heightMm - 3, 8.0), 0});
        layout.fields.push_back(hidden);
    }
}

struct MinimumSize {
    double w, h;
};

// Text kinds and barcodes share the default. clampField uses these as lower bounds, even where the
// label has less room.
MinimumSize minimumSize(LabelFieldKind kind) {
    switch (kind) {
    case LabelFieldKind::qr: return {8, 8};
    case LabelFieldKind::logo: return {0.4, 1};
    case LabelFieldKind::line: return {0.3, 0.3};
    case LabelFieldKind::rect: return {2, 2};
    default: return {1.2, 1};
    }
}

// The kind and the clock's microseconds, such as "qr_5000". Ids of different kinds stay apart at
// the same reading; two of one kind need the clock to have moved on.
QString newFieldId(LabelFieldKind kind, const Clock& clock) {
    return labelFieldKindName(kind) + '_' + QString::number(clock.nowUs());
}

}  // namespace

LabelLayout LabelLayout::withDataKinds() const {
    LabelLayout completed = *this;
    completeDataKinds(completed);
    return completed;
}

LabelLayout LabelLayout::fromJson(const ordered_json& json) {
    LabelLayout layout;
    // Elements that aren't objects are dropped, so a list holding nothing else counts as having no
    // fields.
    if (const auto fields = json.find("fields"); fields != json.end() && fields->is_array())
        for (const ordered_json& element : *fields)
            if (element.is_object()) layout.fields.push_back(LabelField::fromJson(element));
    layout.templateId = enumByName(json, "templateId", kTemplateNames, LabelTemplateId::qrLeft);
    if (const auto page = json.find("page"); page != json.end() && page->is_object())
        layout.page = LabelPageSettings::fromJson(*page);
    layout.widthMm = jsonNumberOr(json, "widthMm", 50);
    layout.heightMm = jsonNumberOr(json, "heightMm", 25);
    // The template id must be read before this fallback. The label size must be read before
    // completeDataKinds, which sizes the hidden fields by it. Fallback fields keep their 50 by 25
    // mm positions even if the JSON gives another size.
    if (layout.fields.empty()) layout.fields = templateAt(layout.templateId).fields;
    completeDataKinds(layout);
    return layout;
}

// ordered_json keeps the order of insertion, so these lines fix the key order of the saved text.
// fromJson doesn't read "v".
ordered_json LabelLayout::toJson() const {
    ordered_json json = ordered_json::object();
    json["v"] = 1;
    json["templateId"] = kTemplateNames[static_cast<std::size_t>(templateId)];
    json["widthMm"] = widthMm;
    json["heightMm"] = heightMm;
    json["page"] = page.toJson();
    ordered_json list = ordered_json::array();
    for (const LabelField& field : fields) list.push_back(field.toJson());
    json["fields"] = std::move(list);
    return json;
}

LabelLayout LabelLayout::templateAt(LabelTemplateId id) {
    LabelLayout layout;
    layout.templateId = id;
    const bool stacked = id == LabelTemplateId::stacked || id == LabelTemplateId::custom;
    layout.fields = stacked ? stackedFields() : splitFields(id);
    return layout;
}

// The position is settled first because the room left for the size is measured from it. A text
// field at x -40 on a 50 mm label moves to -15, so its width may reach 65.
LabelField LabelLayout::clampField(const LabelField& field, double widthMm, double heightMm) {
    const MinimumSize minimum = minimumSize(field.kind);
    LabelField clamped = field;
    clamped.xMm = std::max(std::min(std::max(field.xMm, -15.0), widthMm - 0.4), -15.0);
    clamped.yMm = std::max(std::min(std::max(field.yMm, -15.0), heightMm - 0.4), -15.0);
    // Raising the room to the minimum keeps std::clamp's upper bound from falling below its lower
    // one, which would be undefined. A QR code at x 49 on a 50 mm label has 1 mm of room but still
    // gets 8.
    const double roomRight = std::max(widthMm - clamped.xMm, minimum.w);
    const double roomBelow = std::max(heightMm - clamped.yMm, minimum.h);
    clamped.wMm = std::clamp(field.wMm, minimum.w, roomRight);
    clamped.hMm = std::clamp(field.hMm, minimum.h, roomBelow);
    return clamped;
}

// Running it again changes nothing, since a clamped field already meets its limits.
LabelLayout LabelLayout::fitFields() const {
    LabelLayout fitted = *this;
    for (LabelField& field : fitted.fields) field = clampField(field, widthMm, heightMm);
    return fitted;
}

// The pointer leads into this layout's own vector, so it lasts only until the layout is destroyed
// or its fields change.
const LabelField* LabelLayout::field(const QString& id) const {
    const auto found = std::find_if(fields.begin(), fields.end(), [&id](const LabelField& f) { return f.id == id; });
    return found == fields.end() ? nullptr : &*found;
}

LabelLayout LabelLayout::replacing(const LabelField& field) const {
    LabelLayout changed = *this;
    for (LabelField& existing : changed.fields)
        if (existing.id == field.id) existing = field;
    return changed;
}

LabelLayout LabelLayout::removing(const QString& id) const {
    LabelLayout changed = *this;
    std::erase_if(changed.fields, [&id](const LabelField& f) { return f.id == id; });
    return changed;
}

// The offsets apply to the field passed in, not to the stored one of the same id, so a stale copy
// would also undo other changes. The fit covers every field, not just the moved one.
LabelLayout LabelLayout::nudged(const LabelField& field, double dxMm, double dyMm) const {
    LabelField moved = field;
    moved.xMm += dxMm;
    moved.yMm += dyMm;
    return replacing(moved).fitFields();
}

// Works from the box's own width and height, whatever its rotation. A field larger than the label
// gets position 0 rather than a negative one: 8.6 mm on a 50 mm label aligns right at 41.4, while
// 60 mm gives 0.
LabelLayout LabelLayout::aligned(const LabelField& field, LabelAlignEdge edge) const {
    LabelField moved = field;
    switch (edge) {
    case LabelAlignEdge::left: moved.xMm = 0; break;
    case LabelAlignEdge::right: moved.xMm = std::max(widthMm - field.wMm, 0.0); break;
    case LabelAlignEdge::top: moved.yMm = 0; break;
    case LabelAlignEdge::bottom: moved.yMm = std::max(heightMm - field.hMm, 0.0); break;
    case LabelAlignEdge::horizontalCenter: moved.xMm = std::max((widthMm - field.wMm) / 2, 0.0); break;
    case LabelAlignEdge::verticalCenter: moved.yMm = std::max((heightMm - field.hMm) / 2, 0.0); break;
    }
    return replacing(moved).fitFields();
}

// Turning on from 270 wraps to 0. The box keeps its width and height.
LabelLayout LabelLayout::rotated(const LabelField& field) const {
    LabelField turned = field;
    turned.rotation = (field.rotation + 90) % 360;
    return replacing(turned);
}

LabelLayout LabelLayout::duplicated(const LabelField& field, const Clock& clock) const {
    LabelLayout changed = *this;
    changed.fields.push_back(field.duplicate(newFieldId(field.kind, clock)));
    return changed.fitFields();
}

LabelField LabelLayout::createElement(LabelFieldKind kind, const Clock& clock) const {
    const double w = widthMm;
    const double h = heightMm;
    // Room between 2 mm margins, but never under 8 mm: a 20 mm label gives 16 and a 10 mm label
    // gives 8. The kinds below cap it further.
    const double b = std::max(w - 4, 8.0);
    LabelField field;
    field.id = newFieldId(kind, clock);
    field.kind = kind;
    field.xMm = 2;
    field.yMm = 2;
    switch (kind) {
    case LabelFieldKind::name:
    case LabelFieldKind::sku:
    case LabelFieldKind::price:
    case LabelFieldKind::code:
        field.wMm = std::min(b, 22.0);
        field.hMm = 5;
        field.fontMm = 2.2;
        break;
    case LabelFieldKind::text:
        // The size of a label's name line: 6.5 mm filled a third of a 25 mm sticker with one word.
        field.wMm = std::min(b, 24.0);
        field.hMm = 5;
        field.fontMm = 3.2;
        field.content = QStringLiteral("Text");
        break;
    case LabelFieldKind::qr: {
        // Square, taken from the shorter side: 50 by 25 gives 21, held to 14, and 15 by 10 gives
        // 6, raised to 8.
        const double q = std::clamp(std::min(w, h) - 4, 8.0, 14.0);
        field.wMm = field.hMm = q;
        break;
    }
    case LabelFieldKind::barcode:
        // Sits a little above the middle so the bars fit below: on a 30 mm high label y is 13.5
        // and the height, 10.8 by the factor, is held to 10.
        field.yMm = std::max(0.45 * h, 1.0);
        field.wMm = std::min(b, 32.0);
        field.hMm = std::clamp(0.36 * h, 8.0, 10.0);
        field.showCodeText = true;
        break;
    case LabelFieldKind::line:
        // The inner max keeps the upper bound from going below 0 on a label less than 1 mm high,
        // as std::clamp requires.
        field.yMm = std::clamp(h / 2, 0.0, std::max(h - 1, 0.0));
        field.wMm = b;
        field.hMm = 0.8;
        break;
    case LabelFieldKind::rect:
        field.wMm = std::min(b, 18.0);
        field.hMm = std::clamp(h - 4, 4.0, 10.0);
        break;
    case LabelFieldKind::logo: {
        const double g = std::clamp(std::min(w, h) - 4, 8.0, 12.0);
        field.wMm = field.hMm = g;
        break;
    }
    }
    return field;
}

LabelLayout LabelLayout::resized(double newWidthMm, double newHeightMm) const {
    LabelLayout changed = *this;
    changed.widthMm = std::clamp(newWidthMm, 15.0, 120.0);
    changed.heightMm = std::clamp(newHeightMm, 10.0, 200.0);
    // The factors come from the size after clamping, not the one asked for: 50 mm resized to 200
    // becomes 120, a factor of 2.4. A side of 0 would divide by zero, so its fields keep their
    // measures on that axis.
    const double fx = widthMm > 0 ? changed.widthMm / widthMm : 1;
    const double fy = heightMm > 0 ? changed.heightMm / heightMm : 1;
    for (LabelField& field : changed.fields) {
        field.xMm *= fx;
        field.wMm *= fx;
        field.yMm *= fy;
        field.hMm *= fy;
        // Text height follows the label's height alone, and a font size of 0 stays 0.
        field.fontMm = field.fontMm > 0 ? field.fontMm * fy : 0;
    }
    return changed;
}

}  // namespace morvane

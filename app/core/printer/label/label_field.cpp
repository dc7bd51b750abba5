/*
 * Converts a label field to and from JSON and sorts the field kinds into groups. Writing indexes
 * the name tables by enum value and reading searches the same tables, so both directions share one
 * spelling. Reading takes the kind first, because the defaults for the id and for bold depend on
 * it. A missing or mistyped member gets a fallback, except an id of the wrong type, which throws
 * and abandons the field.
 */
#include "core/printer/label/label_field.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>

#include "core/printer/label/label_json_names.h"

namespace morvane {

using nlohmann::ordered_json;

namespace {

// Each name sits at its enum member's value, so a new kind goes at the same place in both lists.
// Changing a spelling here cuts off the labels already stored with it.
constexpr std::array kKindNames{"name", "sku", "price", "qr", "barcode", "code", "text", "line", "rect", "logo"};
constexpr std::array kAlignNames{"left", "center", "right"};
constexpr std::array kFontStyleNames{"sans", "bold", "condensed", "mono"};

// Only a JSON true counts: 1 or "true" reads as false. The type is tested first because
// get<bool>() throws on anything else.
bool isTrue(const ordered_json& json, const char* key) {
    const auto found = json.find(key);
    return found != json.end() && found->is_boolean() && found->get<bool>();
}

// Missing and mistyped both come back empty, so a caller that must tell them apart, as fromJson
// does for the id, looks the key up itself.
QString textOr(const ordered_json& json, const char* key) {
    const auto found = json.find(key);
    return found != json.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// Whole degrees reduced into 0..359; only the quarter turns survive.
int readRotation(const ordered_json& json) {
    const auto found = json.find("rotation");
    if (found == json.end() || !found->is_number()) return 0;
    // Reducing before the cast keeps huge values within int. fmod keeps the sign, so -90 stays -90
    // and becomes 270 below; 450 becomes 90, and 45 ends as 0.
    double degrees = std::fmod(std::trunc(found->get<double>()), 360.0);
    if (degrees < 0) degrees += 360;
    const int turned = static_cast<int>(degrees);
    return turned == 90 || turned == 180 || turned == 270 ? turned : 0;
}

}  // namespace

QString labelFieldKindName(LabelFieldKind kind) {
    return QString::fromLatin1(kKindNames[static_cast<std::size_t>(kind)]);
}

// Relies on the enum's order: a data kind declared after `code` would not be counted.
bool isDataKind(LabelFieldKind kind) {
    return static_cast<int>(kind) <= static_cast<int>(LabelFieldKind::code);
}

// Overlaps isDataKind rather than completing it: `name` is in both, `qr` only in that one, `text`
// only here.
bool isTextKind(LabelFieldKind kind) {
    switch (kind) {
    case LabelFieldKind::text:
    case LabelFieldKind::name:
    case LabelFieldKind::sku:
    case LabelFieldKind::price:
    case LabelFieldKind::code: return true;
    default: return false;
    }
}

LabelField LabelField::fromJson(const ordered_json& json) {
    LabelField field;
    field.kind = enumByName(json, "kind", kKindNames, LabelFieldKind::name);
    const auto id = json.find("id");
    // A null id is present and not a string, so it throws too; a missing one does not.
    if (id != json.end() && !id->is_string()) throw LabelJsonError("id");
    const QString idText = textOr(json, "id");
    // A blank id becomes the kind's name, such as "qr"; any other is kept untrimmed.
    field.id = idText.trimmed().isEmpty() ? labelFieldKindName(field.kind) : idText;
    const auto visible = json.find("visible");
    // The reverse of isTrue: only an explicit false hides the field.
    field.visible = visible == json.end() || !visible->is_boolean() || visible->get<bool>();
    field.xMm = jsonNumberOr(json, "x", 0);
    field.yMm = jsonNumberOr(json, "y", 0);
    field.wMm = jsonNumberOr(json, "w", 10);
    field.hMm = jsonNumberOr(json, "h", 6);
    field.fontMm = jsonNumberOr(json, "fontMm", 0);
    field.align = enumByName(json, "align", kAlignNames, TextAlignMode::left);
    field.fontStyle = enumByName(json, "fontStyle", kFontStyleNames, LabelFontStyle::sans);
    field.rotation = readRotation(json);
    // Names and prices are bold only when the key is absent; a mistyped value reads as not bold.
    field.bold = json.contains("bold") ? isTrue(json, "bold")
                                       : field.kind == LabelFieldKind::name || field.kind == LabelFieldKind::price;
    field.locked = isTrue(json, "locked");
    field.showCodeText = isTrue(json, "showCodeText");
    field.content = textOr(json, "content");
    field.symbology = textOr(json, "symbology");
    return field;
}

ordered_json LabelField::toJson() const {
    ordered_json json = ordered_json::object();
    json["id"] = id.toStdString();
    json["kind"] = kKindNames[static_cast<std::size_t>(kind)];
    json["visible"] = visible;
    json["x"] = xMm;
    json["y"] = yMm;
    json["w"] = wMm;
    json["h"] = hMm;
    json["fontMm"] = fontMm;
    json["align"] = kAlignNames[static_cast<std::size_t>(align)];
    json["fontStyle"] = kFontStyleNames[static_cast<std::size_t>(fontStyle)];
    json["rotation"] = rotation;
    json["bold"] = bold;
    json["locked"] = locked;
    json["showCodeText"] = showCodeText;
    json["content"] = content.toStdString();
    json["symbology"] = symbology.toStdString();
    return json;
}

// The new id must not be in use in the layout. The shift is along the label's axes, whatever the
// field's rotation.
LabelField LabelField::duplicate(const QString& newId) const {
    LabelField copy = *this;
    copy.id = newId;
    copy.xMm += 1.2;
    copy.yMm += 1.2;
    copy.locked = false;
    return copy;
}

}  // namespace morvane

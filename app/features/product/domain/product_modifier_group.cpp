// Modifier groups and their JSON form.
#include "features/product/domain/product_modifier_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/utils/json_text.h"

namespace morvane {

using nlohmann::ordered_json;

namespace {

// The value under `key`; nullptr when absent or null, which the documents treat alike.
const ordered_json* field(const ordered_json& object, const char* key) {
    // The pointer returned refers into the caller's document, so it must not outlive it.
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// A number cut toward zero to an integer; none for anything else.
std::optional<int> cutToInt(const ordered_json& value) {
    // Booleans and numeric strings such as "2" are not numbers here.
    if (!value.is_number()) return std::nullopt;
    const double number = std::trunc(value.get<double>());
    // Clamping comes before the cast, since converting a double outside the int range is
    // undefined; 1e300 becomes INT_MAX. The earlier truncation makes 4.9 into 4 and -4.9 into -4.
    return static_cast<int>(std::clamp(number, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// An integer field that may be absent (0) but must be a number when present.
bool readInteger(const ordered_json& object, const char* key, int& target) {
    const ordered_json* value = field(object, key);
    // An absent field leaves `target` untouched, so the value set beforehand stays as the default;
    // for a choice's sort that is its position.
    if (!value) return true;
    const std::optional<int> number = cutToInt(*value);
    if (!number) return false;
    target = *number;
    return true;
}

// Only a JSON true counts; 1, "true" and a null pointer all give false.
bool isTrue(const ordered_json* value) {
    return value && value->is_boolean() && value->get<bool>();
}

std::string kindName(ModifierKind kind) {
    return kind == ModifierKind::addon ? "addon" : "variation";
}

}  // namespace

QString ProductModifierChoice::noteLabel() const {
    const QString remark = comment.trimmed();
    return remark.isEmpty() ? name : name + QStringLiteral(" (") + remark + QLatin1Char(')');
}

std::optional<ProductModifierChoice> ProductModifierChoice::fromJson(const ordered_json& entry, int position,
                                                                     double fallbackPrice) {
    // The position and the fallback price are set first, and the fields below replace them only
    // when usable.
    ProductModifierChoice choice{.price = fallbackPrice, .sort = position};
    // A bare value becomes the name through its text, so the number 7 is named "7".
    if (!entry.is_object()) {
        choice.name = jsonValueText(entry).trimmed();
        return choice;
    }
    if (const ordered_json* id = field(entry, "id")) choice.id = jsonValueText(*id);
    if (const ordered_json* name = field(entry, "name")) choice.name = jsonValueText(*name).trimmed();
    // A price of another type is ignored rather than refused: "15" leaves the fallback price in
    // place.
    if (const ordered_json* price = field(entry, "price"); price && price->is_number()) {
        choice.price = price->get<double>();
    }
    if (const ordered_json* comment = field(entry, "comment"))
        choice.comment = jsonValueText(*comment).trimmed();
    // The one field that can make a choice unreadable; wrong types elsewhere are converted to text
    // or ignored.
    if (!readInteger(entry, "sort", choice.sort)) return std::nullopt;
    // Only an explicit false deactivates; a value such as "no" leaves the choice active.
    if (const ordered_json* active = field(entry, "active");
        active && active->is_boolean() && !active->get<bool>()) {
        choice.active = false;
    }
    return choice;
}

ordered_json ProductModifierChoice::toJson() const {
    ordered_json json = ordered_json::object();
    if (!id.isEmpty()) json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["price"] = price;
    if (const QString remark = comment.trimmed(); !remark.isEmpty()) json["comment"] = remark.toStdString();
    if (sort != 0) json["sort"] = sort;
    if (!active) json["active"] = false;
    return json;
}

std::vector<ProductModifierChoice> ProductModifierGroup::sellable() const {
    std::vector<ProductModifierChoice> choices;
    // The choices are copied, so the result does not depend on the group staying alive.
    std::copy_if(options.begin(), options.end(), std::back_inserter(choices),
                 [](const ProductModifierChoice& c) { return c.active && !c.name.trimmed().isEmpty(); });
    std::stable_sort(
        choices.begin(), choices.end(),
        [](const ProductModifierChoice& a, const ProductModifierChoice& b) { return a.sort < b.sort; });
    return choices;
}

int ProductModifierGroup::maximumPicks() const {
    // Comparing the optional with false holds only when it is set to false. An unset one goes on
    // to the second test, where a variation allows one pick and an addon continues below.
    if (multi == false || (!multi && kind == ModifierKind::variation)) return 1;
    // 99 is the number returned when there is no limit.
    if (max < 1) return 99;
    // A minimum above the maximum raises it: min 4 with max 3 gives 4. A negative minimum counts
    // as 0.
    return std::max({max, std::max(min, 0), required ? 1 : 0});
}

const ProductModifierChoice* ProductModifierGroup::option(const QString& name) const {
    const auto found = std::find_if(options.begin(), options.end(),
                                    [&](const ProductModifierChoice& c) { return c.name == name; });
    // Points into `options`, so changing that vector can leave the pointer dangling.
    return found == options.end() ? nullptr : &*found;
}

std::optional<ProductModifierGroup> ProductModifierGroup::fromJson(const ordered_json& object) {
    ProductModifierGroup group;
    if (const ordered_json* id = field(object, "id")) group.id = jsonValueText(*id);
    // A missing label stays empty and is no error here; parseModifiersJson drops such a group
    // later.
    if (const ordered_json* label = field(object, "label")) {
        if (!label->is_string()) return std::nullopt;
        group.label = QString::fromStdString(label->get<std::string>());
    }

    const ordered_json* choices = field(object, "choices");
    const ordered_json* prices = field(object, "prices");
    const ordered_json* defaults = field(object, "defaults");
    // These three lists must be arrays when present. "options" is not checked with them, because
    // an unsuitable one just gives way to "choices".
    if ((choices && !choices->is_array()) || (prices && !prices->is_array()) ||
        (defaults && !defaults->is_array())) {
        return std::nullopt;
    }

    // "options" wins only when it holds a choice object; older documents kept bare names in
    // "choices" with their prices by position in "prices".
    const ordered_json* options = field(object, "options");
    const bool readOptions =
        options && options->is_array() &&
        std::any_of(options->begin(), options->end(), [](const ordered_json& e) { return e.is_object(); });
    const ordered_json* entries = readOptions ? options : choices;
    if (entries) {
        // The index counts blank entries too, which keeps prices aligned with their names. For
        // "Mint", " ", 7 the last choice takes the third price and gets sort 2 although only two
        // choices remain.
        for (std::size_t i = 0; i < entries->size(); ++i) {
            double fallbackPrice = 0;
            // Positional prices belong to "choices" only; entries from "options" fall back to 0.
            if (!readOptions && prices && i < prices->size() && (*prices)[i].is_number()) {
                fallbackPrice = (*prices)[i].get<double>();
            }
            const std::optional<ProductModifierChoice> choice =
                ProductModifierChoice::fromJson((*entries)[i], static_cast<int>(i), fallbackPrice);
            if (!choice) return std::nullopt;
            // Nameless choices are dropped here, while inactive ones are kept and filtered by
            // sellable().
            if (!choice->name.isEmpty()) group.options.push_back(*choice);
        }
    }

    group.required = isTrue(field(object, "required"));
    // Any other kind, missing or misspelt, leaves the group a variation.
    if (const ordered_json* kind = field(object, "kind");
        kind && kind->is_string() && kind->get<std::string>() == "addon") {
        group.kind = ModifierKind::addon;
    }
    if (!readInteger(object, "sort", group.sort) || !readInteger(object, "min", group.min) ||
        !readInteger(object, "max", group.max)) {
        return std::nullopt;
    }
    // A value that is not a boolean leaves `multi` unset, so the kind decides in maximumPicks().
    if (const ordered_json* multi = field(object, "multi"); multi && multi->is_boolean())
        group.multi = multi->get<bool>();
    group.allowQty = isTrue(field(object, "allowQty"));
    if (defaults) {
        for (const ordered_json& entry : *defaults) {
            // Trimmed like the choice names, so that the two can match. Names are not checked
            // against the options.
            const QString name = jsonValueText(entry).trimmed();
            if (!name.isEmpty()) group.defaults << name;
        }
    }
    return group;
}

ordered_json ProductModifierGroup::toJson() const {
    const std::vector<ProductModifierChoice> written = sellable();
    ordered_json names = ordered_json::array();
    ordered_json prices = ordered_json::array();
    ordered_json choices = ordered_json::array();
    // All three lists are filled from the same sorted choices, so an index means the same choice
    // in each of them.
    for (const ProductModifierChoice& choice : written) {
        names.push_back(choice.name.toStdString());
        prices.push_back(choice.price);
        choices.push_back(choice.toJson());
    }

    ordered_json json = ordered_json::object();
    if (!id.isEmpty()) json["id"] = id.toStdString();
    json["label"] = label.toStdString();
    json["choices"] = names;
    json["prices"] = prices;
    json["options"] = choices;
    json["required"] = required;
    json["kind"] = kindName(kind);
    if (sort != 0) json["sort"] = sort;
    if (min != 0) json["min"] = min;
    if (max != 0) json["max"] = max;
    // Tests whether a value is set, not what it is, so an explicit false is written too and stays
    // distinct from unset.
    if (multi) json["multi"] = *multi;
    if (allowQty) json["allowQty"] = true;
    if (!defaults.isEmpty()) {
        ordered_json list = ordered_json::array();
        for (const QString& name : defaults) list.push_back(name.toStdString());
        json["defaults"] = list;
    }
    return json;
}

std::vector<ProductModifierGroup> parseModifiersJson(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    const std::optional<ordered_json> json = readJsonText(trimmed);
    if (!json || !json->is_array()) return {};
    std::vector<ProductModifierGroup> groups;
    for (const ordered_json& element : *json) {
        // An element that is not an object is skipped, whereas an object that cannot be read
        // empties the whole result.
        if (!element.is_object()) continue;
        std::optional<ProductModifierGroup> group = ProductModifierGroup::fromJson(element);
        if (!group) return {};
        // Filtering follows reading, so even a group that would be dropped here can make the
        // document unreadable first.
        if (!group->label.isEmpty() && !group->sellable().empty()) groups.push_back(std::move(*group));
    }
    std::stable_sort(
        groups.begin(), groups.end(),
        [](const ProductModifierGroup& a, const ProductModifierGroup& b) { return a.sort < b.sort; });
    return groups;
}

QString encodeModifiersJson(const std::vector<ProductModifierGroup>& groups) {
    // Without this, no groups would be written as "[]" instead of the empty text.
    if (groups.empty()) return {};
    ordered_json json = ordered_json::array();
    // Groups are written in the given order and without filtering; one with no sellable choice
    // gets empty lists and is dropped on the next read.
    for (const ProductModifierGroup& group : groups) json.push_back(group.toJson());
    return writeJsonText(json);
}

}  // namespace morvane

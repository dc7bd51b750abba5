#include "features/recipe/data/consumption_peek.h"

#include <QString>

#include "features/recipe/data/json_text_scanner.h"

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;

// A plain text at the cursor into `out`; any other value is stepped over and leaves `out` empty.
// False for a text with an escape or a value that is not well formed.
bool textOrOther(JsonTextScanner& scan, std::optional<std::string_view>& out) {
    out.reset();
    if (!scan.at('"')) return scan.skipValue();
    std::string_view text;
    bool plain = true;
    if (!scan.string(text, plain) || !plain) return false;
    out = text;
    return true;
}

// What ConsumptionItem::fromJson makes of a text field: the text, or empty for null.
bool readText(JsonTextScanner& scan, QString& out) {
    std::optional<std::string_view> text;
    if (scan.at('"')) {
        if (!textOrOther(scan, text)) return false;
        out = QString::fromUtf8(text->data(), qsizetype(text->size()));
        return true;
    }
    std::string_view other;
    if (!scan.skipValue(other) || other != "null") return false;
    out.clear();
    return true;
}

// What it makes of a number field: the number, or 0 for any other value.
bool readReal(JsonTextScanner& scan, double& out) {
    if (scan.atNumber()) return scan.number(out);
    out = 0.0;
    return scan.skipValue();
}

bool readItem(JsonTextScanner& scan, ConsumptionItem& item) {
    return scan.members([&](std::string_view key) {
        if (key == "ingredientId") return readText(scan, item.ingredientId);
        if (key == "unit") return readText(scan, item.unit);
        if (key == "qty") return readReal(scan, item.qty);
        if (key == "unitCost") return readReal(scan, item.unitCost);
        if (key == "cost") return readReal(scan, item.cost);
        return scan.skipValue();
    });
}

// The maps of the list at the cursor, or none when the value there is no list.
bool readItems(JsonTextScanner& scan, QList<ConsumptionItem>& items) {
    items.clear();
    if (!scan.at('[')) return scan.skipValue();
    scan.take('[');
    if (scan.take(']')) return true;
    do {
        if (!scan.at('{')) {
            if (!scan.skipValue()) return false;
            continue;
        }
        ConsumptionItem item;
        if (!readItem(scan, item)) return false;
        items.append(std::move(item));
    } while (scan.take(','));
    return scan.take(']');
}

}  // namespace

std::optional<ConsumptionPeek> peekConsumption(std::string_view text) {
    JsonTextScanner scan(text);
    ConsumptionPeek out;
    const bool read = scan.members([&](std::string_view key) {
        if (key == "kind" || key == "sourceType") {
            std::optional<std::string_view> value;
            if (!textOrOther(scan, value)) return false;
            if (key == "kind") out.consumption = value == "consumption";
            else out.reversal = value == "SALE_REVERSAL";
            return true;
        }
        // Read before the kind is known, which most documents write after them.
        if (key == "items") return readItems(scan, out.items);
        return scan.skipValue();
    });
    if (!read || !scan.done()) return std::nullopt;
    if (!out.consumption) return ConsumptionPeek{};
    return out;
}

ConsumptionPeek consumptionOf(const Json& doc) {
    ConsumptionPeek out;
    if (!doc.is_object() || doc.value("kind", Json()) != "consumption") return out;
    out.consumption = true;
    out.reversal = doc.value("sourceType", Json()) == "SALE_REVERSAL";
    const auto items = doc.find("items");
    if (items == doc.end() || !items->is_array()) return out;
    for (const Json& json : *items)
        if (json.is_object()) out.items.append(ConsumptionItem::fromJson(json));
    return out;
}

}  // namespace morvane

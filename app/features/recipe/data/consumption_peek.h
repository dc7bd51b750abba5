// What the consumption totals read of a stored recipe document, straight from its JSON text:
// a walk of years of sales reads each document once and builds none of them.
#pragma once

#include <QList>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

#include "features/recipe/domain/consumption_item.h"

namespace morvane {

struct ConsumptionPeek {
    bool consumption = false;       // "kind" is "consumption"
    bool reversal = false;          // of a consumption document: "sourceType" is "SALE_REVERSAL"
    QList<ConsumptionItem> items{};  // of a consumption document: the entries of "items" that are maps

    bool operator==(const ConsumptionPeek&) const = default;
};

// None when the text is no plain JSON object, or holds what only the parser reads right: an
// escape in a text that is read, an item's id or unit that is neither a text nor null, a number
// out of a double's range. The caller then decodes the document and reads it with consumptionOf.
std::optional<ConsumptionPeek> peekConsumption(std::string_view text);
// The same of a decoded document.
ConsumptionPeek consumptionOf(const nlohmann::ordered_json& doc);

}  // namespace morvane

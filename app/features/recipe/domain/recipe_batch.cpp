// A preparation batch's JSON form.
#include "features/recipe/domain/recipe_batch.h"

#include "features/recipe/domain/recipe_json_fields.h"

namespace morvane {

using namespace recipe_json;

// Neither "kind" nor "syncStatus" is read, since the struct holds neither. A missing number reads
// as 0, and entries of "items" that are not objects are dropped.
RecipeBatch RecipeBatch::fromJson(const nlohmann::ordered_json& json) {
    return RecipeBatch{
        .id = text(json, "id"),
        .batchNo = text(json, "batchNo"),
        .recipeId = text(json, "recipeId"),
        .recipeName = text(json, "recipeName"),
        .versionId = text(json, "versionId"),
        .preparationProductId = text(json, "preparationProductId"),
        .expectedQty = real(json, "expectedQty"),
        .actualQty = real(json, "actualQty"),
        .remainingQty = real(json, "remainingQty"),
        .yieldUnit = text(json, "yieldUnit"),
        .totalCost = real(json, "totalCost"),
        .costPerUnit = real(json, "costPerUnit"),
        .productionDateMs = whole(json, "productionDateMs"),
        .expiryMs = whole(json, "expiryMs"),
        .notes = text(json, "notes"),
        .userName = text(json, "userName"),
        .outletId = text(json, "outletId"),
        .updatedAtMs = whole(json, "updatedAtMs"),
        .items = records<ConsumptionItem>(json, "items", ConsumptionItem::fromJson),
    };
}

// Keys appear in the stored text in the order they are set here, and the document tests compare
// that text whole, so a moved line changes the result.
nlohmann::ordered_json RecipeBatch::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["kind"] = "batch";
    json["id"] = str(id);
    json["batchNo"] = str(batchNo);
    json["recipeId"] = str(recipeId);
    json["recipeName"] = str(recipeName);
    json["versionId"] = str(versionId);
    json["preparationProductId"] = str(preparationProductId);
    json["expectedQty"] = expectedQty;
    json["actualQty"] = actualQty;
    // Written as it stands, with no check against actualQty: 3 left of 5 goes out as 3.0.
    json["remainingQty"] = remainingQty;
    json["yieldUnit"] = str(yieldUnit);
    json["totalCost"] = totalCost;
    json["costPerUnit"] = costPerUnit;
    json["productionDateMs"] = productionDateMs;
    // A batch without an expiry is written with 0, not left out.
    json["expiryMs"] = expiryMs;
    json["notes"] = str(notes);
    json["userName"] = str(userName);
    json["outletId"] = str(outletId);
    json["updatedAtMs"] = updatedAtMs;
    json["syncStatus"] = "PENDING";
    // Each ingredient follows with its own five keys, in the order ConsumptionItem sets them.
    json["items"] = array(items);
    return json;
}

}  // namespace morvane

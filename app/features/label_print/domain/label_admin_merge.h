// Merging the label templates the shop's admin pushes through sync into the saved list, by the
// change stamp last applied per template.
#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <vector>

#include "features/label_print/domain/label_print_template.h"

namespace morvane {

using LabelAppliedStamps = std::map<QString, std::int64_t>;  // template id to epoch milliseconds

struct LabelAdminMergeResult {
    std::vector<LabelPrintTemplate> templates{};
    LabelAppliedStamps appliedStamps{};
    bool changed = false;  // something was added, replaced, removed or stamped
};

class LabelAdminMerge final {
public:
    LabelAdminMerge() = delete;

    // Entries in order: one stamped no later than its applied stamp is skipped; a deletion
    // ("deleted" true, 1 or "1", or "is_deleted" true) removes the id; anything else replaces
    // the template in place or comes first. Entries without a stamp apply on every pull. An entry
    // that does not read, or whose stamp is no number, is skipped (and logged) alone.
    static LabelAdminMergeResult apply(const LabelAppliedStamps& applied, const std::vector<LabelPrintTemplate>& local,
                                       const nlohmann::ordered_json& entries);

    // The stored stamp map; entries with an empty id or a stamp below 1 are dropped, and text
    // that is no JSON object gives none.
    static LabelAppliedStamps decodeStamps(const QString& text);
    static QString encodeStamps(const LabelAppliedStamps& stamps);
};

}  // namespace morvane

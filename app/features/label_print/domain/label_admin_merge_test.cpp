// The admin's label templates merged by their change stamps, one pull after another.
#include "features/label_print/domain/label_admin_merge.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace morvane {
namespace {

using nlohmann::ordered_json;

// Joins each template's id and name in list order, so one comparison catches a wrong name, a
// missing template and a wrong position alike.
QStringList idsOf(const std::vector<LabelPrintTemplate>& templates) {
    QStringList ids;
    for (const LabelPrintTemplate& label : templates) ids << label.id + ":" + label.name;
    return ids;
}

// The rows form a chain and can't be reordered or run alone: each expects the templates and stamps
// that the row before it left. A failure in one row can therefore make later rows fail too.
TEST(LabelAdminMerge, PullsOneAfterAnotherApplyEachStampOnce) {
    struct Pull {
        const char* name;
        const char* entries;
        bool changed;
        QStringList templates;  // id:name, in list order
        QString stamps;
    };
    // Each pull starts from what the one before left.
    const Pull pulls[] = {
        {"new at 1000", R"([{"id": "a", "name": "Shelf", "updated_at_ms": 1000}])", true, {"a:Shelf", "l:Mine"},
         R"({"a":1000})"},
        {"same stamp again", R"([{"id": "a", "name": "Other", "updated_at_ms": 1000}])", false, {"a:Shelf", "l:Mine"},
         R"({"a":1000})"},
        {"a later stamp", R"([{"id": " a ", "name": "Rack", "updatedAtMs": 1001.7}])", true, {"a:Rack", "l:Mine"},
         R"({"a":1001})"},
        {"deleted with a stamp", R"([{"id": "a", "deleted": "1", "updated_at_ms": 1100}])", true, {"l:Mine"},
         R"({"a":1100})"},
        {"an older revival", R"([{"id": "a", "name": "Old", "updated_at_ms": 1050}])", false, {"l:Mine"},
         R"({"a":1100})"},
        {"a higher revival", R"([{"id": "a", "name": "Back", "updated_at_ms": 1200}])", true, {"a:Back", "l:Mine"},
         R"({"a":1200})"},
        {"deleted as the text true is no deletion", R"([{"id": "l", "name": "Kept", "deleted": "true"}])", true,
         {"a:Back", "l:Kept"}, R"({"a":1200})"},
        {"is_deleted without a stamp", R"([{"id": "l", "is_deleted": true}, {"id": "x", "deleted": 1}])", true,
         {"a:Back"}, R"({"a":1200})"},
        {"a bad stamp is skipped alone",
         R"([{"id": "b", "name": "Bad", "updated_at_ms": "2000"}, 5, {"id": ""},
             {"id": "c", "name": "Bad field", "layout": {"fields": [{"id": 3}]}},
             {"id": "d", "name": "Good", "updated_at_ms": 1300}])",
         true, {"d:Good", "a:Back"}, R"({"a":1200,"d":1300})"},
        {"nothing to apply", R"([{"id": "d", "name": "Good", "updated_at_ms": 1300}, {"id": "zz", "deleted": true}])",
         false, {"d:Good", "a:Back"}, R"({"a":1200,"d":1300})"},
    };
    // The list starts with one template and no stamps, so "l" has to survive the pulls that don't
    // mention it, until one deletes it.
    LabelAdminMergeResult state{.templates = {{.id = "l", .name = "Mine"}}};
    for (const Pull& pull : pulls) {
        SCOPED_TRACE(pull.name);
        // Both halves of the last result go back in. Without the carried stamps, the second pull's
        // 1000 would have nothing to be compared with.
        state = LabelAdminMerge::apply(state.appliedStamps, state.templates, ordered_json::parse(pull.entries));
        EXPECT_EQ(state.changed, pull.changed);
        EXPECT_EQ(idsOf(state.templates), pull.templates);
        // The stamps show two rules the list can't: 1001.7 is kept as 1001, and a deleted id keeps
        // its stamp. The 1100 left by the deletion is what turns away the revival at 1050 and lets
        // 1200 through.
        EXPECT_EQ(LabelAdminMerge::encodeStamps(state.appliedStamps), pull.stamps);
    }
}

// With no stamp there is nothing to tell a repeat by, so the same entry counts as a change again.
// It replaces the template of its id, which keeps the list at one.
TEST(LabelAdminMerge, AnEntryWithoutAStampAppliesOnEveryPull) {
    const ordered_json entries = ordered_json::parse(R"([{"id": "a", "name": "Shelf"}])");
    const LabelAdminMergeResult first = LabelAdminMerge::apply({}, {}, entries);
    const LabelAdminMergeResult second = LabelAdminMerge::apply(first.appliedStamps, first.templates, entries);
    EXPECT_TRUE(second.changed);
    EXPECT_EQ(second.templates.size(), 1U);
    EXPECT_TRUE(second.appliedStamps.empty());
}

TEST(LabelAdminMerge, StoredStampsReadLeniently) {
    const LabelAppliedStamps stamps =
        LabelAdminMerge::decodeStamps(R"({"a": 10.9, "b": "20", "c": "x", "d": 0, "": 5, "e": -3})");
    // A fraction is cut (10.9 gives 10) and a number in text is read. Text that is no number,
    // zero, a negative stamp and an empty id are each dropped without losing the rest.
    EXPECT_EQ(stamps, (LabelAppliedStamps{{"a", 10}, {"b", 20}}));
    // JSON of the wrong shape and text that doesn't parse both give an empty map.
    EXPECT_TRUE(LabelAdminMerge::decodeStamps("[1]").empty());
    EXPECT_TRUE(LabelAdminMerge::decodeStamps("{").empty());
}

}  // namespace
}  // namespace morvane

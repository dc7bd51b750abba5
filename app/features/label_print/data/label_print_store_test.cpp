// The saved label list in a real box "settings": upserts, removals, the admin pull, and a damaged
// list that is kept before anything is written over it.
#include "features/label_print/data/label_print_store.h"

#include <gtest/gtest.h>

#include "stowbox/testing/value_printers.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Value;

// The test and the store use handles to the same box, so a test can plant raw values behind the
// store's back and read exactly what it wrote.
class LabelPrintStoreTest : public ::testing::Test {
protected:
    QStringList savedIds() const {
        QStringList ids;
        for (const LabelPrintTemplate& label : store.load()) ids << label.id;
        return ids;
    }

    // The order matters: the box is opened from the temporary storage and the store is built from
    // the box.
    test::TempStowbox stowbox;
    stowbox::Box<Value> settings = stowbox.box("settings");
    LabelPrintStore store{settings};
};

TEST_F(LabelPrintStoreTest, UpsertAddsFirstAndReplacesInPlace) {
    store.upsert({.id = "a"});
    store.upsert({.id = "b"});
    // The list is b, a by now; saving "a" again must change it in second place and not move it to
    // the front.
    store.upsert({.id = "a", .name = "Renamed", .copies = 4});
    EXPECT_EQ(savedIds(), (QStringList{"b", "a"}));
    EXPECT_EQ(store.load()[1].name, "Renamed");
    EXPECT_EQ(store.load()[1].copies, 4);
    store.remove("b");
    store.remove("missing");
    EXPECT_EQ(savedIds(), QStringList{"a"});
}

TEST_F(LabelPrintStoreTest, AnUnreadableListIsKeptBeforeTheNextWrite) {
    // Three ways to fail: valid JSON with a field of the wrong type, JSON that is cut off, and a
    // value that is not text at all.
    for (const Value& damaged : {Value(R"([{"id": "a", "copies": "two"}])"), Value("[{"), Value(std::int64_t{7})}) {
        SCOPED_TRACE(damaged.toString());
        settings.put("label_print_templates_v1", damaged);
        EXPECT_TRUE(store.load().empty());
        store.upsert({.id = "new"});
        EXPECT_EQ(settings.get("label_print_templates_v1_unreadable"), damaged);
        EXPECT_EQ(savedIds(), QStringList{"new"});
        // A list that reads is written over without a copy.
        store.upsert({.id = "next"});
        // The list written just before was readable, so the second upsert leaves the earlier copy
        // alone.
        EXPECT_EQ(settings.get("label_print_templates_v1_unreadable"), damaged);
    }
    // The copy from the loop is removed first, so the last check can only find one made for the
    // blank text, which counts as an empty list.
    settings.deleteKey("label_print_templates_v1_unreadable");
    settings.put("label_print_templates_v1", Value("  "));
    store.upsert({.id = "x"});
    EXPECT_FALSE(settings.containsKey("label_print_templates_v1_unreadable"));
}

TEST_F(LabelPrintStoreTest, TheAdminPullWritesOnlyWhatChanged) {
    store.upsert({.id = "mine"});
    store.applyAdminPull(SyncJson::parse(R"([{"id": "adm", "name": "Shelf", "updated_at_ms": 1000}])"));
    EXPECT_EQ(savedIds(), (QStringList{"adm", "mine"}));
    EXPECT_EQ(settings.get("label_admin_applied_ms_v1"), Value(R"({"adm":1000})"));

    // Pulled again unchanged: a list damaged meanwhile stays as it is, nothing is written.
    settings.put("label_print_templates_v1", Value("[{"));
    // The damaged list serves as a probe: a save would replace it and leave a copy under the other
    // key. The stamp 1000 is already applied, and the empty array and the bare object are turned
    // away before any merge.
    store.applyAdminPull(SyncJson::parse(R"([{"id": "adm", "name": "Shelf", "updated_at_ms": 1000}])"));
    store.applyAdminPull(SyncJson::array());
    store.applyAdminPull(SyncJson::parse(R"({"id": "adm2"})"));
    EXPECT_EQ(settings.get("label_print_templates_v1"), Value("[{"));
    EXPECT_FALSE(settings.containsKey("label_print_templates_v1_unreadable"));
}

TEST_F(LabelPrintStoreTest, AClosedBoxReadsEmptyAndTakesNoWrites) {
    store.upsert({.id = "a"});
    // Closing the test's handle closes the box for the store as well, so its next reads and writes
    // meet a closed box.
    settings.close();
    EXPECT_TRUE(store.load().empty());
    store.upsert({.id = "b"});
    store.applyAdminPull(SyncJson::parse(R"([{"id": "adm"}])"));
    EXPECT_TRUE(store.load().empty());
}

}  // namespace
}  // namespace morvane

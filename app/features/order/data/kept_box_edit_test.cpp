// One change of a kept box: what it hands over is no longer its own.
#include "features/order/data/kept_box_edit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Key;
using stowbox::Value;

std::optional<std::string> textOf(const Value* value) {
    const std::string* text = value ? value->tryAs<std::string>() : nullptr;
    return text ? std::optional(*text) : std::nullopt;
}

// A draft made on a worker hands years of entries over at once: an edit that kept them after the
// hand-over held them twice, and one over a box answered with a value the box never took.
TEST(KeptBoxEditTest, ChangedEntriesHandedOverAreNoLongerHeldAndABoxAnswersForThemAgain) {
    test::TempStowbox disk;
    stowbox::LazyBox<Value> box = disk.lazyBox("kept");
    box.put(Key("a"), Value(std::string("stored")));
    const struct Case {
        const char* name;
        bool overTheBox;
        std::optional<std::string> afterwards;
    } cases[] = {{"over no box", false, std::nullopt}, {"over a box", true, "stored"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeptBoxEdit edit = c.overTheBox ? KeptBoxEdit(box) : KeptBoxEdit();
        edit.put(Key("a"), Value(std::string("changed")));
        edit.put(Key("b"), Value(std::string("new")));
        const auto entries = edit.takeChanged();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].first, Key("a"));
        EXPECT_EQ(textOf(&entries[0].second), "changed");
        EXPECT_EQ(textOf(&entries[1].second), "new");
        EXPECT_FALSE(edit.pending());
        EXPECT_EQ(textOf(edit.find(Key("a"))), c.afterwards);
        EXPECT_EQ(edit.find(Key("b")), nullptr);
        EXPECT_EQ(edit.contains(Key("b")), false);
    }
}

}  // namespace
}  // namespace morvane

// A group's lists in short chunks: each entry goes to the group's last chunk, or a new one after it
// once that is full, whatever the box went through since the change that last found where it ends.
#include "features/order/data/chunked_id_lists.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Key;
using stowbox::LazyBox;
using stowbox::Value;

constexpr std::uint32_t kGroup = 7;

std::uint32_t chunkKey(std::uint32_t n) {
    return ChunkedIdLists::firstChunkOf(0, kGroup) + n;
}

// One change of the index that adds `count` entries to the group, as a sale adds its lines.
void addEntries(LazyBox<Value>& box, LastChunks* known, const std::string& prefix, int count) {
    KeptBoxEdit edit(box);
    ChunkedIdLists lists(edit, 0, known);
    for (int i = 0; i < count; ++i) lists.add(kGroup, prefix + std::to_string(i), i);
    lists.stage();
    edit.write();
    lists.written();
}

// The group's chunks as the box holds them, in key order: how many entries each holds, -1 for one
// missing before a later one.
std::vector<int> chunkSizes(const LazyBox<Value>& box) {
    std::vector<int> sizes;
    int missing = 0;
    for (std::uint32_t n = 0; n < 8; ++n) {
        const std::optional<Value> value = box.get(Key(chunkKey(n)));
        if (!value) {
            ++missing;
            continue;
        }
        sizes.insert(sizes.end(), missing, -1);
        missing = 0;
        sizes.push_back(int(IdChunk::of(&*value).ids.size()));
    }
    return sizes;
}

// Writes the group's chunks as a making of the index does, straight into the box.
void writeChunks(LazyBox<Value>& box, const std::vector<int>& sizes) {
    std::vector<std::pair<Key, Value>> entries;
    for (std::uint32_t n = 0; n < sizes.size(); ++n) {
        IdChunk chunk;
        for (int i = 0; i < sizes[n]; ++i)
            chunk.add("made" + std::to_string(n) + "-" + std::to_string(i), i, {});
        entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(chunkKey(n)),
                             std::forward_as_tuple(std::move(chunk).toValue()));
    }
    box.putAll(std::move(entries));
}

// Each change that knows where the group ended skips the search of the box's keys; one that
// trusted it after the keys changed under it put the entry into a chunk that had been cleared
// away (leaving a hole before it) or past the 32 of a chunk a making had filled.
TEST(ChunkedIdListsTest, TheNextEntryGoesToTheGroupsLastChunkThroughAClearAMakingAndAnotherWriter) {
    const struct Case {
        const char* name;
        std::function<void(LazyBox<Value>&)> between;
        std::vector<int> after;  // the group's chunk sizes once the next entry is in
    } cases[] = {
        {"nothing between", [](LazyBox<Value>&) {}, {32, 9}},
        {"a clear", [](LazyBox<Value>& box) { box.clear(); }, {1}},
        {"a making that wrote more chunks",
         [](LazyBox<Value>& box) {
             writeChunks(box, {32, 32, 32, 5});
         },
         {32, 32, 32, 6}},
        {"a making that wrote fewer",
         [](LazyBox<Value>& box) {
             box.clear();
             writeChunks(box, {3});
         },
         {4}},
        {"a change that did not know, opening two chunks",
         [](LazyBox<Value>& box) { addEntries(box, nullptr, "other", 62); },
         {32, 32, 32, 7}},
        {"a change that filled the last chunk without a new one",
         [](LazyBox<Value>& box) { addEntries(box, nullptr, "other", 24); },
         {32, 32, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempStowbox disk;
        LazyBox<Value> box = disk.lazyBox("lists");
        LastChunks known;
        // 40 entries in changes of a few, the known last chunk crossing into a second chunk.
        for (int change = 0; change < 8; ++change)
            addEntries(box, &known, std::string("m").append(std::to_string(change)).append("-"), 5);
        ASSERT_EQ(chunkSizes(box), (std::vector<int>{32, 8}));
        c.between(box);
        addEntries(box, &known, "next", 1);
        EXPECT_EQ(chunkSizes(box), c.after);
        const std::optional<Value> last = box.get(Key(chunkKey(std::uint32_t(c.after.size() - 1))));
        const IdChunk lastChunk = IdChunk::of(last ? &*last : nullptr);
        EXPECT_EQ(lastChunk.ids.empty() ? std::string() : lastChunk.ids.back(), "next0");
    }
}

// A change that looked its groups up before another wrote the box, and wrote its own after: what
// it learned held for keys it never saw, and the next change put its entry into a full chunk.
TEST(ChunkedIdListsTest, AChangeWrittenAfterAnotherWriterLeavesNothingKnownThatTheOtherMoved) {
    test::TempStowbox disk;
    LazyBox<Value> box = disk.lazyBox("lists");
    LastChunks known;
    for (int change = 0; change < 8; ++change)
        addEntries(box, &known, std::string("m").append(std::to_string(change)).append("-"), 5);
    {
        KeptBoxEdit edit(box);
        ChunkedIdLists lists(edit, 0, &known);
        lists.add(kGroup + 1, "elsewhere", 0);
        addEntries(box, nullptr, "other", 62);
        lists.stage();
        edit.write();
        lists.written();
    }
    addEntries(box, &known, "next", 1);
    EXPECT_EQ(chunkSizes(box), (std::vector<int>{32, 32, 32, 7}));
}

}  // namespace
}  // namespace morvane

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
void addEntries(LazyBox<Value>& box, LastChunks* known, const std::string& prefix, int count,
                ChunkedIdLists::ChunkSizesOf sizesOf = nullptr) {
    KeptBoxEdit edit(box);
    ChunkedIdLists lists(edit, 0, known, sizesOf);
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

ChunkedIdLists::ChunkSizes smallFirst(std::uint32_t) { return ChunkedIdLists::ChunkSizes::smallFirst; }

// The entries each of the group's first `chunks` chunks holds, 0 for one missing.
std::vector<std::size_t> entriesOfChunks(const LazyBox<Value>& box, std::uint32_t chunks) {
    std::vector<std::size_t> entries;
    for (std::uint32_t n = 0; n < chunks; ++n) {
        const std::optional<Value> value = box.get(Key(chunkKey(n)));
        entries.push_back(value ? IdChunk::of(&*value).ids.size() : 0);
    }
    return entries;
}

// A product's month takes one entry a sale: each sale rewrites its open chunk, which must stay
// small, and a draft that lays chunks out itself must cut them where the changes do.
TEST(ChunkedIdListsTest, ASmallFirstGroupFillsChunksOfEightThenOfThirtyTwoAsItsDraftCutsThem) {
    test::TempStowbox disk;
    LazyBox<Value> box = disk.lazyBox("lists");
    const int total = int(ChunkedIdLists::kSmallChunks * ChunkedIdLists::kSmallChunkEntries) + 40;
    for (int sale = 0; sale < 20; ++sale) addEntries(box, nullptr, "s" + std::to_string(sale) + "-", 1, smallFirst);
    addEntries(box, nullptr, "busy", total - 20, smallFirst);

    const std::vector<std::size_t> held = entriesOfChunks(box, ChunkedIdLists::kSmallChunks + 3);
    std::vector<std::size_t> expected(ChunkedIdLists::kSmallChunks, ChunkedIdLists::kSmallChunkEntries);
    expected.insert(expected.end(), {ChunkedIdLists::kChunkEntries, 8, 0});
    EXPECT_EQ(held, expected);
    using Sizes = ChunkedIdLists::ChunkSizes;
    for (std::size_t from = 0, n = 0; from < std::size_t(total); ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(ChunkedIdLists::chunkOf(Sizes::smallFirst, from), n);
        const std::size_t end = ChunkedIdLists::chunkEndFromEmpty(from, std::size_t(total), Sizes::smallFirst);
        ASSERT_EQ(end - from, held[n]);
        from = end;
    }
    EXPECT_EQ(ChunkedIdLists::chunkEndFromEmpty(64, 1000), 96u) << "an even group's chunks hold 32";
}

// A group an older version cut evenly goes on after its last chunk, which reads as full.
TEST(ChunkedIdListsTest, ASmallFirstGroupGoesOnAfterTheEvenChunkAnOlderVersionLeft) {
    test::TempStowbox disk;
    LazyBox<Value> box = disk.lazyBox("lists");
    addEntries(box, nullptr, "old", 20);
    addEntries(box, nullptr, "new", 10, smallFirst);
    EXPECT_EQ(entriesOfChunks(box, 4), (std::vector<std::size_t>{20, 8, 2, 0}));
}

}  // namespace
}  // namespace morvane

// The lazy box's key table: loaded from a file's frames, with or without a key index before them
// (read whole, or left on disk and read a block at a time), and changed by writes, it holds what inserting
// every frame in turn into a sorted map holds, and keeps the print of those keys.
#include "stowbox/box/lazy_key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "stowbox/backend/file_system.h"
#include "stowbox/box/key_comparator.h"
#include "stowbox/io/key_index_file.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/testing/temp_folder.h"

namespace stowbox {
namespace {

struct KeyLess {
    bool operator()(const Key& a, const Key& b) const { return defaultKeyComparator(a, b) < 0; }
};
using Model = std::map<Key, KeyPlace, KeyLess>;

// Keys of the shapes the table orders apart: integers; texts that share their first 8 bytes or
// far more, of many lengths; texts that differ only in a zero byte or in a character of two,
// three or four bytes at the end of a run of 8.
Key keyOf(int k) {
    if (k < 40) return Key(k * 7919);
    if (k < 80) return Key("customer-" + std::to_string(k));
    if (k < 120) return Key("0e6c1b2a-5d4f-4c3b-9a8e-" + std::string(std::size_t(k % 13), 'a') + std::to_string(k));
    static const std::string kOdd[] = {"x", std::string("x\0", 2), "sync_updated_", "sync_upd", "sync_upd\xC3\xA9",
                                       "sync_upd\xEE\x80\x80", "sync_upd\xF0\x9D\x84\x9E",
                                       "sync_updated_bill_\xF0\x9D\x84\x9E"};
    return Key(kOdd[std::size_t(k - 120) % 8]);
}

struct LoggedFrame {
    Key key;
    KeyPlace place;
    bool deleted;
};

std::vector<LoggedFrame> randomLog(std::mt19937& random, std::int64_t& offset, int frames) {
    std::vector<LoggedFrame> log;
    for (int i = 0; i < frames; ++i) {
        const bool deleted = std::uniform_int_distribution<int>(0, 3)(random) == 0;
        const std::uint32_t length = deleted ? 11 : 20 + std::uint32_t(i % 7);
        log.push_back({keyOf(std::uniform_int_distribution<int>(0, 127)(random)), {offset, length}, deleted});
        offset += length;
    }
    return log;
}

void add(KeyLoad& keys, const Key& key, KeyPlace place, bool deleted) {
    if (key.isText())
        keys.addText(key.asText(), place.offset, place.length, deleted);
    else
        keys.addInt(key.asInt(), place.offset, place.length, deleted);
}

// Applies frames as inserting each in turn does, counting those a later frame displaces.
std::size_t apply(Model& model, const std::vector<LoggedFrame>& log) {
    std::size_t superseded = 0;
    for (const LoggedFrame& frame : log) {
        if (frame.deleted)
            superseded += model.erase(frame.key);
        else
            superseded += model.insert_or_assign(frame.key, frame.place).second ? 0 : 1;
    }
    return superseded;
}

KeyPrint printOf(const Model& model) {
    KeyPrint print;
    for (const auto& [key, place] : model)
        print.add(key.isText() ? KeyView{true, 0, key.asText()} : KeyView{false, key.asInt(), {}});
    return print;
}

// The model's keys written to a key index file of blocks of five keys, and read back from it as an
// open reads it: a look-up then reads one block of it.
IndexedBase indexedOnDisk(const Model& model, std::size_t superseded, std::int64_t logLength) {
    static TempFolder folder;
    PosixFileSystem fs;
    const std::string logPath = folder.file("keys.stowbox");
    TempFolder::writeBytes(logPath, std::vector<std::uint8_t>(static_cast<std::size_t>(logLength)));
    LazyKeyTable written;
    KeyLoad keys;
    for (const auto& [key, place] : model) add(keys, key, place, false);
    written.load(std::move(keys), model.size(), superseded);
    const KeyIndexPaths paths{folder.file("keys.stowboxi"), folder.file("keys.stowboxi.new"), folder.path()};
    const std::unique_ptr<File> log = fs.openForRead(logPath);
    KeyIndexFile::write(fs, paths, *log, static_cast<std::uint64_t>(logLength), 0, written, 5);
    std::optional<IndexedKeys> read = KeyIndexFile::read(fs, paths, *log, 0);
    if (!read || !read->base) throw std::runtime_error("the index written was not read back");
    EXPECT_EQ(read->base->print, printOf(model));
    EXPECT_EQ(read->base->superseded, superseded);
    return std::move(*read->base);
}

void expectHolds(const LazyKeyTable& table, const Model& model, std::size_t superseded) {
    EXPECT_EQ(table.size(), model.size());
    EXPECT_EQ(table.print(), printOf(model));
    EXPECT_EQ(table.superseded(), superseded);
    std::vector<Key> keys;
    std::vector<KeyPlace> places;
    table.visit([&](const KeyView& key, const KeyPlace& place) {
        keys.push_back(key.toKey());
        places.push_back(place);
        return true;
    });
    std::vector<Key> expectedKeys;
    std::vector<KeyPlace> expectedPlaces;
    for (const auto& [key, place] : model) {
        expectedKeys.push_back(key);
        expectedPlaces.push_back(place);
    }
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(places, expectedPlaces);
    EXPECT_EQ(table.keys(), expectedKeys);
    // The places alone, as a walk of every frame takes them, in whatever order.
    std::vector<KeyPlace> placesAlone = table.placesLater().take();
    std::ranges::sort(placesAlone, {}, &KeyPlace::offset);
    std::ranges::sort(expectedPlaces, {}, &KeyPlace::offset);
    EXPECT_EQ(placesAlone, expectedPlaces);
    for (int k = 0; k < 128; ++k) {
        const auto found = model.find(keyOf(k));
        EXPECT_EQ(table.get(keyOf(k)), found == model.end() ? std::nullopt : std::optional(found->second)) << k;
        // A walk from any key, held or not, starts where the sorted map's first key not before it does.
        std::vector<Key> from;
        table.visitFrom(keyOf(k), [&](const KeyView& key, const KeyPlace&) {
            from.push_back(key.toKey());
            return true;
        });
        std::vector<Key> expectedFrom;
        for (auto at = model.lower_bound(keyOf(k)); at != model.end(); ++at)
            expectedFrom.push_back(at->first);
        EXPECT_EQ(from, expectedFrom) << k;
    }
}

// The table counts nothing on its own writes (the box does); its keys and places are the model's.
void expectHolds(const LazyKeyTable& table, const Model& model) {
    expectHolds(table, model, table.superseded());
}

enum class Opening { WholeLog, IndexReadWhole, IndexOnDisk };

TEST(LazyKeyTable, LoadingGivesWhatInsertingEveryFrameInTurnGives) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (const Opening opening : {Opening::WholeLog, Opening::IndexReadWhole, Opening::IndexOnDisk}) {
        SCOPED_TRACE(static_cast<int>(opening));
        std::int64_t offset = 0;
        const std::vector<LoggedFrame> first = randomLog(random, offset, 3000);
        const std::vector<LoggedFrame> tail = randomLog(random, offset, 300);
        Model model;
        std::size_t superseded = apply(model, first);

        LazyKeyTable table;
        KeyLoad keys;
        std::size_t sortedLive = 0;
        std::size_t counted = 0;
        if (opening == Opening::IndexReadWhole) {
            // As an index keeps them: the live keys in key order, and how many frames they replaced.
            for (const auto& [key, place] : model) add(keys, key, place, false);
            sortedLive = model.size();
            counted = superseded;
        } else if (opening == Opening::WholeLog) {
            for (const LoggedFrame& frame : first) add(keys, frame.key, frame.place, frame.deleted);
        }
        std::optional<IndexedBase> indexed;
        if (opening == Opening::IndexOnDisk) indexed = indexedOnDisk(model, superseded, offset);
        for (const LoggedFrame& frame : tail) add(keys, frame.key, frame.place, frame.deleted);
        superseded += apply(model, tail);

        if (indexed)
            table.load(std::move(*indexed), keys);
        else
            table.load(std::move(keys), sortedLive, counted);
        expectHolds(table, model, superseded);
    }
}

// Keys loaded, removed and put back, and keys the load never saw, in any mix, then a compaction.
void writeAndCompact(std::mt19937& random, std::int64_t offset, const std::vector<LoggedFrame>& loaded,
                     Model model, std::size_t superseded, bool onDisk) {
    LazyKeyTable table;
    if (onDisk) {
        table.load(indexedOnDisk(model, superseded, offset), KeyLoad{});
    } else {
        KeyLoad keys;
        for (const LoggedFrame& frame : loaded) add(keys, frame.key, frame.place, frame.deleted);
        table.load(std::move(keys));
    }
    for (const LoggedFrame& frame : randomLog(random, offset, 2000)) {
        const bool present = model.contains(frame.key);
        if (frame.deleted) {
            EXPECT_EQ(table.remove(frame.key), present);
            model.erase(frame.key);
        } else {
            EXPECT_EQ(table.place(frame.key, frame.place), present);
            model[frame.key] = frame.place;
        }
    }
    expectHolds(table, model);

    std::vector<KeyPlace> compacted;
    std::int64_t at = 0;
    for (auto& [key, place] : model) {
        place = {at, place.length};
        compacted.push_back(place);
        at += place.length;
    }
    table.replacePlaces(compacted);
    expectHolds(table, model);

    EXPECT_EQ(table.clear(), model.size());
    expectHolds(table, Model{}, 0);
}

TEST(LazyKeyTable, WritesAfterTheLoadAndACompactionsPlacesKeepTheKeyOrder) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::int64_t offset = 0;
    const std::vector<LoggedFrame> loaded = randomLog(random, offset, 2000);
    Model model;
    const std::size_t superseded = apply(model, loaded);
    for (const bool onDisk : {false, true}) {
        SCOPED_TRACE(onDisk ? "over an index on disk" : "over a walk of the log");
        writeAndCompact(random, offset, loaded, model, superseded, onDisk);
    }
}

// Thousands of keys written since the open, most of them new, as a day of sales writes them into the
// movements and their index: they lie in many runs that split as they fill and go as they empty, and
// the texts of the keys removed are packed away now and then. Every look-up, walk and count still
// gives what a sorted map of the same writes gives.
TEST(LazyKeyTable, ThousandsOfKeysWrittenAndRemovedSinceTheOpenKeepTheirOrderAndPlaces) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Integers, and texts that share 8 bytes or far more before they differ, of many lengths.
    const auto manyKeyOf = [](int k) {
        if (k % 4 == 0) return Key(static_cast<std::uint32_t>(k * 2654435761u));
        if (k % 4 == 1) return Key("mv-" + std::to_string(k));
        return Key("0e6c1b2a-5d4f-4c3b-9a8e-" + std::string(std::size_t(k % 37), 'b') + std::to_string(k));
    };
    constexpr int kKeys = 6000;
    Model model;
    KeyLoad loaded;
    std::int64_t offset = 0;
    for (int k = 0; k < kKeys; k += 5) {
        const KeyPlace place{offset, 30};
        offset += 30;
        add(loaded, manyKeyOf(k), place, false);
        model[manyKeyOf(k)] = place;
    }
    LazyKeyTable table;
    table.load(std::move(loaded));
    // Keys put in mostly, then mostly taken out, then both: the runs fill, split, empty and go.
    for (const int putOneIn : {10, 2, 5}) {
        for (int step = 0; step < 20000; ++step) {
            const Key key = manyKeyOf(std::uniform_int_distribution<int>(0, kKeys - 1)(random));
            const bool present = model.contains(key);
            if (std::uniform_int_distribution<int>(0, 9)(random) < putOneIn) {
                const KeyPlace place{offset, 40};
                offset += 40;
                ASSERT_EQ(table.place(key, place), present) << step;
                model[key] = place;
            } else {
                ASSERT_EQ(table.remove(key), present) << step;
                model.erase(key);
            }
            const Key probe = manyKeyOf(std::uniform_int_distribution<int>(0, kKeys - 1)(random));
            const auto found = model.find(probe);
            ASSERT_EQ(table.get(probe), found == model.end() ? std::nullopt : std::optional(found->second))
                << step;
        }
        EXPECT_EQ(table.size(), model.size());
        EXPECT_EQ(table.print(), printOf(model));
        std::vector<Key> expectedKeys;
        for (const auto& [key, place] : model) expectedKeys.push_back(key);
        EXPECT_EQ(table.keys(), expectedKeys);
        std::vector<Key> from;
        table.visitFrom(manyKeyOf(1), [&](const KeyView& key, const KeyPlace& place) {
            from.push_back(key.toKey());
            EXPECT_EQ(place, model.at(key.toKey()));
            return true;
        });
        std::vector<Key> expectedFrom;
        for (auto at = model.lower_bound(manyKeyOf(1)); at != model.end(); ++at)
            expectedFrom.push_back(at->first);
        EXPECT_EQ(from, expectedFrom);
        std::vector<KeyPlace> places = table.placesLater().take();
        std::vector<KeyPlace> expectedPlaces;
        for (const auto& [key, place] : model) expectedPlaces.push_back(place);
        std::ranges::sort(places, {}, &KeyPlace::offset);
        std::ranges::sort(expectedPlaces, {}, &KeyPlace::offset);
        EXPECT_EQ(places, expectedPlaces);
    }
}

// The table keeps an offset in two parts to stay small; a box log past 4 GiB must not wrap.
TEST(LazyKeyTable, PlacesPastFourGibibytesReadBackWholeAndOnesBeyondWhatItHoldsAreRefused) {
    KeyLoad keys;
    const std::int64_t far = (std::int64_t(1) << 32) * 3 + 17;
    keys.addText("loaded", far, 40, false);
    keys.addInt(7, far + 40, 30, false);
    LazyKeyTable table;
    table.load(std::move(keys));
    EXPECT_EQ(table.get(Key("loaded")), (KeyPlace{far, 40}));
    EXPECT_EQ(table.get(Key(7)), (KeyPlace{far + 40, 30}));

    const std::int64_t farther = (std::int64_t(1) << 47) + 3;
    EXPECT_TRUE(table.place(Key("loaded"), {farther, 41}));
    EXPECT_EQ(table.get(Key("loaded")), (KeyPlace{farther, 41}));
    EXPECT_THROW(table.place(Key(7), {std::int64_t(1) << 48, 9}), StowboxError);
    EXPECT_EQ(table.get(Key(7)), (KeyPlace{far + 40, 30}));
}

}  // namespace
}  // namespace stowbox

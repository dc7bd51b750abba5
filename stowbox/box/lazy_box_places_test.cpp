// The places of an enciphered lazy box's frames read, on another thread and in long stretches of
// the file, every value as it stood when they were taken, whatever the box's thread writes after.
#include "stowbox/box/lazy_box_places.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "stowbox/box/box.h"
#include "stowbox/box/compaction_hold.h"
#include "stowbox/crypto/stowbox_aes_cipher.h"
#include "stowbox/stowbox_impl.h"
#include "stowbox/testing/temp_folder.h"

namespace stowbox {
namespace {

std::shared_ptr<StowboxAesCipher> cipher() {
    std::array<std::uint8_t, 32> key{};
    key[0] = 5;
    key[31] = 1;
    return std::make_shared<StowboxAesCipher>(key);
}

std::vector<std::string> readElsewhere(LazyBoxPlaces& places) {
    std::vector<std::string> texts;
    std::thread reader(
        [&] { places.visit([&](Value&& value) { texts.push_back(value.as<std::string>()); }); });
    reader.join();
    std::ranges::sort(texts);
    return texts;
}

// Its parts, each read on a thread of its own, at once: each part in file order, and the parts in
// turn the whole in file order (a part may be empty where one large frame fills its stretch).
std::vector<std::string> readInParts(LazyBoxPlaces& places) {
    places.splitIntoParts();
    std::vector<std::vector<std::string>> parts(places.readers());
    std::vector<std::vector<std::int64_t>> offsets(places.readers());
    std::vector<std::thread> readers;
    for (std::size_t part = 0; part < places.readers(); ++part)
        readers.emplace_back([&places, &parts, &offsets, part] {
            places.visitPart(part, [&](const KeyPlace& place, Key&&, Value&& value) {
                parts[part].push_back(value.as<std::string>());
                offsets[part].push_back(place.offset);
                return true;
            });
        });
    for (std::thread& reader : readers) reader.join();
    std::vector<std::string> texts;
    std::vector<std::int64_t> inTurn;
    for (std::size_t part = 0; part < parts.size(); ++part) {
        texts.insert(texts.end(), parts[part].begin(), parts[part].end());
        inTurn.insert(inTurn.end(), offsets[part].begin(), offsets[part].end());
    }
    EXPECT_TRUE(std::ranges::is_sorted(inTurn));
    std::ranges::sort(texts);
    return texts;
}

TEST(LazyBoxPlacesTest, ReadsEveryLiveValueAsTakenOverStretchesOfTheFile) {
    TempFolder folder;
    StowboxImpl engine;
    engine.init(folder.path());
    LazyBox<Value> box = engine.openLazyBox<Value>("movements", cipher());
    // Thousands of small frames across several stretches, one larger than a stretch, rewrites
    // and deletions that leave superseded frames between the live ones.
    std::vector<std::string> expected;
    for (int i = 0; i < 6'000; ++i)
        box.put(Key(std::to_string(i)), Value(std::string("v").append(std::to_string(i)).append(200, 'x')));
    const std::string large(3 << 20, 'L');
    box.put(Key("large"), Value(large));
    for (int i = 0; i < 6'000; i += 3)
        box.put(Key(std::to_string(i)), Value(std::string("w").append(std::to_string(i))));
    for (int i = 1; i < 6'000; i += 3) box.deleteKey(Key(std::to_string(i)));
    for (int i = 0; i < 6'000; ++i)
        if (i % 3 == 0)
            expected.push_back(std::string("w").append(std::to_string(i)));
        else if (i % 3 == 2)
            expected.push_back(std::string("v").append(std::to_string(i)).append(200, 'x'));
    expected.push_back(large);
    std::ranges::sort(expected);

    const CompactionHold hold;
    LazyBoxPlaces places = box.impl()->places();
    LazyBoxPlaces parted = box.impl()->places(3);
    box.put(Key("0"), Value("after"));
    box.deleteKey(Key("2"));
    box.put(Key("new"), Value("after"));

    EXPECT_EQ(places.size(), expected.size());
    EXPECT_EQ(readElsewhere(places), expected);
    EXPECT_EQ(readInParts(parted), expected) << "three readers at once, each value once";
}

// A walk that needs the keys gets each frame's key and place in the order the frames were written,
// stops where it is told, and the places it found read again on the box's thread as they were stored.
TEST(LazyBoxPlacesTest, GivesEachFrameWithItsKeyAndPlaceInFileOrderStopsWhenToldAndReadsThePlacesAgain) {
    TempFolder folder;
    StowboxImpl engine;
    engine.init(folder.path());
    LazyBox<Value> box = engine.openLazyBox<Value>("recipe_docs", cipher());
    for (const char* key : {"e", "d", "c", "b", "a"}) box.put(Key(key), Value(std::string("1") + key));
    box.put(Key("c"), Value(std::string("2c")));

    const CompactionHold hold;
    LazyBoxPlaces places = box.impl()->places();
    std::vector<std::string> walked;
    std::vector<KeyPlace> found;
    EXPECT_TRUE(places.visitFrames([&](const KeyPlace& place, Key&& key, Value&& value) {
        walked.push_back(key.asText() + "=" + value.as<std::string>());
        if (key.asText() == "b" || key.asText() == "c") found.push_back(place);
        return true;
    }));
    EXPECT_EQ(walked, (std::vector<std::string>{"e=1e", "d=1d", "b=1b", "a=1a", "c=2c"}));

    int visited = 0;
    EXPECT_FALSE(
        box.impl()->places().visitFrames([&](const KeyPlace&, Key&&, Value&&) { return ++visited < 2; }));
    EXPECT_EQ(visited, 2);

    box.put(Key("b"), Value(std::string("2b")));
    std::vector<std::string> again;
    box.impl()->placesOf(found).visitFrames([&](const KeyPlace&, Key&& key, Value&& value) {
        again.push_back(key.asText() + "=" + value.as<std::string>());
        return true;
    });
    EXPECT_EQ(again, (std::vector<std::string>{"b=1b", "c=2c"})) << "a place reads the frame stored there";
}

// A walk that must account for every frame learns the places whose frames no longer read back, and
// the box's thread finds which keys still lie there; of the places a walk found, only the frames
// still their keys' newest are read again.
TEST(LazyBoxPlacesTest, TellsWhichPlacesDoNotReadBackAndReadsAgainOnlyFramesStillTheNewest) {
    TempFolder folder;
    StowboxImpl engine;
    engine.init(folder.path());
    LazyBox<Value> box = engine.openLazyBox<Value>("movements", cipher());
    for (const char* key : {"a", "b", "c", "d"}) box.put(Key(key), Value(std::string(100, *key)));
    const KeyPlace damaged = *box.impl()->place(Key("b"));
    std::vector<std::uint8_t> bytes = TempFolder::readBytes(folder.file("movements.stowbox"));
    bytes.at(std::size_t(damaged.offset + damaged.length / 2)) ^= 0x5a;
    TempFolder::writeBytes(folder.file("movements.stowbox"), bytes);

    const CompactionHold hold;
    std::vector<std::string> read;
    std::vector<KeyPlace> found;
    std::vector<KeyPlace> missed;
    EXPECT_TRUE(box.impl()->places().visitFrames(
        [&](const KeyPlace& place, Key&& key, Value&&) {
            read.push_back(key.asText());
            found.push_back(place);
            return true;
        },
        [&](const KeyPlace& place) { missed.push_back(place); }));
    EXPECT_EQ(read, (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(missed, std::vector<KeyPlace>{damaged});
    EXPECT_EQ(box.impl()->keysAt(missed), std::vector<Key>{Key("b")});

    box.put(Key("b"), Value(std::string("mended")));
    box.put(Key("c"), Value(std::string("rewritten")));
    box.deleteKey(Key("d"));
    EXPECT_TRUE(box.impl()->keysAt(missed).empty()) << "a key written since lies elsewhere";
    std::vector<std::string> newest;
    box.impl()->visitNewestAt(found, [&](const Key& key, Value&& value) {
        newest.push_back(key.asText() + "=" + value.as<std::string>());
    });
    EXPECT_EQ(newest, std::vector<std::string>{"a=" + std::string(100, 'a')});
}

}  // namespace
}  // namespace stowbox

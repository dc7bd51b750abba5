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

TEST(LazyBoxPlacesTest, ReadsEveryLiveValueAsTakenOverStretchesOfTheFile) {
    TempFolder folder;
    StowboxImpl engine;
    engine.init(folder.path());
    LazyBox<Value> box = engine.openLazyBox<Value>("movements", cipher());
    // Thousands of small frames across several stretches, one larger than a stretch, rewrites
    // and deletions that leave superseded frames between the live ones.
    std::vector<std::string> expected;
    for (int i = 0; i < 6'000; ++i)
        box.put(Key(std::to_string(i)), Value("v" + std::to_string(i) + std::string(200, 'x')));
    const std::string large(3 << 20, 'L');
    box.put(Key("large"), Value(large));
    for (int i = 0; i < 6'000; i += 3) box.put(Key(std::to_string(i)), Value("w" + std::to_string(i)));
    for (int i = 1; i < 6'000; i += 3) box.deleteKey(Key(std::to_string(i)));
    for (int i = 0; i < 6'000; ++i)
        if (i % 3 == 0)
            expected.push_back("w" + std::to_string(i));
        else if (i % 3 == 2)
            expected.push_back("v" + std::to_string(i) + std::string(200, 'x'));
    expected.push_back(large);
    std::ranges::sort(expected);

    const CompactionHold hold;
    LazyBoxPlaces places = box.impl()->places();
    box.put(Key("0"), Value("after"));
    box.deleteKey(Key("2"));
    box.put(Key("new"), Value("after"));

    EXPECT_EQ(places.size(), expected.size());
    EXPECT_EQ(readElsewhere(places), expected);
}

}  // namespace
}  // namespace stowbox

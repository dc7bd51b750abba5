// A snapshot of an enciphered lazy box reads, on another thread, the values as they stood when it
// was taken, whatever the box's own thread writes meanwhile; a log cut under it reads as nothing.
#include "stowbox/box/lazy_box_snapshot.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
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
    key[0] = 3;
    key[31] = 9;
    return std::make_shared<StowboxAesCipher>(key);
}

// Every value of the snapshot, read on a thread of its own.
std::vector<std::optional<Value>> readElsewhere(LazyBoxSnapshot& snapshot) {
    std::vector<std::optional<Value>> values;
    std::thread reader([&] {
        for (std::size_t i = 0; i < snapshot.size(); ++i) values.push_back(snapshot.read(i));
    });
    reader.join();
    return values;
}

class LazyBoxSnapshotTest : public ::testing::Test {
protected:
    TempFolder m_folder;
    StowboxImpl m_engine;
    LazyBox<Value> m_box{(m_engine.init(m_folder.path()), m_engine.openLazyBox<Value>("bills", cipher()))};
};

TEST_F(LazyBoxSnapshotTest, ReadsTheValuesAsTakenWhileTheBoxIsWrittenOn) {
    m_box.putAll({{"a", "one"}, {"b", "two"}, {"c", "three"}});
    const CompactionHold hold;
    LazyBoxSnapshot snapshot = m_box.impl()->snapshot();
    m_box.put("a", "changed");
    m_box.deleteKey("b");
    m_box.put("d", "new");

    ASSERT_EQ(snapshot.size(), 3u);
    EXPECT_EQ(snapshot.key(0), Key("a"));
    EXPECT_EQ(snapshot.key(2), Key("c"));
    EXPECT_EQ(readElsewhere(snapshot),
              (std::vector<std::optional<Value>>{Value("one"), Value("two"), Value("three")}));
    EXPECT_EQ(m_box.get("a"), Value("changed"));
}

TEST_F(LazyBoxSnapshotTest, AClearedBoxReadsAsNoneNeverAsAnotherKeysValue) {
    m_box.putAll({{"a", "one"}, {"b", "two"}});
    LazyBoxSnapshot snapshot = m_box.impl()->snapshot();
    // The new frames start where the old ones did: "b" now lies where "a" lay.
    m_box.clear();
    m_box.putAll({{"b", "six"}, {"a", "seven"}});
    for (const std::optional<Value>& value : readElsewhere(snapshot)) EXPECT_EQ(value, std::nullopt);
}

}  // namespace
}  // namespace stowbox

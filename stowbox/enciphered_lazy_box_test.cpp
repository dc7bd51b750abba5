// A lazy box under a cipher reads and writes the same file as an enciphered normal box: refused
// under another key, its torn tail kept aside and cut, compacted without losing a value.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "stowbox/box/box.h"
#include "stowbox/crypto/stowbox_aes_cipher.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/stowbox_impl.h"
#include "stowbox/testing/temp_folder.h"

namespace stowbox {
namespace {

// Keys made from different arguments differ in their first byte only, which is enough to make them
// different keys for the box.
std::shared_ptr<StowboxAesCipher> cipherOf(std::uint8_t first) {
    std::array<std::uint8_t, 32> key{};
    key[0] = first;
    key[31] = 7;
    return std::make_shared<StowboxAesCipher>(key);
}

// Keeps one folder across engine restarts, so a test can write with one engine and reopen the same
// file with a new one.
class EncipheredLazyBox : public ::testing::Test {
protected:
    EncipheredLazyBox() { restart(); }

    void restart() {
        m_engine = std::make_unique<StowboxImpl>();
        m_engine->init(m_folder.path());
    }
    // Every open gets a new cipher object, so nothing but the key bytes links one open to the
    // next.
    LazyBox<Value> openLazy(std::uint8_t key = 1) { return m_engine->openLazyBox<Value>("bills", cipherOf(key)); }
    std::vector<std::uint8_t> log() const { return TempFolder::readBytes(m_folder.file("bills.stowbox")); }
    std::size_t cutFiles() const {
        std::size_t count = 0;
        // Searching backwards from position 0 can match only at the start of the name; the
        // comparison adds 1 for each matching file.
        for (const std::string& name : m_folder.fileNames()) count += name.rfind("bills.stowbox.cut-", 0) == 0;
        return count;
    }

    // Declared before the engine, so the folder is destroyed after it.
    TempFolder m_folder;
    std::unique_ptr<StowboxImpl> m_engine;
};

TEST_F(EncipheredLazyBox, ValuesWrittenLazilyReadBackInBothKindsAndNeverLieInTheFileAsPlainText) {
    LazyBox<Value> lazy = openLazy();
    lazy.putAll({{"b1", "customer Asha 9876543210"}, {"b2", 250.5}});
    lazy.flush();
    EXPECT_EQ(lazy.get("b1"), Value("customer Asha 9876543210"));
    lazy.close();
    const std::vector<std::uint8_t> bytes = log();
    // The whole file is searched as one string, so the text would be found in any frame.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("Asha"), std::string::npos);

    Box<Value> normal = m_engine->openBox<Value>("bills", cipherOf(1));
    EXPECT_EQ(normal.get("b2"), Value(250.5));
    normal.put("b3", "from a normal box");
    normal.close();
    EXPECT_EQ(openLazy().get("b3"), Value("from a normal box"));
}

TEST_F(EncipheredLazyBox, AnotherKeyIsRefusedAndTheFileStaysAsItWas) {
    openLazy().put("b1", "kept");
    restart();
    const std::vector<std::uint8_t> before = log();
    // Frame CRCs are seeded from the key, so under another key intact frames fail their check much
    // as damaged ones do. The open must throw rather than cut them away.
    EXPECT_THROW(openLazy(2), StowboxError);
    EXPECT_FALSE(m_engine->isBoxOpen("bills"));
    EXPECT_EQ(log(), before);
    EXPECT_EQ(cutFiles(), 0u);
    // The refused open must not block a later one with the right key on the same engine.
    EXPECT_EQ(openLazy().get("b1"), Value("kept"));
}

TEST_F(EncipheredLazyBox, ATornLastFrameIsKeptAsideAndCutAndTheFramesBeforeItStay) {
    LazyBox<Value> lazy = openLazy();
    lazy.put("b1", "first");
    const std::size_t whole = log().size();
    lazy.put("b2", "second, torn");
    lazy.close();
    std::vector<std::uint8_t> torn = log();
    // A value part alone takes at least 32 bytes, so removing 5 tears the last frame and leaves
    // the first whole.
    torn.resize(torn.size() - 5);
    TempFolder::writeBytes(m_folder.file("bills.stowbox"), torn);

    restart();
    LazyBox<Value> reopened = openLazy();
    EXPECT_EQ(reopened.keys(), std::vector<Key>{"b1"});
    EXPECT_EQ(reopened.get("b1"), Value("first"));
    EXPECT_EQ(log().size(), whole);
    EXPECT_EQ(cutFiles(), 1u);
    // A new frame has to follow the cut end; appended after leftover torn bytes it could not be
    // read back.
    reopened.put("b3", "after the cut");
    EXPECT_EQ(reopened.get("b3"), Value("after the cut"));
}

TEST_F(EncipheredLazyBox, CompactionAndDeletionsKeepEveryLiveValueReadableUnderTheKey) {
    LazyBox<Value> lazy = openLazy();
    lazy.putAll({{"keep", "kept"}, {"gone", "to delete"}});
    // All 62 puts go to one key, so only the frame holding 61 stays live, beside those of the two
    // other keys.
    for (int i = 0; i <= 61; ++i) lazy.put("counter", i);
    // The 62nd superseded frame passed the rule: the file holds the live frames only.
    EXPECT_EQ(lazy.impl()->deletedEntries(), 0u);
    EXPECT_EQ(lazy.get("counter"), Value(61));
    lazy.deleteKey("gone");
    EXPECT_EQ(lazy.get("gone"), std::nullopt);
    lazy.close();

    restart();
    LazyBox<Value> reopened = openLazy();
    // The keys come back in sorted order, not in the order of writing, where keep came first.
    EXPECT_EQ(reopened.keys(), (std::vector<Key>{"counter", "keep"}));
    EXPECT_EQ(reopened.get("keep"), Value("kept"));
    EXPECT_EQ(reopened.get("counter"), Value(61));
    // The 62 counter values alone would take at least 62 * 32 = 1984 bytes, so a file under 400
    // cannot still hold them all.
    EXPECT_LT(log().size(), 400u);
}

}  // namespace
}  // namespace stowbox

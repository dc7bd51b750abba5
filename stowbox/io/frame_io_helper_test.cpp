// Both loaders of a box file: where the valid frames end, why, and what reaches the key index.
#include "stowbox/io/frame_io_helper.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "stowbox/adapters/built_in_adapters.h"
#include "stowbox/backend/file_system.h"
#include "stowbox/binary/binary_writer_impl.h"
#include "stowbox/box/lazy_key_table.h"
#include "stowbox/box/change_notifier.h"
#include "stowbox/box/keystore.h"
#include "stowbox/box/lazy_key_table.h"
#include "stowbox/crypto/crc32.h"
#include "stowbox/crypto/stowbox_aes_cipher.h"
#include "stowbox/registry/type_registry_impl.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/testing/temp_folder.h"
#include "stowbox/testing/test_engine.h"
#include "stowbox/testing/value_printers.h"

namespace stowbox {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Seeds that differ give keys that differ in each byte: seed 1 yields 1 to 32, seed 2 yields 2 to
// 33. The cast wraps a sum past 255 back to 0.
std::array<std::uint8_t, 32> keyBytes(std::uint8_t seed) {
    std::array<std::uint8_t, 32> key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(seed + i);
    return key;
}

// A frame of key "a" whose value part is the given bytes, with a valid CRC.
Bytes rawFrame(const Bytes& valuePart) {
    // The first four bytes hold the place of the length, which is known once the value part is in.
    // After them come the key's type byte (1 for text), its byte count and the key itself.
    Bytes frame{0, 0, 0, 0, 1, 1, 'a'};
    frame.resize(7 + valuePart.size());
    std::copy(valuePart.begin(), valuePart.end(), frame.begin() + 7);
    // The stored length counts the whole frame, its own four bytes and the CRC included: a
    // three-byte value part gives 7 + 3 + 4 = 14.
    const auto length = static_cast<std::uint32_t>(frame.size() + 4);
    std::memcpy(frame.data(), &length, 4);
    // The length has to be in place by now, because the CRC covers it along with the key and the
    // value part.
    const std::uint32_t crc = Crc32::compute(frame);
    frame.resize(frame.size() + 4);
    std::memcpy(frame.data() + frame.size() - 4, &crc, 4);
    return frame;
}

// Runs one file through either loader and answers questions about the outcome in the same terms
// for both. A test encodes frames, passes the bytes to load(), then asks loadedKeys() and
// placeOf(), which look into whichever index the last load filled.
class FrameLoadTest : public ::testing::Test {
protected:
    FrameLoadTest() { registerBuiltInAdapters(m_registry); }

    // The bytes of the frames as a box writes them; `ends` receives where each frame ends.
    Bytes encode(const std::vector<Frame>& frames, StowboxCipher* cipher = nullptr,
                 std::vector<std::size_t>* ends = nullptr) {
        BinaryWriterImpl writer(m_registry);
        for (const Frame& frame : frames) {
            writer.writeFrame(frame, cipher);
            // The writer keeps appending to one buffer, so its size here is the end of this frame
            // and also the offset where the next one starts: ends[0] is where the second frame
            // begins.
            if (ends) ends->push_back(writer.toBytes().size());
        }
        return writer.takeBytes();
    }

    LoadResult load(const Bytes& file, bool lazy, StowboxCipher* cipher = nullptr) {
        TempFolder::writeBytes(path(), file);
        // Both indexes are made anew on each call, since a loader expects an empty one. A test can
        // therefore load several files in turn without keys carrying over.
        m_keystore = std::make_unique<Keystore>(*m_host, m_notifier);
        m_table = std::make_unique<LazyKeyTable>();
        // Set before the loader runs, so that the look-ups below turn to the index this call
        // fills.
        m_lazy = lazy;
        FrameIoHelper loader(m_fs);
        return lazy ? loader.keysFromFile(path(), *m_table, cipher)
                    : loader.framesFromFile(path(), *m_keystore, m_registry, cipher);
    }

    // What the last load put into the index it filled.
    std::vector<Key> loadedKeys() const { return m_lazy ? m_table->keys() : m_keystore->getKeys(); }
    std::optional<KeyPlace> placeOf(const Key& key) const {
        if (m_lazy) return m_table->get(key);
        const Frame* frame = m_keystore->get(key);
        // An absent key gives nullopt, as in the lazy table, so tests can treat both loaders
        // alike. The length is dereferenced unchecked below: a frame that came from a file must
        // carry one.
        if (frame == nullptr) return std::nullopt;
        return KeyPlace{frame->offset, *frame->length};
    }

    std::string path() const { return m_folder.file("box.stowbox"); }

    TempFolder m_folder;
    PosixFileSystem m_fs;
    TypeRegistryImpl m_registry;
    testing::TestEngine m_engine;
    // Built from m_engine, so it has to be declared after it. Members are destroyed in reverse
    // order, which also takes the keystore down before the notifier and the host it was
    // constructed with.
    std::shared_ptr<BoxImpl> m_host = m_engine.openBox("host");
    ChangeNotifier m_notifier;
    std::unique_ptr<Keystore> m_keystore;
    std::unique_ptr<LazyKeyTable> m_table;
    bool m_lazy = false;
};

TEST_F(FrameLoadTest, BothLoadersStopAtTheFirstInvalidFrameAndKeepTheFramesBeforeIt) {
    std::vector<std::size_t> ends;
    const Bytes three = encode(
        {Frame::valueFrame("a", 1), Frame::valueFrame("b", "two"), Frame::valueFrame("c", Bytes(300, 7))},
        nullptr, &ends);
    // Each end doubles as the start of the following frame, so these are the offsets expected when
    // the second or the third frame is the one that fails.
    const std::int64_t second = static_cast<std::int64_t>(ends[0]);
    const std::int64_t third = static_cast<std::int64_t>(ends[1]);
    const auto withByte = [&](std::size_t at, std::uint8_t byte) {
        Bytes changed = three;
        changed[at] = byte;
        return changed;
    };
    const auto withTail = [&](Bytes tail) {
        Bytes longer = three;
        longer.insert(longer.end(), tail.begin(), tail.end());
        return longer;
    };

    struct Case {
        const char* name;
        Bytes file;
        std::int64_t recoveryOffset;
        FrameEnd end;
        std::vector<Key> keys;
    };
    // Which end is reported depends on how far the check gets: fewer than four bytes left is
    // ShortHeader, a length beyond the file is Truncated, a length of 7 fits but is too small for
    // a frame, and CrcMismatch needs a complete frame. The byte at third + 3 is the top byte of
    // the little-endian length, so 0xff there claims over four billion bytes. The byte at third -
    // 5 lies just before the middle frame's four CRC bytes, so its length stays intact.
    const Case cases[] = {
        {"empty file", {}, -1, FrameEnd::ShortHeader, {}},
        {"whole file valid", three, -1, FrameEnd::ShortHeader, {"a", "b", "c"}},
        {"three bytes", {9, 0, 0}, 0, FrameEnd::ShortHeader, {}},
        {"last frame lacks its final CRC byte",
         Bytes(three.begin(), three.end() - 1),
         third,
         FrameEnd::Truncated,
         {"a", "b"}},
        {"two stray bytes after the last frame",
         withTail({1, 2}),
         static_cast<std::int64_t>(three.size()),
         FrameEnd::ShortHeader,
         {"a", "b", "c"}},
        {"a length of 7",
         withTail({7, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         static_cast<std::int64_t>(three.size()),
         FrameEnd::BadLength,
         {"a", "b", "c"}},
        {"a length far beyond the file", withByte(third + 3, 0xff), third, FrameEnd::Truncated, {"a", "b"}},
        {"a changed byte in the middle frame",
         withByte(third - 5, 'X'),
         second,
         FrameEnd::CrcMismatch,
         {"a"}},
    };
    for (const bool lazy : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (lazy ? ", key load" : ", full load"));
            const LoadResult result = load(c.file, lazy);
            EXPECT_EQ(result.recoveryOffset, c.recoveryOffset);
            // The rows with -1 hold a filler in `end`, so it is compared for failing files only.
            if (result.recoveryOffset != -1) {
                EXPECT_EQ(result.end, c.end);
            }
            EXPECT_EQ(loadedKeys(), c.keys);
        }
    }
}

TEST_F(FrameLoadTest, LoadedFramesKnowTheirPlaceAndTheFullLoadTheirValue) {
    std::vector<std::size_t> ends;
    const Bytes file = encode({Frame::valueFrame(7, "hi"), Frame::valueFrame("x", 2.5)}, nullptr, &ends);
    for (const bool lazy : {false, true}) {
        SCOPED_TRACE(lazy ? "key load" : "full load");
        ASSERT_TRUE(load(file, lazy).wholeFileValid());
        // The place spans the whole frame, from its length field through its CRC, not just the
        // value.
        EXPECT_EQ(placeOf("x"), (KeyPlace{static_cast<std::int64_t>(ends[0]), std::uint32_t(ends[1] - ends[0])}));
        if (!lazy) {
            EXPECT_EQ(m_keystore->get("x")->value, Value(2.5));
        }
    }
}

TEST_F(FrameLoadTest, ADeletedFrameRemovesItsKeyAndALaterFrameBringsItBack) {
    const Bytes removed =
        encode({Frame::valueFrame("a", 1), Frame::valueFrame("b", 2), Frame::deletedFrame("a")});
    std::vector<std::size_t> ends;
    // The key's last frame is the third, so its place must start at ends[1], not at the offset of
    // the first frame that was deleted.
    const Bytes back = encode(
        {Frame::valueFrame("a", 1), Frame::deletedFrame("a"), Frame::valueFrame("a", 3)}, nullptr, &ends);
    for (const bool lazy : {false, true}) {
        SCOPED_TRACE(lazy ? "key load" : "full load");
        load(removed, lazy);
        EXPECT_EQ(loadedKeys(), std::vector<Key>{"b"});
        load(back, lazy);
        // Stops the test before the next line dereferences an empty optional.
        ASSERT_TRUE(placeOf("a"));
        EXPECT_EQ(placeOf("a")->offset, static_cast<std::int64_t>(ends[1]));
        if (!lazy) {
            EXPECT_EQ(m_keystore->get("a")->value, Value(3));
        }
    }
}

// A lazy box never decodes values, so a box whose values need an adapter that is gone still
// opens lazily and can be repaired.
TEST_F(FrameLoadTest, AnUnknownTypeIdFailsTheFullLoadButNotTheKeyLoad) {
    // The CRC is valid, so the full load gets past the frame check and fails on decoding 45, the
    // type id that opens the value part.
    const Bytes file = rawFrame({45, 0, 0});
    try {
        load(file, false);
        // Reached only when the load does not throw.
        FAIL() << "the full load decoded an unknown type";
    } catch (const StowboxError& error) {
        EXPECT_NE(error.message().find("Cannot read, unknown typeId: 45"), std::string::npos)
            << error.message();
    }
    EXPECT_TRUE(load(file, true).wholeFileValid());
    EXPECT_EQ(loadedKeys(), std::vector<Key>{"a"});
}

TEST_F(FrameLoadTest, AFrameLargerThanTheReadBufferLoadsBetweenSmallOnes) {
    // 18 bytes of frame around the byte array: length, key "big", type byte, count, CRC.
    const Bytes big(70'000 - 18, 0x5a);
    std::vector<std::size_t> ends;
    const Bytes file =
        encode({Frame::valueFrame("a", 1), Frame::valueFrame("big", big), Frame::valueFrame("z", 2)}, nullptr,
               &ends);
    // Pins the arithmetic above: the frame must exceed the 64,000-byte read buffer, or the key
    // load would never have to grow it.
    ASSERT_EQ(ends[1] - ends[0], 70'000u);
    for (const bool lazy : {false, true}) {
        SCOPED_TRACE(lazy ? "key load" : "full load");
        ASSERT_TRUE(load(file, lazy).wholeFileValid());
        EXPECT_EQ(loadedKeys(), (std::vector<Key>{"a", "big", "z"}));
        EXPECT_EQ(placeOf("big")->length, 70'000u);
        // A wrong skip over the big frame would show here, as the next frame's offset comes from
        // the buffered reader's position.
        EXPECT_EQ(placeOf("z")->offset, static_cast<std::int64_t>(ends[1]));
        if (!lazy) {
            EXPECT_EQ(m_keystore->get("big")->value, Value(big));
        }
    }
}

// With the key's CRC as seed, a frame written under another key is whole but fails its CRC:
// the backend tells that apart from a frame cut short by a crash.
TEST_F(FrameLoadTest, FramesUnderAnotherKeyFailTheirCrcWhileCompleteAndOnesCutShortDoNot) {
    StowboxAesCipher written(keyBytes(1));
    StowboxAesCipher other(keyBytes(2));
    const Bytes file = encode({Frame::valueFrame("a", "secret")}, &written);
    for (const bool lazy : {false, true}) {
        SCOPED_TRACE(lazy ? "key load" : "full load");
        EXPECT_TRUE(load(file, lazy, &written).wholeFileValid());

        // The length is readable without the right key, so the frame is found to be complete
        // before its CRC fails.
        const LoadResult wrongKey = load(file, lazy, &other);
        EXPECT_EQ(wrongKey.recoveryOffset, 0);
        EXPECT_TRUE(wrongKey.frameComplete());

        // Even with the right key, one missing byte makes the length reach past the end of the
        // file, so the load ends as Truncated before any CRC is compared.
        const LoadResult cutShort = load(Bytes(file.begin(), file.end() - 1), lazy, &written);
        EXPECT_EQ(cutShort.recoveryOffset, 0);
        EXPECT_FALSE(cutShort.frameComplete());
    }
}

// Runs `load` in a child whose address space is capped, so that an allocation sized by an
// unchecked on-disk length fails there instead of passing unseen on a machine with memory to spare.
int exitCodeUnderMemoryCap(const std::function<bool()>& load) {
    const pid_t child = ::fork();
    // The limit is set in the child alone, so the test process keeps its own address space
    // unrestricted. The child leaves through _exit, which runs no destructors or exit handlers.
    if (child == 0) {
        std::ifstream statm("/proc/self/statm");
        std::size_t pages = 0;
        statm >> pages;
        // The first field of statm is the process's total size in pages. Adding 512 MiB to what is
        // already mapped leaves room for an ordinary load but not for a buffer of about 4 GiB.
        const rlim_t cap = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (512u << 20);
        const rlimit limit{cap, cap};
        ::setrlimit(RLIMIT_AS, &limit);
        // Exit codes: 0 when the load returned true, 1 when it returned false, 2 when an
        // allocation failed, 3 for any other exception.
        int code = 3;
        try {
            code = load() ? 0 : 1;
        } catch (const std::bad_alloc&) {
            code = 2;
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and gives -1, which no caller can mistake for
    // success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FrameLoadTest, AHugeLengthOnDiskEndsTheLoadWithoutAllocatingForIt) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the cap allows";
#endif
    Bytes file = encode({Frame::valueFrame("a", 1)});
    const std::size_t frameOffset = file.size();
    // The length reads as 0xfffffff0, or 4,294,967,280, while the file holds nine bytes from this
    // offset on.
    file.insert(file.end(), {0xf0, 0xff, 0xff, 0xff, 1, 1, 'b', 3, 1});
    for (const bool lazy : {false, true}) {
        SCOPED_TRACE(lazy ? "key load" : "full load");
        // What the load stores stays in the child's memory, so the checks are folded into the
        // returned bool and reach the parent as the exit code.
        EXPECT_EQ(exitCodeUnderMemoryCap([&] {
                      const LoadResult result = load(file, lazy);
                      return result.recoveryOffset == static_cast<std::int64_t>(frameOffset) &&
                             result.end == FrameEnd::Truncated;
                  }),
                  0);
    }
}

}  // namespace
}  // namespace stowbox

// What the reader gives back: every value kind, damaged and cut frames, enciphered frames, and
// counts from the file that it must not trust.
#include "stowbox/binary/binary_reader_impl.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "stowbox/adapters/big_int.h"
#include "stowbox/adapters/built_in_adapters.h"
#include "stowbox/adapters/date_time.h"
#include "stowbox/binary/binary_writer_impl.h"
#include "stowbox/crypto/crc32.h"
#include "stowbox/crypto/stowbox_aes_cipher.h"
#include "stowbox/object/stowbox_list_impl.h"
#include "stowbox/registry/type_registry_impl.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/testing/test_records.h"
#include "stowbox/testing/value_printers.h"

namespace stowbox {
namespace {

using testing_records::Point;
using testing_records::Wide;
using ByteVector = std::vector<std::uint8_t>;

// Stands in for the value cipher: a fixed IV and XOR, with the key CRC the frames are seeded with.
class XorCipher final : public StowboxCipher {
public:
    explicit XorCipher(std::uint32_t keyCrc) : m_keyCrc(keyCrc) {}
    std::uint32_t keyCrc() const override { return m_keyCrc; }
    // Writes 16 bytes more than it is given, so the output needs room for 16 + inputLength bytes
    // from outputOffset on.
    std::size_t encrypt(const std::uint8_t* input, std::size_t inputLength, std::uint8_t* output,
                        std::size_t outputOffset) override {
        for (std::size_t i = 0; i < 16; ++i) output[outputOffset + i] = static_cast<std::uint8_t>(0xA0 + i);
        for (std::size_t i = 0; i < inputLength; ++i) output[outputOffset + 16 + i] = input[i] ^ kMask;
        return 16 + inputLength;
    }
    // The input length includes the 16 leading bytes, which are skipped: 21 bytes in give 5 out.
    // XOR with the same mask undoes encrypt.
    std::size_t decrypt(const std::uint8_t* input, std::size_t inputOffset, std::size_t inputLength,
                        std::uint8_t* output) override {
        for (std::size_t i = 16; i < inputLength; ++i) output[i - 16] = input[inputOffset + i] ^ kMask;
        return inputLength - 16;
    }
    std::unique_ptr<StowboxCipher> twin() const override { return std::make_unique<XorCipher>(m_keyCrc); }

private:
    static constexpr std::uint8_t kMask = 0x5A;
    std::uint32_t m_keyCrc;
};

// Low byte first, as the reader expects: 13 becomes 0D 00 00 00.
void appendUint32(ByteVector& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A frame around the given key and value bytes, with a correct length and CRC.
ByteVector sealed(const ByteVector& keyAndValue, std::uint32_t seed = 0) {
    ByteVector frame;
    frame.reserve(keyAndValue.size() + 8);
    // The 8 extra bytes are the length field itself and the CRC, so 7 bytes of key and value make
    // a length of 15.
    appendUint32(frame, static_cast<std::uint32_t>(keyAndValue.size() + 8));
    frame.insert(frame.end(), keyAndValue.begin(), keyAndValue.end());
    // The CRC is computed before the append grows the vector, so it covers the length field and
    // the payload but not itself.
    appendUint32(frame, Crc32::compute(frame, 0, std::nullopt, seed));
    return frame;
}

// Holds the registry that writing and reading share. GoogleTest builds a new fixture for each
// test, so registrations do not carry over.
class BinaryReaderImplTest : public testing::Test {
protected:
    BinaryReaderImplTest() {
        registerBuiltInAdapters(m_registry);
        m_registry.registerAdapter<Point>(std::make_shared<testing_records::PointAdapter>());
        m_registry.registerAdapter<Wide>(std::make_shared<testing_records::WideAdapter>());
    }

    // Gives the bare value, a type byte and its payload, with no frame around it.
    ByteVector written(const Value& value) {
        BinaryWriterImpl writer(m_registry);
        writer.write(value);
        return writer.takeBytes();
    }

    // Puts the frames back to back into one buffer, as a reader meets them one after another.
    ByteVector framed(const std::vector<Frame>& frames, StowboxCipher* cipher = nullptr) {
        BinaryWriterImpl writer(m_registry);
        for (const Frame& frame : frames) writer.writeFrame(frame, cipher);
        return writer.takeBytes();
    }

    // Also checks that the value used up its bytes exactly; a reader that stopped early would
    // otherwise return a plausible value unnoticed.
    Value readAll(const ByteVector& bytes) {
        BinaryReaderImpl reader(bytes, m_registry);
        Value value = reader.read();
        EXPECT_EQ(reader.availableBytes(), 0u) << "bytes left unread";
        return value;
    }

    TypeRegistryImpl m_registry;
};

TEST_F(BinaryReaderImplTest, EveryValueKindComesBackAsItWentUnderItsTypeByte) {
    // Six code points of three bytes each. The stored count must be the 18 bytes; a count of
    // characters would cut the text.
    const std::string devanagari = "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87";
    const auto point = std::make_shared<Point>(-3, "p", ValueList{"tag", 2});
    struct Kind {
        const char* name;
        Value value;
        std::uint8_t typeByte;
    };
    // Besides ordinary values, the rows hold the extremes of the format: the largest u32 key, a
    // box name of 255 bytes and a record of 255 fields, which are the most that their length and
    // count bytes can express.
    const Kind kKinds[] = {
        {"null", Value(), 0},
        {"integer", -42, 1},
        {"real", 2.5, 2},
        {"negative zero", -0.0, 2},
        {"true", true, 3},
        {"false", false, 3},
        {"empty text", "", 4},
        {"Devanagari text", devanagari, 4},
        {"byte array", Bytes{0, 7, 255}, 5},
        {"empty byte array", Bytes{}, 5},
        {"integer list", IntList{1, -2, std::int64_t{1} << 40}, 6},
        {"real list", RealList{0.5, -1e300}, 7},
        {"boolean list", BoolList{true, false, true}, 8},
        {"text list", TextList{"a", "", devanagari}, 9},
        {"integers with a null", ValueList{1, Value(), 3}, 10},
        {"empty list", ValueList{}, 10},
        {"nested lists", ValueList{ValueList{IntList{1}, "x"}, ValueMap{{1, 2}}, Bytes{9}}, 10},
        {"map with mixed keys",
         ValueMap{{"b", 1},
                  {1, "one"},
                  {2.5, Value()},
                  {true, ValueList{1, 2}},
                  {Value(), RealList{1.5}},
                  {IntList{1, 2}, ValueMap{{"inner", true}}}},
         11},
        {"object list",
         std::make_shared<StowboxListImpl>(m_registry, "products", std::vector<Key>{3, "x", 4294967295u}),
         12},
        {"object list with a 255-byte box name",
         std::make_shared<StowboxListImpl>(m_registry, std::string(255, 'n'), std::vector<Key>{}), 12},
        {"date-time in UTC", std::make_shared<DateTime>(1700000000123, true), 18},
        {"local date-time", std::make_shared<DateTime>(-86400000, false), 18},
        {"date-time without zone", std::make_shared<DateTimeWithoutTZ>(1700000000123), 16},
        {"big integer", std::make_shared<BigInt>("-123456789012345678901234567890"), 17},
        {"app record", point, 37},
        {"app records inside a map", ValueMap{{"p", point}, {point, 1}}, 11},
        {"record of 255 fields", std::make_shared<Wide>(255), 38},
    };
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const ByteVector bytes = written(kind.value);
        // Has to be fatal, as the next line reads the first byte.
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes[0], kind.typeByte);
        const Value read = readAll(bytes);
        // The kind is compared separately, so that a value returned as another kind is reported as
        // just that.
        EXPECT_EQ(read.kind(), kind.value.kind());
        EXPECT_EQ(read, kind.value);
    }
}

TEST_F(BinaryReaderImplTest, IntegersTravelAsBinary64AndReadBackTruncatedTowardZero) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // 2^53 + 1 lies halfway between two doubles, and the tie goes to the even one, 2^53. This is
    // the first positive integer that does not survive the trip.
    EXPECT_EQ(readAll(written((std::int64_t{1} << 53) + 1)), Value(std::int64_t{1} << 53));
    // The largest integer rounds up to 2^63, which has no int64; it still reads back.
    EXPECT_EQ(readAll(written(kMax)), Value(kMax));
    // -2^63 is a power of two and exact as a double, so it comes back without saturating.
    EXPECT_EQ(readAll(written(kMin)), Value(kMin));

    // Payloads another writer might have stored: fractions and values beyond any int64.
    BinaryWriterImpl writer(m_registry);
    // The type bytes are written by hand, because a value given to the writer as an integer could
    // not carry a fraction or a NaN.
    writer.writeByte(1);
    writer.writeDouble(-2.9);
    writer.writeByte(1);
    writer.writeDouble(2.9);
    writer.writeByte(6);
    writer.writeDoubleList(RealList{-2.9, 1e300, -0.5});  // an integer list has the same layout
    writer.writeByte(1);
    writer.writeDouble(std::nan(""));
    const ByteVector bytes = writer.takeBytes();
    // One reader takes all four values in a row, so each read must also end exactly where the next
    // type byte lies. The NaN comes last because nothing is read after it.
    BinaryReaderImpl reader(bytes, m_registry);
    EXPECT_EQ(reader.read(), Value(-2));
    EXPECT_EQ(reader.read(), Value(2));
    // -2.9 is cut to -2, 1e300 saturates at the largest int64, and -0.5 becomes 0.
    EXPECT_EQ(reader.read(), Value(IntList{-2, kMax, 0}));
    EXPECT_THROW(reader.read(), FormatError);
}

TEST_F(BinaryReaderImplTest, EverySingleByteChangeOfAFrameLeavesNoFrame) {
    XorCipher cipher(0x12345678);
    const auto point = std::make_shared<Point>(1, "a", ValueList{});
    // Each frame is read with the cipher it was written with, so only the damage can be the reason
    // for a refusal.
    const struct {
        const char* name;
        ByteVector bytes;
        StowboxCipher* cipher;
    } kFrames[] = {
        {"value", framed({Frame::valueFrame("a", true)}), nullptr},
        {"deletion", framed({Frame::deletedFrame("a")}), nullptr},
        {"text", framed({Frame::valueFrame(7, "hi")}), nullptr},
        {"record", framed({Frame::valueFrame(9, point)}), nullptr},
        {"enciphered", framed({Frame::valueFrame("k", 5)}, &cipher), &cipher},
    };
    for (const auto& frame : kFrames) {
        SCOPED_TRACE(frame.name);
        for (std::size_t at = 0; at < frame.bytes.size(); ++at) {
            // Adding 1 to 255 modulo 256 takes the byte through all its other values and leaves
            // out the undamaged one.
            for (int delta = 1; delta < 256; ++delta) {
                ByteVector damaged = frame.bytes;
                damaged[at] = static_cast<std::uint8_t>(damaged[at] + delta);
                BinaryReaderImpl reader(damaged, m_registry);
                std::optional<Frame> read;
                // Damage must end as "no frame", not as an exception: the length and CRC checks
                // come before any decoding. Changes to the first four bytes alter the length and
                // with it the place where the CRC is looked for.
                ASSERT_NO_THROW(read = reader.readFrame(frame.cipher)) << "byte " << at << " +" << delta;
                ASSERT_FALSE(read) << "byte " << at << " +" << delta << ": " << read->toString();
                EXPECT_EQ(reader.usedBytes(), 0u);
            }
        }
    }
}

TEST_F(BinaryReaderImplTest, NoFrameSaysWhyAndLeavesTheReaderWhereTheValidDataEnds) {
    // 13 bytes: length 4, key 3, type byte and bool 2, CRC 4. The cut cases below count on this
    // size.
    const ByteVector good = framed({Frame::valueFrame("a", true)});
    ByteVector badCrc = good;
    badCrc.back() ^= 1;
    // Twelve bytes are present, so the stated length of 7 would fit; only the minimum of 8 can
    // refuse it.
    ByteVector lengthSeven = {7, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    const struct {
        const char* name;
        ByteVector after;
        FrameEnd reason;
    } kEnds[] = {
        {"nothing", {}, FrameEnd::ShortHeader},
        {"three bytes", {13, 0, 0}, FrameEnd::ShortHeader},
        {"length 7", lengthSeven, FrameEnd::BadLength},
        {"length 0", {0, 0, 0, 0, 0, 0, 0, 0}, FrameEnd::BadLength},
        {"cut by one byte", ByteVector(good.begin(), good.end() - 1), FrameEnd::Truncated},
        {"length of 4 GiB", {0xff, 0xff, 0xff, 0xff, 1, 2, 3, 4}, FrameEnd::Truncated},
        {"bad CRC", badCrc, FrameEnd::CrcMismatch},
    };
    for (const auto& end : kEnds) {
        SCOPED_TRACE(end.name);
        // The bad bytes follow a good frame, so the reader must stop at 13. A test starting at 0
        // could not tell a kept offset from a reset one.
        ByteVector bytes = good;
        bytes.insert(bytes.end(), end.after.begin(), end.after.end());
        BinaryReaderImpl reader(bytes, m_registry);
        ASSERT_TRUE(reader.readFrame());
        FrameEnd reason{};
        EXPECT_FALSE(reader.readFrame(nullptr, false, 0, &reason));
        EXPECT_EQ(reason, end.reason);
        EXPECT_EQ(reader.usedBytes(), good.size());
    }
}

TEST_F(BinaryReaderImplTest, WhatDoesNotDecodeInASoundFrameIsRaised) {
    // Integer key 1: key type 0, then the u32.
    const ByteVector intKey = {0, 1, 0, 0, 0};
    auto withKey = [&](ByteVector value) {
        ByteVector bytes = intKey;
        bytes.insert(bytes.end(), value.begin(), value.end());
        return bytes;
    };
    // The rows fail at different depths: in the key, at the type byte, and in the payload. In the
    // malformed text, C3 announces a continuation byte that 28 is not, and FF does not occur in
    // UTF-8 at all. With no key the frame is just 8 bytes long, and the first read already meets
    // the limit.
    const struct {
        const char* name;
        ByteVector keyAndValue;
        std::string message;
    } kErrors[] = {
        {"key type 2", {2, 1, 0, 0, 0, 3, 1}, "Unsupported key type. Frame might be corrupted."},
        {"type byte 13", withKey({13}),
         "Cannot read, unknown typeId: 13. Did you forget to register an adapter?"},
        {"type byte 32 without its adapter", withKey({32}),
         "Cannot read, unknown typeId: 32. Did you forget to register an adapter?"},
        {"malformed UTF-8", withKey({4, 2, 0, 0, 0, 0xC3, 0x28}), "Stored text is not valid UTF-8."},
        {"malformed UTF-8 key", {1, 1, 0xFF, 3, 1}, "Stored text is not valid UTF-8."},
        {"no key at all", {}, "Not enough bytes available."},
        {"text running past the frame", withKey({4, 9, 0, 0, 0, 'a', 'b'}), "Not enough bytes available."},
    };
    for (const auto& error : kErrors) {
        SCOPED_TRACE(error.name);
        // Sealing gives the bytes a correct length and CRC, so the error can only come from
        // decoding.
        const ByteVector bytes = sealed(error.keyAndValue);
        BinaryReaderImpl reader(bytes, m_registry);
        try {
            reader.readFrame();
            // Reached only when nothing was raised.
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), error.message);
        }
        // The offset must be back at the frame's start and, by the next check, the limit back at
        // the buffer's end. Restoring only one of them would leave the reader inside the failed
        // frame.
        EXPECT_EQ(reader.usedBytes(), 0u);
        EXPECT_EQ(reader.availableBytes(), bytes.size());
    }
}

TEST_F(BinaryReaderImplTest, CountsBeyondTheBytesLeftAreRefusedBeforeAnythingIsAllocated) {
    // The counts are set against the 19 bytes that follow them. Three numbers of 8 bytes need 24;
    // five texts of at least 4 bytes and ten map entries of at least 2 both need 20, one more than
    // there is.
    const struct {
        std::uint8_t typeByte;
        std::uint32_t count;
    } kCounts[] = {
        {4, 0xFFFFFFFF},
        {5, 0xFFFFFFFF},
        {6, 0xFFFFFFFF},
        {7, 0xFFFFFFFF},
        {8, 0xFFFFFFFF},
        {9, 0xFFFFFFFF},
        {10, 0xFFFFFFFF},
        {11, 0xFFFFFFFF},
        {12, 0xFFFFFFFF},
        // Fewer elements than bytes left, but not when each takes its full size.
        {6, 3},
        {7, 3},
        {9, 5},
        {11, 10},
    };
    for (const auto& count : kCounts) {
        SCOPED_TRACE(std::to_string(count.typeByte) + " with count " + std::to_string(count.count));
        ByteVector bytes = {count.typeByte};
        appendUint32(bytes, count.count);
        bytes.resize(bytes.size() + 19);  // zeros: an empty box name for 12
        BinaryReaderImpl reader(bytes, m_registry);
        // The exception type is the point: an attempt to allocate for such a count would more
        // likely end in std::bad_alloc or std::length_error, which are not std::out_of_range.
        EXPECT_THROW(reader.read(), std::out_of_range);
    }
}

TEST_F(BinaryReaderImplTest, ALaterDuplicateMapKeyReplacesTheValueInTheFirstKeysPlace) {
    // Small maps find duplicates by scanning, big ones through an index: both must agree.
    for (std::uint32_t size : {3u, 40u}) {
        SCOPED_TRACE(size);
        ByteVector bytes = {11};
        // The count includes the two pairs added at the end, so the maps state 5 and 42 entries,
        // on either side of the reader's threshold of 16.
        appendUint32(bytes, size + 2);
        ValueMap expected;
        for (std::uint32_t i = 0; i < size; ++i) {
            // Writing the pair as a two-element list gives its key and value bytes in order; the
            // list's type byte and u32 count are the 5 bytes dropped below.
            const ByteVector pair = written(ValueList{i, "old"});
            bytes.insert(bytes.end(), pair.begin() + 5, pair.end());  // the two values without the list head
            expected.set(i, "old");
        }
        // The real 1.0 is added as a new entry, while the integer 1 repeats the second key from
        // the loop.
        for (const Value& key : {Value(1.0), Value(1)}) {  // a real 1.0 is a key of its own
            const ByteVector pair = written(ValueList{key, "new"});
            bytes.insert(bytes.end(), pair.begin() + 5, pair.end());
            expected.set(key, "new");
        }
        const Value read = readAll(bytes);
        // Of the size + 2 stored pairs one is a duplicate, so size + 1 remain: 4 and 41.
        ASSERT_EQ(read.as<ValueMap>().size(), size + 1);
        EXPECT_EQ(read, Value(expected));
        // Keys start at 0, so key 1 sits in second place. Its new value must be found there,
        // although its pair was the last one in the bytes.
        EXPECT_EQ((read.as<ValueMap>().begin() + 1)->second, Value("new"));
    }
}

TEST_F(BinaryReaderImplTest, LazyFramesKeepTheirKeyAndPlaceAndSkipTheirValue) {
    const ByteVector bytes = framed(
        {Frame::valueFrame("first", Bytes(100, 1)), Frame::deletedFrame(3), Frame::valueFrame(4, "last")});
    BinaryReaderImpl reader(bytes, m_registry);
    // The offset of 1000 is deliberately not the reader's position, which is 0; the frame must
    // carry the number it was given.
    const std::optional<Frame> lazy = reader.readFrame(nullptr, true, 1000);
    ASSERT_TRUE(lazy);
    EXPECT_TRUE(lazy->lazy);
    EXPECT_EQ(lazy->key, Key("first"));
    EXPECT_TRUE(lazy->value.isNull());
    // In order: the length field, the key (type, length byte and five letters), the value's type
    // byte, its count, its 100 bytes, and the CRC. That makes 120.
    EXPECT_EQ(lazy->length, 4u + 7 + 1 + 4 + 100 + 4);
    EXPECT_EQ(lazy->offset, 1000);

    const std::optional<Frame> deleted = reader.readFrame(nullptr, true, 1000 + *lazy->length);
    ASSERT_TRUE(deleted);
    EXPECT_TRUE(deleted->deleted);
    // Lazy reading was asked for, but a deletion has no value to fetch later.
    EXPECT_FALSE(deleted->lazy);
    EXPECT_EQ(deleted->length, 13u);

    // Read in full this time. It decodes only if the two lazy reads before it stepped over whole
    // frames, values included.
    const std::optional<Frame> last = reader.readFrame();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->value, Value("last"));
    EXPECT_EQ(reader.availableBytes(), 0u);
}

TEST_F(BinaryReaderImplTest, BytesOfAValuePartThatTheValueDoesNotUseAreSkipped) {
    // Key "a", then type byte 3 with true, then two bytes that belong to no value. The length and
    // CRC include them, so the frame is sound.
    ByteVector bytes = sealed({1, 1, 'a', 3, 1, 0xEE, 0xEE});
    const ByteVector next = framed({Frame::valueFrame("b", false)});
    bytes.insert(bytes.end(), next.begin(), next.end());
    BinaryReaderImpl reader(bytes, m_registry);
    EXPECT_EQ(reader.readFrame()->value, Value(true));
    // The second frame is found only if the first moved the reader by its stated length and not to
    // the end of its value.
    EXPECT_EQ(reader.readFrame()->value, Value(false));
    EXPECT_EQ(reader.availableBytes(), 0u);
}

TEST_F(BinaryReaderImplTest, AnEncipheredFrameOnlyPassesTheCrcOfItsOwnKey) {
    XorCipher cipher(0x0BADF00D);
    XorCipher otherKey(0x0BADF00E);
    const ByteVector bytes = framed({Frame::valueFrame(7, "secret text")}, &cipher);
    const std::string stored(bytes.begin(), bytes.end());
    // Makes sure that the value was enciphered at all; the checks below look only at the CRC and
    // would pass on plain text seeded with the key CRC.
    EXPECT_EQ(stored.find("secret"), std::string::npos);

    struct Attempt {
        const char* name;
        StowboxCipher* cipher;
    };
    // Both attempts seed the CRC differently from the writer: one with the other key's CRC, one
    // with 0.
    for (const Attempt& attempt : {Attempt{"another key", &otherKey}, Attempt{"no cipher", nullptr}}) {
        SCOPED_TRACE(attempt.name);
        BinaryReaderImpl reader(bytes, m_registry);
        FrameEnd reason{};
        EXPECT_FALSE(reader.readFrame(attempt.cipher, false, 0, &reason));
        // A wrong key is not raised as an error; it looks the same as a damaged frame, so callers
        // have to tell the two apart themselves.
        EXPECT_EQ(reason, FrameEnd::CrcMismatch);
    }
    BinaryReaderImpl reader(bytes, m_registry);
    EXPECT_EQ(reader.readFrame(&cipher)->value, Value("secret text"));
}

TEST_F(BinaryReaderImplTest, AesEncipheredFramesRoundTripAcrossBlockAndBufferSizes) {
    std::array<std::uint8_t, 32> key{};
    // The products go up to 217, so the cast loses nothing and all 32 key bytes differ.
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 7);
    StowboxAesCipher cipher(key);
    // Typed texts of 15, 16 and 17 bytes sit on either side of a block; the last outgrows the
    // writer's first buffer.
    std::vector<Frame> frames;
    // A text takes a type byte and a u32 count besides its letters, 5 bytes in all, so the lengths
    // 10, 11 and 12 produce the sizes named above, and 0 produces 5.
    for (std::size_t length : {0u, 10u, 11u, 12u, 5000u})
        frames.push_back(Frame::valueFrame(static_cast<std::uint32_t>(length), std::string(length, 'x')));
    // A deletion among enciphered frames has no value part: its CRC still depends on the key, but
    // readFrame returns it without calling decrypt.
    frames.push_back(Frame::deletedFrame("gone"));
    frames.push_back(Frame::valueFrame("point", std::make_shared<Point>(2, "q", ValueList{1.5})));
    const ByteVector bytes = framed(frames, &cipher);

    BinaryReaderImpl reader(bytes, m_registry);
    std::int64_t offset = 0;
    for (const Frame& frame : frames) {
        const std::optional<Frame> read = reader.readFrame(&cipher, false, offset);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->key, frame.key);
        EXPECT_EQ(read->value, frame.value);
        EXPECT_EQ(read->deleted, frame.deleted);
        EXPECT_EQ(read->offset, offset);
        // Adds up the lengths the frames report, as a caller walking a log would; the next frame
        // is given this sum as its offset.
        offset += *read->length;
    }
    // The lengths must add up to the whole buffer, with no gap or overlap between frames.
    EXPECT_EQ(static_cast<std::size_t>(offset), bytes.size());
}

}  // namespace
}  // namespace stowbox

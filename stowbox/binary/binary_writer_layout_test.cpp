// The writer's bytes against a plain byte-at-a-time encoder of the box file layout, over a seeded
// corpus of values and frames: the writer's fast paths (whole-word copies, texts checked as they
// are copied, UTF-16 narrowed many units a step) must give exactly the bytes the layout states.
#include "stowbox/binary/binary_writer_impl.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "stowbox/binary/binary_reader_impl.h"
#include "stowbox/binary/type_byte.h"
#include "stowbox/crypto/stowbox_aes_cipher.h"
#include "stowbox/object/stowbox_list_impl.h"
#include "stowbox/registry/type_registry_impl.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/testing/test_records.h"
#include "stowbox/testing/value_printers.h"

namespace stowbox {
namespace {

using Bytes8 = std::vector<std::uint8_t>;
using testing_records::Point;

// The layout, one push_back at a time, sharing no code with the writer.
class LayoutEncoder {
public:
    // Grows only through u8; frame alone goes back to overwrite bytes, to fill in a length it
    // could not know earlier.
    Bytes8 bytes;

    void u8(std::uint8_t b) { bytes.push_back(b); }
    // Lowest byte first whatever the machine's own byte order, since it shifts instead of copying
    // memory: 0x01020304 becomes 04 03 02 01.
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Takes the bit pattern, not the numeric value, so the sign of -0.0 and infinities survive.
    // 1.0 is 0x3FF0000000000000 and comes out as six zero bytes, then F0 3F.
    void f64(double d) {
        const auto bits = std::bit_cast<std::uint64_t>(d);
        for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    // The length counts bytes, not characters: the two-byte letter C3 A9 is written as 02 00 00 00
    // C3 A9.
    void utf8(const std::string& text) {
        u32(static_cast<std::uint32_t>(text.size()));
        for (char c : text) u8(static_cast<std::uint8_t>(c));
    }
    // A tag byte tells the two forms apart: Key(1) gives 00 01 00 00 00, and Key("ab") gives 01 02
    // 61 62. One byte is enough for the text length because the Key constructor refuses texts over
    // 255 bytes.
    void key(const Key& k) {
        if (k.isInt()) {
            u8(0);
            u32(k.asInt());
            return;
        }
        u8(1);
        u8(static_cast<std::uint8_t>(k.asText().size()));
        for (char c : k.asText()) u8(static_cast<std::uint8_t>(c));
    }

    // Writes the type byte, then the payload. Elements of the typed lists carry no type byte of
    // their own, while items of a List, keys and items of a Map and the fields of a record go
    // through value again and so each carry one.
    void value(const Value& v) {
        switch (v.kind()) {
            case Value::Kind::Null:
                u8(TypeByte::kNull);
                return;
            case Value::Kind::Integer:
                u8(TypeByte::kInt);
                // Integers share the eight-byte form of doubles, with only the type byte telling
                // them apart, so one beyond 2^53 in magnitude may be rounded here.
                f64(static_cast<double>(v.as<std::int64_t>()));
                return;
            case Value::Kind::Real:
                u8(TypeByte::kDouble);
                f64(v.as<double>());
                return;
            case Value::Kind::Boolean:
                u8(TypeByte::kBool);
                u8(v.as<bool>() ? 1 : 0);
                return;
            case Value::Kind::Text:
                u8(TypeByte::kString);
                utf8(v.as<std::string>());
                return;
            case Value::Kind::Bytes:
                u8(TypeByte::kByteList);
                u32(static_cast<std::uint32_t>(v.as<Bytes>().size()));
                for (std::uint8_t b : v.as<Bytes>()) u8(b);
                return;
            case Value::Kind::IntegerList:
                u8(TypeByte::kIntList);
                u32(static_cast<std::uint32_t>(v.as<IntList>().size()));
                for (std::int64_t i : v.as<IntList>()) f64(static_cast<double>(i));
                return;
            case Value::Kind::RealList:
                u8(TypeByte::kDoubleList);
                u32(static_cast<std::uint32_t>(v.as<RealList>().size()));
                for (double d : v.as<RealList>()) f64(d);
                return;
            case Value::Kind::BooleanList:
                u8(TypeByte::kBoolList);
                u32(static_cast<std::uint32_t>(v.as<BoolList>().size()));
                for (bool b : v.as<BoolList>()) u8(b ? 1 : 0);
                return;
            case Value::Kind::TextList:
                u8(TypeByte::kStringList);
                u32(static_cast<std::uint32_t>(v.as<TextList>().size()));
                for (const std::string& t : v.as<TextList>()) utf8(t);
                return;
            case Value::Kind::List:
                u8(TypeByte::kList);
                u32(static_cast<std::uint32_t>(v.as<ValueList>().size()));
                for (const Value& item : v.as<ValueList>()) value(item);
                return;
            case Value::Kind::Map:
                u8(TypeByte::kMap);
                u32(static_cast<std::uint32_t>(v.as<ValueMap>().size()));
                // Entries go out in the map's iteration order, so the writer must walk the map in
                // that same order for the bytes to match.
                for (const auto& [k, item] : v.as<ValueMap>()) {
                    value(k);
                    value(item);
                }
                return;
            case Value::Kind::LinkedList: {
                const StowboxListImpl& list = *v.as<StowboxListPtr>();
                u8(TypeByte::kStowboxList);
                // The count stands before the box name, and only the keys are written, not the
                // objects they refer to. The name has a one-byte length; the names made below are
                // at most six bytes, such as "box999".
                u32(static_cast<std::uint32_t>(list.keys().size()));
                u8(static_cast<std::uint8_t>(list.boxName().size()));
                for (char c : list.boxName()) u8(static_cast<std::uint8_t>(c));
                for (const Key& k : list.keys()) key(k);
                return;
            }
            case Value::Kind::Record: {
                // Only points are made below: app type 5, stored as 37, three fields.
                const auto point = v.asRecord<Point>();
                u8(TypeByte::kFirstAppType + 5);
                // The field count comes first, then each field as its index byte followed by a
                // complete value.
                u8(3);
                u8(0);
                value(point->x);
                u8(1);
                value(point->label);
                u8(2);
                value(point->tags);
                return;
            }
        }
    }

    // Length, key, value part, then the CRC of all of them, bit by bit.
    void frame(const Frame& f) {
        // The frame may start anywhere in bytes, so the length and the CRC are both worked out
        // relative to this position.
        const std::size_t start = bytes.size();
        // Holds the place of the length, which is known only once the key and value have been
        // written.
        u32(0);
        key(f.key);
        // A deleted frame has no value part at all, which sets it apart from a frame holding null,
        // where a type byte follows the key.
        if (!f.deleted) value(f.value);
        // The length counts its own four bytes and the four of the CRC still to come. Deleting
        // integer key 1 gives 4 + 5 bytes so far, plus 4, so 13.
        const auto length = static_cast<std::uint32_t>(bytes.size() - start + 4);
        for (int i = 0; i < 4; ++i) bytes[start + i] = static_cast<std::uint8_t>(length >> (8 * i));
        // Must follow the patching of the length, because the CRC covers those four bytes too. It
        // is computed in full before u32 appends anything, so the pointer into bytes is still
        // valid while it is read.
        u32(bitwiseCrc(bytes.data() + start, bytes.size() - start, 0));
    }

    // The common reflected CRC-32, one bit at a time. The inversions at entry and exit cancel
    // between calls, so passing the CRC of one run of bytes as the seed for the next gives the CRC
    // of both joined. With seed 0 the text "123456789" gives 0xCBF43926; with n at 0 the seed
    // comes back unchanged.
    static std::uint32_t bitwiseCrc(const std::uint8_t* p, std::size_t n, std::uint32_t seed) {
        std::uint32_t c = seed ^ 0xFFFFFFFFu;
        for (std::size_t i = 0; i < n; ++i) {
            c ^= p[i];
            for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        }
        return c ^ 0xFFFFFFFFu;
    }
};

// A fresh encoder is enough because nothing in a value's bytes depends on where the value stands
// in the buffer.
Bytes8 layoutOf(const Value& value) {
    LayoutEncoder encoder;
    encoder.value(value);
    return encoder.bytes;
}

// Makes a copy that owns its bytes, so a snapshot taken before a write can still be compared after
// the writer's buffer has changed or moved.
Bytes8 bytesOf(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

// Values of every kind, nested a few levels, with texts of every length around the word and
// vector strides and some that are not ASCII.
class ValueMaker {
public:
    // Keeps references only, so the generator and the registry must outlive the maker. Every
    // choice draws from the one generator, so adding or removing a draw changes all values after
    // it for the same seed.
    ValueMaker(std::mt19937& rng, const TypeRegistry& registry) : m_rng(rng), m_registry(registry) {}

    std::string text() {
        static const char* const kWide[] = {"é", "चाय", "₹", "😀"};
        // From 0 to 79 printable ASCII characters, 0x20 to 0x7E.
        const std::size_t length = pick(80);
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(' ' + pick(95));
        // About one text in four gets a multi-byte piece, at any position from the start to the
        // very end. The text is still pure ASCII at this point, so the insertion cannot split a
        // sequence.
        if (pick(4) == 0) text.insert(pick(text.size() + 1), kWide[pick(4)]);
        return text;
    }

    Key key() {
        if (pick(2) == 0) return Key(static_cast<std::uint32_t>(m_rng()));
        // Lengths run from 0 to 255, the longest a Key accepts, so the constructor does not throw.
        std::string text(pick(256), 'k');
        for (char& c : text) c = static_cast<char>('a' + pick(26));
        return Key(text);
    }

    Value value(int depth) {
        // The last three kinds hold further values and are drawn only while depth is above 0. Each
        // passes depth - 1 to its children, so the recursion ends: value(3) nests at most three
        // containers around a plain value.
        const std::size_t kinds = depth > 0 ? 14 : 11;
        switch (pick(kinds)) {
            case 0:
                return Value();
            // Integers stay within 2^53 and reals are never NaN, so that each reads back equal.
            case 1:
                // The largest result is (2^32 - 1) << 20 with the low bit set, just under 2^52.
                // These are never negative; negative integers come from the integer lists and from
                // the x of points.
                return Value(static_cast<std::int64_t>(m_rng()) << pick(21) | pick(2));
            case 2: {
                // Any 64-bit pattern can come up, infinities and subnormals among them. NaN is
                // swapped for -0.0 because it does not equal itself and would fail the read-back
                // comparison.
                const double real =
                    std::bit_cast<double>(static_cast<std::uint64_t>(m_rng()) << 32 | m_rng());
                return Value(std::isnan(real) ? -0.0 : real);
            }
            case 3:
                return Value(pick(2) == 1);
            case 4:
                return Value(text());
            case 5: {
                Bytes bytes(pick(70));
                for (auto& b : bytes) b = static_cast<std::uint8_t>(m_rng());
                return Value(std::move(bytes));
            }
            case 6: {
                IntList list(pick(12));
                for (auto& i : list) i = static_cast<std::int32_t>(m_rng());
                return Value(std::move(list));
            }
            case 7: {
                RealList list(pick(12));
                // Dividing by 7 mostly gives fractions that fill the low mantissa bytes, so a
                // misplaced byte shows.
                for (auto& d : list) d = static_cast<double>(m_rng()) / 7.0;
                return Value(std::move(list));
            }
            case 8: {
                BoolList list(pick(20));
                for (std::size_t i = 0; i < list.size(); ++i) list[i] = pick(2) == 1;
                return Value(std::move(list));
            }
            case 9: {
                TextList list(pick(8));
                for (auto& t : list) t = text();
                return Value(std::move(list));
            }
            case 10: {
                // Key has no default constructor, so the slots start as Key(0) and are then
                // overwritten.
                std::vector<Key> keys(pick(6), Key(0));
                for (auto& k : keys) k = key();
                return Value(std::make_shared<StowboxListImpl>(m_registry, "box" + std::to_string(pick(1000)),
                                                               std::move(keys)));
            }
            case 11: {
                ValueList list(pick(10));
                for (auto& item : list) item = value(depth - 1);
                return Value(std::move(list));
            }
            case 12: {
                ValueMap map;
                const std::size_t entries = pick(8);
                // Keys are drawn independently and may repeat; the encoder takes its count from
                // the finished map and not from entries.
                for (std::size_t i = 0; i < entries; ++i)
                    map.set(pick(2) == 0 ? Value(text()) : Value(pick(1000)), value(depth - 1));
                return Value(std::move(map));
            }
            // Reached only for 13, hence only with depth above 0, since the tags of a point are
            // values in turn.
            default: {
                ValueList tags(pick(4));
                for (auto& tag : tags) tag = value(depth - 1);
                return Value(
                    std::make_shared<Point>(static_cast<std::int32_t>(m_rng()), text(), std::move(tags)));
            }
        }
    }

private:
    // A number from 0 to n - 1; the test for 0 keeps the remainder from dividing by zero.
    std::size_t pick(std::size_t n) { return n == 0 ? 0 : m_rng() % n; }

    std::mt19937& m_rng;
    const TypeRegistry& m_registry;
};

class BinaryWriterLayout : public ::testing::Test {
protected:
    BinaryWriterLayout() {
        // The maker produces points, so their adapter has to be registered before a test writes or
        // reads a value.
        m_registry.registerAdapter<Point>(std::make_shared<testing_records::PointAdapter>());
        // A new corpus on each run. The tests that use it put the seed in their failure trace; to
        // replay a failure, assign that number here.
        m_seed = std::random_device{}();
    }

    TypeRegistryImpl m_registry;
    std::uint32_t m_seed;
};

TEST_F(BinaryWriterLayout, EveryKindOfValueIsWrittenAsTheLayoutStatesIt) {
    SCOPED_TRACE("rng seed " + std::to_string(m_seed));
    std::mt19937 rng(m_seed);
    ValueMaker maker(rng, m_registry);
    // One writer for all values, so that they land at every offset of a buffer that grows.
    BinaryWriterImpl writer(m_registry);
    Bytes8 expected;
    for (int round = 0; round < 3000; ++round) {
        const Value value = maker.value(3);
        // Kept as an offset and not a pointer, because the buffer may move when the write makes it
        // grow.
        const std::size_t before = writer.toBytes().size();
        writer.write(value);
        const Bytes8 layout = layoutOf(value);
        const std::span<const std::uint8_t> written = writer.toBytes().subspan(before);
        ASSERT_EQ(bytesOf(written), layout) << value.toString();

        // The reader gets just this value's bytes, so it must find the type byte at its first
        // position.
        BinaryReaderImpl reader(written, m_registry);
        ASSERT_EQ(reader.read(), value);
        expected.insert(expected.end(), layout.begin(), layout.end());
    }
    // Each value was checked just after it was written; comparing the whole buffer again shows
    // whether a later write or a growth disturbed earlier bytes.
    EXPECT_EQ(bytesOf(writer.toBytes()), expected);
}

TEST_F(BinaryWriterLayout, FramesOfEveryKeyAndValueCarryTheLayoutsLengthAndCrc) {
    SCOPED_TRACE("rng seed " + std::to_string(m_seed));
    std::mt19937 rng(m_seed);
    ValueMaker maker(rng, m_registry);
    BinaryWriterImpl writer(m_registry);
    LayoutEncoder expected;
    for (int round = 0; round < 2000; ++round) {
        // Every fifth round deletes a key, which makes 400 deletions among the 2000 frames.
        const Frame frame = round % 5 == 0 ? Frame::deletedFrame(maker.key())
                                           : Frame::valueFrame(maker.key(), maker.value(2));
        const std::size_t before = expected.bytes.size();
        expected.frame(frame);
        // Only the returned length is checked per round; the contents, CRCs included, are compared
        // once after the loop.
        ASSERT_EQ(writer.writeFrame(frame), expected.bytes.size() - before) << frame.toString();
    }
    EXPECT_EQ(bytesOf(writer.toBytes()), expected.bytes);
}

// The cipher's IVs are fresh, so its frames are checked by what they must hold: the typed value
// deciphered back to the layout's bytes, and a CRC seeded with the key's CRC.
TEST_F(BinaryWriterLayout, AnEncipheredFrameHoldsTheLayoutsValueUnderItsIvAndTheKeyCrcSeedsItsCrc) {
    SCOPED_TRACE("rng seed " + std::to_string(m_seed));
    std::mt19937 rng(m_seed);
    ValueMaker maker(rng, m_registry);
    std::vector<std::uint8_t> keyBytes(StowboxAesCipher::kKeySize);
    // A fixed pattern cut to a byte: index 1 gives 38, index 7 gives 260 and so 4. The factor is
    // odd, so no byte repeats within 256 positions.
    for (std::size_t i = 0; i < keyBytes.size(); ++i) keyBytes[i] = static_cast<std::uint8_t>(i * 37 + 1);
    StowboxAesCipher cipher(keyBytes);
    BinaryWriterImpl writer(m_registry);
    for (int round = 0; round < 300; ++round) {
        const Frame frame = Frame::valueFrame(maker.key(), maker.value(2));
        const std::size_t start = writer.toBytes().size();
        const std::uint32_t length = writer.writeFrame(frame, &cipher);
        const std::span<const std::uint8_t> stored = writer.toBytes().subspan(start);
        ASSERT_EQ(stored.size(), length);

        LayoutEncoder head;
        // Encodes the key alone, to learn how many bytes it takes between the length and the value
        // part.
        head.key(frame.key);
        const Bytes8 plain = layoutOf(frame.value);
        // What remains of the frame after the length field, the key and the CRC.
        const std::size_t valuePart = length - 4 - head.bytes.size() - 4;
        // A 16-byte IV, then the text padded to whole blocks, with at least one byte of padding:
        // 15 plain bytes give 16 + 16, while 16 need another block and give 16 + 32.
        ASSERT_EQ(valuePart, 16 + (plain.size() / 16 + 1) * 16);
        // The key stands unenciphered right after the four length bytes.
        EXPECT_TRUE(std::equal(head.bytes.begin(), head.bytes.end(), stored.begin() + 4));
        Bytes8 deciphered(valuePart);
        // The range handed over begins with the IV. The output buffer is as large as that whole
        // range, more than the plain bytes need, and is cut to the returned length afterwards.
        const std::size_t plainLength =
            cipher.decrypt(stored.data(), 4 + head.bytes.size(), valuePart, deciphered.data());
        deciphered.resize(plainLength);
        ASSERT_EQ(deciphered, plain) << frame.toString();

        // Runs over the stored, enciphered bytes, not the plain ones. Since the seed is the key's
        // CRC, the same bytes under a key with another CRC give another result.
        const std::uint32_t crc = LayoutEncoder::bitwiseCrc(stored.data(), length - 4, cipher.keyCrc());
        Bytes8 crcBytes;
        for (int i = 0; i < 4; ++i) crcBytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
        EXPECT_EQ(bytesOf(stored.last(4)), crcBytes);
    }
}

// UTF-16 texts of every length up to past several vector strides, ASCII throughout or with one
// unit above ASCII at each place in turn: the first give the text value's bytes, the others none.
TEST_F(BinaryWriterLayout, AsciiUtf16TextsOfEveryLengthGiveTheTextValueAndAnyOtherUnitAnywhereGivesNothing) {
    BinaryWriterImpl writer(m_registry);
    // Puts the first text at offset 1, off any word boundary, and gives a refused text something
    // before it that must stay.
    writer.writeByte(0x2a);
    for (std::size_t length = 0; length <= 100; ++length) {
        std::u16string units(length, u'a');
        // Steps of 7 through the 95 printable characters, 0x20, 0x27, 0x2E and so on. As 7 and 95
        // share no factor, the first 95 units all differ, and a unit copied to the wrong place is
        // noticed.
        for (std::size_t i = 0; i < length; ++i) units[i] = static_cast<char16_t>(0x20 + (i * 7) % 0x5F);
        const Bytes8 before = bytesOf(writer.toBytes());
        ASSERT_TRUE(writer.writeAsciiText(units)) << "length " << length;
        const Bytes8 layout = layoutOf(Value(std::string(units.begin(), units.end())));
        ASSERT_EQ(bytesOf(writer.toBytes().subspan(before.size())), layout) << "length " << length;

        for (std::size_t at = 0; at < length; ++at) {
            // 0x80 is the first value past ASCII and 0xFF still fits a byte. 0x100 and 0xD800 have
            // a zero low byte, so they would pass for ASCII if narrowed before the check. 0xD800
            // and 0xFFFF are negative when taken as signed 16-bit numbers.
            for (const char16_t wide :
                 {char16_t{0x80}, char16_t{0xFF}, char16_t{0x100}, char16_t{0xD800}, char16_t{0xFFFF}}) {
                std::u16string other = units;
                other[at] = wide;
                // Units before the wide one may already have been copied when it is found, so the
                // buffer has to return to exactly this state.
                const Bytes8 held = bytesOf(writer.toBytes());
                ASSERT_FALSE(writer.writeAsciiText(other)) << "length " << length << " at " << at;
                ASSERT_EQ(bytesOf(writer.toBytes()), held);
            }
        }
    }
}

// Texts of every length whose one byte above ASCII sits at each place in turn: well-formed ones
// are written whole, a stray continuation byte or a cut sequence is refused with nothing left.
TEST_F(BinaryWriterLayout, TextsAreCheckedAtEveryByteWhateverTheirLength) {
    BinaryWriterImpl writer(m_registry);
    for (std::size_t length = 0; length <= 70; ++length) {
        const std::string ascii(length, 'x');
        // Includes at == length, where the special bytes come last in the text.
        for (std::size_t at = 0; at <= length; ++at) {
            const std::string good = ascii.substr(0, at) + "é" + ascii.substr(at);
            const std::string bad = ascii.substr(0, at) + "\x80" + ascii.substr(at);
            // Drops the rest of the text, so the first two bytes of a three-byte sequence are the
            // last ones and the check must stop at the end without the third.
            const std::string cut = ascii.substr(0, at) + "\xE0\xA4";
            const std::size_t before = writer.toBytes().size();
            writer.write(Value(good));
            ASSERT_EQ(bytesOf(writer.toBytes().subspan(before)), layoutOf(Value(good)))
                << "length " << length;
            const Bytes8 held = bytesOf(writer.toBytes());
            for (const std::string& refused : {bad, cut}) {
                EXPECT_THROW(writer.write(Value(refused)), StowboxError)
                    << "length " << length << " at " << at;
                // Here the type byte, the count and the good first text come before the refused
                // one, and all of them must be gone again after the throw.
                EXPECT_THROW(writer.write(Value(TextList{"ok", refused})), StowboxError);
                ASSERT_EQ(bytesOf(writer.toBytes()), held);
            }
        }
    }
}

}  // namespace
}  // namespace stowbox

// The engine's own adapters: payload bytes, range and text checks, and what they read back as.
#include "stowbox/adapters/built_in_adapters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stowbox/adapters/big_int.h"
#include "stowbox/adapters/date_time.h"
#include "stowbox/binary/binary_reader_impl.h"
#include "stowbox/binary/binary_writer_impl.h"
#include "stowbox/registry/type_registry_impl.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/testing/value_printers.h"

namespace stowbox {
namespace {

// Gives each test a registry holding just the built-in adapters, so values pass through the real
// reader and writer, type byte included.
class BuiltInAdapters : public testing::Test {
protected:
    BuiltInAdapters() { registerBuiltInAdapters(m_registry); }

    std::vector<std::uint8_t> written(const Value& value) {
        BinaryWriterImpl writer(m_registry);
        writer.write(value);
        return writer.takeBytes();
    }

    Value readBack(const std::vector<std::uint8_t>& bytes) {
        BinaryReaderImpl reader(bytes, m_registry);
        Value value = reader.read();
        // Leftover bytes would mean that an adapter read less than its payload.
        EXPECT_EQ(reader.availableBytes(), 0u);
        return value;
    }

    TypeRegistryImpl m_registry;
};

// 1000 is 1.953125 × 2^9, so the exponent field is 1023 + 9 = 0x408 and the fraction starts with
// 0xF4; the bytes are stored lowest first, which puts 0x40, 0x8f, 0x40 at the end.
TEST_F(BuiltInAdapters, DateTimesAreWrittenAsMillisecondsWithTheirZoneFlagOrWithout) {
    // 1000 ms is 0x408F400000000000 as binary64.
    EXPECT_EQ(written(std::make_shared<DateTime>(1000, true)),
              (std::vector<std::uint8_t>{18, 0, 0, 0, 0, 0, 0x40, 0x8f, 0x40, 1}));
    EXPECT_EQ(written(std::make_shared<DateTime>(1000, false)),
              (std::vector<std::uint8_t>{18, 0, 0, 0, 0, 0, 0x40, 0x8f, 0x40, 0}));
    EXPECT_EQ(written(std::make_shared<DateTimeWithoutTZ>(1000)),
              (std::vector<std::uint8_t>{16, 0, 0, 0, 0, 0, 0x40, 0x8f, 0x40}));
}

TEST_F(BuiltInAdapters, ADateTimeReadWithoutZoneStaysLocalAndIsWrittenAgainWithoutZone) {
    const Value read = readBack({16, 0, 0, 0, 0, 0, 0x40, 0x8f, 0x40});
    const auto dateTime = read.asRecord<DateTimeWithoutTZ>();
    ASSERT_TRUE(dateTime);
    EXPECT_FALSE(dateTime->isUtc());
    EXPECT_EQ(dateTime->millisecondsSinceEpoch(), 1000);
    // The type byte follows the class of the object read: a plain DateTime with the same instant
    // would begin with 18.
    EXPECT_EQ(written(read)[0], 16);
    // Any non-zero flag byte means UTC.
    EXPECT_TRUE(readBack({18, 0, 0, 0, 0, 0, 0x40, 0x8f, 0x40, 7}).asRecord<DateTime>()->isUtc());
}

// The limits themselves are allowed, and one millisecond beyond either is refused.
TEST_F(BuiltInAdapters, DateTimesOutsideTheirRangeAreNeitherMadeNorRead) {
    constexpr std::int64_t kMax = DateTime::kMaxMillisecondsSinceEpoch;
    EXPECT_NO_THROW(DateTime(kMax, true));
    EXPECT_NO_THROW(DateTime(-kMax, true));
    EXPECT_THROW(DateTime(kMax + 1, true), std::out_of_range);
    EXPECT_THROW(DateTimeWithoutTZ(-kMax - 1), std::out_of_range);

    for (std::uint8_t typeByte : {16, 18}) {
        SCOPED_TRACE(int(typeByte));
        // Such a date-time cannot be constructed, so its bytes are put together by hand.
        BinaryWriterImpl writer(m_registry);
        writer.writeByte(typeByte);
        writer.writeInt(kMax + 1);  // exact in binary64, below 2^53
        // The zone flag that type 18 reads before it makes the object. Type 16 never gets to it,
        // because its constructor has already thrown.
        writer.writeBool(true);
        const std::vector<std::uint8_t> bytes = writer.takeBytes();
        BinaryReaderImpl reader(bytes, m_registry);
        EXPECT_THROW(reader.read(), std::out_of_range);
    }
}

TEST(DateTime, EqualsOnlyTheSameClassInstantAndZone) {
    EXPECT_TRUE(DateTime(5, true).equals(DateTime(5, true)));
    EXPECT_FALSE(DateTime(5, true).equals(DateTime(5, false)));
    EXPECT_FALSE(DateTime(5, true).equals(DateTime(6, true)));
    // Same instant and same local flag, so only the class tells these two apart.
    EXPECT_FALSE(DateTime(5, false).equals(DateTimeWithoutTZ(5)));
    EXPECT_TRUE(DateTimeWithoutTZ(5).equals(DateTimeWithoutTZ(5)));
}

TEST(BigInt, AcceptsAnOptionalMinusAndDigitsInTheirShortestForm) {
    const std::pair<const char*, const char*> kValid[] = {
        {"0", "0"},       {"-0", "0"},  {"007", "7"},
        {"-0042", "-42"}, {"-5", "-5"}, {"123456789012345678901234567890", "123456789012345678901234567890"},
    };
    for (const auto& [text, decimal] : kValid) EXPECT_EQ(BigInt(text).decimal(), decimal) << text;
    // Covers a lone or doubled minus, a plus sign, a fraction, a space and a sign at the end; none
    // is trimmed or partly parsed.
    for (const char* bad : {"", "-", "+5", "1.5", "12a", " 1", "--1", "1-"})
        EXPECT_THROW(BigInt{bad}, FormatError) << '"' << bad << '"';
    EXPECT_TRUE(BigInt("-007").equals(BigInt("-7")));
    EXPECT_FALSE(BigInt("7").equals(BigInt("-7")));
}

TEST_F(BuiltInAdapters, BigIntegersAreWrittenAsALengthByteAndTheirText) {
    // The length byte counts the minus sign too, so "-42" has length 3.
    EXPECT_EQ(written(std::make_shared<BigInt>("-42")), (std::vector<std::uint8_t>{17, 3, '-', '4', '2'}));
    // One minus and 254 nines make 255 characters, the most a single length byte can count.
    const std::string longest = "-" + std::string(254, '9');
    const Value read = readBack(written(std::make_shared<BigInt>(longest)));
    ASSERT_TRUE(read.asRecord<BigInt>());
    EXPECT_EQ(read.asRecord<BigInt>()->decimal(), longest);
}

TEST_F(BuiltInAdapters, AStoredBigIntegerThatIsNoNumberRaisesAFormatError) {
    EXPECT_THROW(readBack({17, 3, '1', 'x', '2'}), FormatError);
    // Length 0 gives an empty text, which must not pass for zero.
    EXPECT_THROW(readBack({17, 0}), FormatError);
    // 0xC3 opens a two-byte UTF-8 sequence that 0x28 cannot continue, and neither byte is a digit.
    EXPECT_THROW(readBack({17, 2, 0xC3, 0x28}), FormatError);
}

}  // namespace
}  // namespace stowbox

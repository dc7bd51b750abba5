// The bytes the writer produces: worked frames, type bytes, refusals and buffer growth.
#include "stowbox/binary/binary_writer_impl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stowbox/adapters/big_int.h"
#include "stowbox/adapters/built_in_adapters.h"
#include "stowbox/binary/binary_reader_impl.h"
#include "stowbox/object/stowbox_list_impl.h"
#include "stowbox/registry/type_name.h"
#include "stowbox/registry/type_registry_impl.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/testing/test_records.h"
#include "stowbox/testing/value_printers.h"

namespace stowbox {
namespace {

struct NoAdapters final : TypeRegistry {
    const ResolvedAdapter* findAdapterForValue(const Record&) const override { return nullptr; }
    const ResolvedAdapter* findAdapterForTypeId(int) const override { return nullptr; }
};

std::vector<std::uint8_t> bytesOf(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

struct WorkedFrame {
    const char* name;
    Frame frame;
    std::vector<std::uint8_t> bytes;
};

std::vector<WorkedFrame> workedFrames() {
    return {
        {"a is true",
         Frame::valueFrame("a", true),
         {0x0d, 0x00, 0x00, 0x00, 0x01, 0x01, 0x61, 0x03, 0x01, 0x6e, 0x7f, 0xa5, 0x87}},
        {"a deleted",
         Frame::deletedFrame("a"),
         {0x0b, 0x00, 0x00, 0x00, 0x01, 0x01, 0x61, 0x3c, 0x81, 0x07, 0xbd}},
        {"7 is hi", Frame::valueFrame(7, "hi"), {0x14, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x04,
                                                 0x02, 0x00, 0x00, 0x00, 0x68, 0x69, 0x84, 0x91, 0x5b, 0xd7}},
        {"7 is 5", Frame::valueFrame(7, 5), {0x16, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00,
                                             0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                             0x14, 0x40, 0x0e, 0xab, 0xbe, 0x75}},
    };
}

TEST(BinaryWriterImpl, WorkedFramesAreWrittenAndReadBackByteForByte) {
    NoAdapters registry;
    for (const WorkedFrame& worked : workedFrames()) {
        SCOPED_TRACE(worked.name);
        BinaryWriterImpl writer(registry);
        EXPECT_EQ(writer.writeFrame(worked.frame), worked.bytes.size());
        EXPECT_EQ(bytesOf(writer.toBytes()), worked.bytes);

        BinaryReaderImpl reader(worked.bytes, registry);
        std::optional<Frame> read = reader.readFrame(nullptr, false, 96);
        ASSERT_TRUE(read);
        Frame expected = worked.frame;
        expected.length = static_cast<std::uint32_t>(worked.bytes.size());
        EXPECT_EQ(*read, expected);
        EXPECT_EQ(read->deleted, worked.frame.deleted);
        EXPECT_EQ(read->offset, 96);
        EXPECT_EQ(reader.usedBytes(), worked.bytes.size());
    }
}

TEST(BinaryWriterImpl, FramesFollowEachOtherAndSurviveBufferGrowth) {
    NoAdapters registry;
    BinaryWriterImpl writer(registry);
    const Bytes big(3 * BinaryWriterImpl::kInitialBufferSize, 0xAB);
    std::vector<std::uint8_t> expected;
    for (const WorkedFrame& worked : workedFrames()) {
        writer.writeFrame(worked.frame);
        expected.insert(expected.end(), worked.bytes.begin(), worked.bytes.end());
    }
    const std::uint32_t bigLength = writer.writeFrame(Frame::valueFrame(1, big));
    EXPECT_EQ(bigLength, 4 + 5 + 1 + 4 + big.size() + 4);
    EXPECT_EQ(writer.writeFrame(workedFrames()[0].frame), 13u);

    const std::vector<std::uint8_t> written = writer.takeBytes();
    ASSERT_EQ(written.size(), expected.size() + bigLength + 13);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), written.begin()));
    EXPECT_TRUE(writer.toBytes().empty());

    BinaryReaderImpl reader(written, registry);
    for (std::size_t i = 0; i < 4; ++i) ASSERT_TRUE(reader.readFrame());
    std::optional<Frame> bigFrame = reader.readFrame();
    ASSERT_TRUE(bigFrame);
    EXPECT_EQ(bigFrame->value, Value(big));
    ASSERT_TRUE(reader.readFrame());
    EXPECT_FALSE(reader.readFrame());
}

TEST(BinaryWriterImpl, AHandedOverBufferKeepsItsBytesWhileTheWriterStartsAfresh) {
    NoAdapters registry;
    BinaryWriterImpl writer(registry);
    const std::vector<WorkedFrame> worked = workedFrames();
    writer.writeFrame(worked[0].frame);
    const std::span<const std::uint8_t> first = writer.toBytes();
    const std::unique_ptr<std::uint8_t[]> buffer = writer.takeBuffer();
    EXPECT_EQ(first.data(), buffer.get());
    EXPECT_TRUE(writer.toBytes().empty());

    writer.writeFrame(worked[2].frame);
    EXPECT_EQ(bytesOf(writer.toBytes()), worked[2].bytes);
    EXPECT_EQ(bytesOf(first), worked[0].bytes);
}

struct Unregistered final : Record {};

TEST(BinaryWriterImpl, ValuesTheFormatCannotHoldAreRefusedAndLeaveNoBytesBehind) {
    TypeRegistryImpl registry;
    registerBuiltInAdapters(registry);
    registry.registerAdapter<testing_records::Wide>(std::make_shared<testing_records::WideAdapter>());
    const std::string unknownType = "Cannot write, unknown type: " + typeName(typeid(Unregistered)) +
                                    ". Did you forget to register an adapter?";
    struct Refused {
        const char* name;
        Value value;
        std::string message;  // empty: any message
    };
    const Refused kRefused[] = {
        {"text not UTF-8", "ok\xC3\x28", {}},
        {"one text of a text list", TextList{"fine", "\xFF"}, {}},
        {"a map key deep in a list", ValueList{1, ValueMap{{"\xED\xA0\x80", 1}}}, {}},
        {"big integer of 256 characters", std::make_shared<BigInt>(std::string(256, '1')), {}},
        {"object list box name of 256 bytes",
         std::make_shared<StowboxListImpl>(registry, std::string(256, 'b'), std::vector<Key>{1}),
         {}},
        {"record of 256 fields", std::make_shared<testing_records::Wide>(256), {}},
        {"record without adapter", ValueList{1, std::make_shared<Unregistered>()}, unknownType},
    };
    for (const Refused& refused : kRefused) {
        SCOPED_TRACE(refused.name);
        BinaryWriterImpl writer(registry);
        writer.writeFrame(Frame::valueFrame(1, "before"));
        const std::vector<std::uint8_t> before = bytesOf(writer.toBytes());
        try {
            writer.write(refused.value);
            ADD_FAILURE() << "written";
        } catch (const StowboxError& error) {
            if (!refused.message.empty()) {
                EXPECT_EQ(error.message(), refused.message);
            }
        }
        EXPECT_EQ(bytesOf(writer.toBytes()), before);
        EXPECT_THROW(writer.writeFrame(Frame::valueFrame("k", refused.value)), StowboxError);
        EXPECT_EQ(bytesOf(writer.toBytes()), before);

        writer.writeFrame(Frame::valueFrame(2, "after"));
        BinaryReaderImpl reader(writer.toBytes(), registry);
        EXPECT_EQ(reader.readFrame()->value, Value("before"));
        EXPECT_EQ(reader.readFrame()->value, Value("after"));
        EXPECT_EQ(reader.availableBytes(), 0u);
    }
}

// A text from UTF-16 units: all ASCII, the bytes `write` of the same text gives; anything else,
// no bytes, for the caller to convert.
TEST(BinaryWriterImpl, AnAsciiTextFromUtf16IsWrittenAsItsTextValueAndAnyOtherIsLeftToTheCaller) {
    NoAdapters registry;
    struct Case {
        const char* name;
        std::u16string units;
        bool ascii;
    };
    const Case kCases[] = {
        {"empty", u"", true},
        {"an id", u"9f0c2a1e-4b7d-4c3e-8f21-5a6b7c8d9e0f", true},
        {"longer than the first buffer", std::u16string(5000, u'x'), true},
        {"the last ASCII unit", u"a", true},
        {"a Latin letter", u"café", false},
        {"Devanagari", u"चाय", false},
        {"a lone surrogate", std::u16string{u'a', char16_t(0xD800)}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BinaryWriterImpl writer(registry);
        writer.writeByte(0x2a);
        const std::vector<std::uint8_t> before = bytesOf(writer.toBytes());
        EXPECT_EQ(writer.writeAsciiText(c.units), c.ascii);
        if (!c.ascii) {
            EXPECT_EQ(bytesOf(writer.toBytes()), before);
            continue;
        }
        BinaryWriterImpl expected(registry);
        expected.writeByte(0x2a);
        expected.write(Value(std::string(c.units.begin(), c.units.end())));
        EXPECT_EQ(bytesOf(writer.toBytes()), bytesOf(expected.toBytes()));
    }
}

}  // namespace
}  // namespace stowbox

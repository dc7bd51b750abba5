// Buffered reading and writing across the 64,000-byte buffer and threshold.
#include "stowbox/io/buffered_file_reader.h"
#include "stowbox/io/buffered_file_writer.h"

#include <gtest/gtest.h>

#include "stowbox/backend/file_system.h"
#include "stowbox/testing/temp_folder.h"

namespace stowbox {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The multiplied term repeats every 256 bytes; the slowly growing quotient shifts each repeat.
// Byte 0 is 0 and byte 256 is 1, so data copied from the wrong place shows up.
Bytes pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

class BufferedFileIoTest : public ::testing::Test {
protected:
    std::unique_ptr<File> fileHolding(const Bytes& bytes) {
        TempFolder::writeBytes(m_folder.file("data"), bytes);
        return m_fs.openForRead(m_folder.file("data"));
    }

    TempFolder m_folder;
    PosixFileSystem m_fs;
};

// Requests straddle the buffer's end, so the unread rest must move to the front intact.
TEST_F(BufferedFileIoTest, ReaderHandsOutTheFileInOrderAcrossRefills) {
    const Bytes data = pattern(200'000);
    auto file = fileHolding(data);
    BufferedFileReader reader(*file);
    Bytes seen;
    // After the first 4 bytes, 63,996 are left, too few for 63,999, so the rest moves and 4 more
    // are read. That leaves a single byte before the request for 3.
    const std::size_t steps[] = {4, 63'999, 3, 10'000, 50'000, 1};
    for (std::size_t i = 0; seen.size() < data.size(); ++i) {
        // Capping the last request at what the file still holds lets the loop demand every request
        // in full.
        const std::size_t want = std::min(steps[i % std::size(steps)], data.size() - seen.size());
        ASSERT_GE(reader.loadBytes(want), want);
        EXPECT_EQ(reader.offset(), seen.size());
        const auto view = reader.take(want);
        seen.insert(seen.end(), view.begin(), view.end());
    }
    EXPECT_EQ(seen, data);
    EXPECT_EQ(reader.loadBytes(1), 0u);
    // No step exceeds 64,000, so the buffer must not have grown.
    EXPECT_EQ(reader.bufferSize(), BufferedFileReader::kBufferSize);
}

TEST_F(BufferedFileIoTest, ReaderGrowsToExactlyARequestLargerThanItsBuffer) {
    const Bytes data = pattern(80'000);
    auto file = fileHolding(data);
    BufferedFileReader reader(*file);
    ASSERT_EQ(reader.loadBytes(10), BufferedFileReader::kBufferSize);
    reader.skip(5);
    // 63,995 unread bytes move into a new 70,000-byte buffer and 6,005 are read behind them. The
    // offset stays 5, since 70,005 bytes read less 70,000 valid gives 5.
    EXPECT_EQ(reader.loadBytes(70'000), 70'000u);
    EXPECT_EQ(reader.bufferSize(), 70'000u);
    EXPECT_EQ(reader.available()[0], data[5]);
    EXPECT_EQ(reader.offset(), 5u);
}

TEST_F(BufferedFileIoTest, ReaderReportsFewerBytesOnlyWhereTheFileEnds) {
    auto file = fileHolding(pattern(10));
    BufferedFileReader reader(*file);
    EXPECT_EQ(reader.loadBytes(4), 10u);
    reader.skip(8);
    // The 2 unread bytes move to the front, the read adds nothing, and the short count is the sign
    // of the file's end.
    EXPECT_EQ(reader.loadBytes(4), 2u);
    EXPECT_EQ(reader.offset(), 8u);
}

TEST_F(BufferedFileIoTest, WriterHoldsBytesUntilTheThresholdOrAFlush) {
    const std::string path = m_folder.file("out");
    auto file = m_fs.openForWrite(path);
    BufferedFileWriter writer(*file);
    const Bytes data = pattern(BufferedFileWriter::kFlushThreshold + 10);

    writer.write(std::span(data).first(BufferedFileWriter::kFlushThreshold - 1));
    EXPECT_EQ(file->size(), 0u);
    // This single byte brings the gathered total to exactly the threshold, which is enough to
    // write all of it.
    writer.write(std::span(data).subspan(BufferedFileWriter::kFlushThreshold - 1, 1));
    EXPECT_EQ(file->size(), BufferedFileWriter::kFlushThreshold);
    writer.write(std::span(data).subspan(BufferedFileWriter::kFlushThreshold));
    writer.flush();
    // Nothing is gathered any more, so a repeated flush must leave the file unchanged.
    writer.flush();
    EXPECT_EQ(TempFolder::readBytes(path), data);
}

TEST_F(BufferedFileIoTest, WriterWritesALargeRunAtOnceButNeverAheadOfGatheredBytes) {
    const std::string path = m_folder.file("out");
    auto file = m_fs.openForWrite(path);
    BufferedFileWriter writer(*file);
    // Just above the threshold, so the first write goes out directly, without a flush.
    const std::size_t large = BufferedFileWriter::kFlushThreshold + 5;
    const Bytes data = pattern(3 + 2 * large);

    writer.write(std::span(data).first(large));
    EXPECT_EQ(file->size(), large);
    writer.write(std::span(data).subspan(large, 3));
    // The 3 gathered bytes must reach the file first, so this run joins them: 64,008 bytes go out
    // together at offset 64,005. Writing it directly would put it in their place.
    writer.write(std::span(data).subspan(large + 3));
    writer.flush();
    EXPECT_EQ(TempFolder::readBytes(path), data);
}

}  // namespace
}  // namespace stowbox

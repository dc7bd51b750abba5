// Buffered reading across the 64,000-byte buffer.
#include "stowbox/io/buffered_file_reader.h"

#include <gtest/gtest.h>

#include "stowbox/backend/file_system.h"
#include "stowbox/testing/temp_folder.h"

namespace stowbox {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each test writes its bytes to a real file and reads them back through the POSIX file system.
class BufferedFileReaderTest : public ::testing::Test {
protected:
    std::unique_ptr<File> fileHolding(const Bytes& bytes) {
        TempFolder::writeBytes(m_folder.file("data"), bytes);
        return m_fs.openForRead(m_folder.file("data"));
    }

    TempFolder m_folder;
    PosixFileSystem m_fs;
};

// Requests straddle the buffer's end, so the unread rest must move to the front intact.
TEST_F(BufferedFileReaderTest, ReaderHandsOutTheFileInOrderAcrossRefills) {
    const Bytes data = TempFolder::patternBytes(200'000);
    auto file = fileHolding(data);
    BufferedFileReader reader(*file);
    Bytes seen;
    // The steps are smaller than the buffer but do not divide it evenly, so refills happen with
    // differing amounts still unread.
    const std::size_t steps[] = {4, 63'999, 3, 10'000, 50'000, 1};
    for (std::size_t i = 0; seen.size() < data.size(); ++i) {
        const std::size_t want = std::min(steps[i % std::size(steps)], data.size() - seen.size());
        ASSERT_GE(reader.loadBytes(want), want);
        // Loading may move bytes inside the buffer and read ahead in the file, yet the reported
        // offset must stay at the next unread byte.
        EXPECT_EQ(reader.offset(), seen.size());
        const auto view = reader.take(want);
        // The view is copied out at once, because the next load may overwrite the buffer beneath
        // it.
        seen.insert(seen.end(), view.begin(), view.end());
    }
    EXPECT_EQ(seen, data);
    EXPECT_EQ(reader.loadBytes(1), 0u);
    EXPECT_EQ(reader.bufferSize(), BufferedFileReader::kBufferSize);
}

TEST_F(BufferedFileReaderTest, ReaderGrowsToExactlyARequestLargerThanItsBuffer) {
    const Bytes data = TempFolder::patternBytes(80'000);
    auto file = fileHolding(data);
    BufferedFileReader reader(*file);
    // Asking for 10 bytes fills the entire buffer, since the file has more than enough.
    ASSERT_EQ(reader.loadBytes(10), BufferedFileReader::kBufferSize);
    reader.skip(5);
    EXPECT_EQ(reader.loadBytes(70'000), 70'000u);
    EXPECT_EQ(reader.bufferSize(), 70'000u);
    // Growing drops the 5 skipped bytes, so the first unread byte becomes the front of the new
    // buffer.
    EXPECT_EQ(reader.available()[0], data[5]);
    EXPECT_EQ(reader.offset(), 5u);
}

TEST_F(BufferedFileReaderTest, ReaderReportsFewerBytesOnlyWhereTheFileEnds) {
    auto file = fileHolding(TempFolder::patternBytes(10));
    BufferedFileReader reader(*file);
    // More than requested: all 10 bytes fit in the buffer at once.
    EXPECT_EQ(reader.loadBytes(4), 10u);
    reader.skip(8);
    EXPECT_EQ(reader.loadBytes(4), 2u);
    EXPECT_EQ(reader.offset(), 8u);
}

}  // namespace
}  // namespace stowbox

// Gathers small writes into few large ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace stowbox {

class File;

class BufferedFileWriter {
public:
    static constexpr std::size_t kFlushThreshold = 64000;

    // Writes from the file's first byte on. The file must outlive the writer.
    explicit BufferedFileWriter(File& file);

    // Copies the bytes; writes everything gathered once it reaches the threshold. Bytes that
    // reach it on their own while nothing is gathered are written at once, uncopied.
    void write(std::span<const std::uint8_t> bytes);
    // Writes whatever is gathered, in one write.
    void flush();

private:
    File& m_file;
    std::vector<std::uint8_t> m_pending;  // copies of the bytes since the last flush
    std::uint64_t m_fileOffset = 0;       // where the next flush writes
};

}  // namespace stowbox

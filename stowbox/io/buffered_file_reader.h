// Reads a file front to back through one buffer that grows only for a request larger than itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace stowbox {

class File;

class BufferedFileReader {
public:
    static constexpr std::size_t kBufferSize = 64000;

    // Reads from the file's byte `from` on. The file must outlive the reader.
    explicit BufferedFileReader(File& file, std::uint64_t from = 0);

    // Makes at least n bytes available from the read position when the file holds them, and
    // returns how many are available: below n only where the file ends. Views taken before
    // are invalid afterwards when it had to read.
    std::size_t loadBytes(std::size_t n);

    // The available bytes; valid until the next loadBytes.
    std::span<const std::uint8_t> available() const;
    std::size_t remaining() const { return m_valid - m_position; }

    // Steps over n available bytes.
    void skip(std::size_t n);
    // The next n available bytes, stepped over; valid until the next loadBytes.
    std::span<const std::uint8_t> take(std::size_t n);

    // The file offset of the next unread byte.
    std::uint64_t offset() const { return m_fileBytesRead - m_valid + m_position; }
    std::size_t bufferSize() const { return m_buffer.size(); }

private:
    File& m_file;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_valid = 0;            // bytes of the buffer that hold file data
    std::size_t m_position = 0;         // read position inside the buffer
    std::uint64_t m_fileBytesRead = 0;  // bytes read from the file so far
};

}  // namespace stowbox

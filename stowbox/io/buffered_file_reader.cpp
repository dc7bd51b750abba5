// Buffered front-to-back reading of a file, for the key load and the compaction copy.
#include "stowbox/io/buffered_file_reader.h"

#include <algorithm>
#include <cassert>

#include "stowbox/backend/file_system.h"

namespace stowbox {

// Starting the count at the given offset makes offset() report positions in the file, not
// distances from the start of reading.
BufferedFileReader::BufferedFileReader(File& file, std::uint64_t from)
    : m_file(file), m_buffer(kBufferSize), m_fileBytesRead(from) {}

std::size_t BufferedFileReader::loadBytes(std::size_t n) {
    const std::size_t left = remaining();
    if (left >= n) return left;
    if (m_buffer.size() < n) {
        std::vector<std::uint8_t> grown(n);
        std::copy_n(m_buffer.begin() + static_cast<std::ptrdiff_t>(m_position), left, grown.begin());
        m_buffer = std::move(grown);
    } else {
        // Source and destination may overlap; copying forwards is right because the destination
        // never lies after the source.
        std::copy_n(m_buffer.begin() + static_cast<std::ptrdiff_t>(m_position), left, m_buffer.begin());
    }
    m_position = 0;
    // Asks for enough to fill the whole buffer, not just n, so many small requests share one read.
    const std::size_t read = m_file.readAt(m_fileBytesRead, std::span(m_buffer).subspan(left));
    m_valid = left + read;
    m_fileBytesRead += read;
    return m_valid;
}

std::span<const std::uint8_t> BufferedFileReader::available() const {
    return std::span<const std::uint8_t>(m_buffer).subspan(m_position, remaining());
}

void BufferedFileReader::skip(std::size_t n) {
    // Checked only in builds with assertions; going past the valid bytes would make remaining()
    // wrap around.
    assert(n <= remaining());
    m_position += n;
}

std::span<const std::uint8_t> BufferedFileReader::take(std::size_t n) {
    const auto view = available().first(n);
    m_position += n;
    return view;
}

}  // namespace stowbox

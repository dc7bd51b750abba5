// Gathered writes for the compaction copy.
#include "stowbox/io/buffered_file_writer.h"

#include "stowbox/backend/file_system.h"

namespace stowbox {

BufferedFileWriter::BufferedFileWriter(File& file) : m_file(file) {}

void BufferedFileWriter::write(std::span<const std::uint8_t> bytes) {
    if (m_pending.empty() && bytes.size() >= kFlushThreshold) {
        // Large enough to go out at once: copying it first would only cost.
        m_file.writeAt(m_fileOffset, bytes);
        m_fileOffset += bytes.size();
        return;
    }
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    if (m_pending.size() >= kFlushThreshold) flush();
}

void BufferedFileWriter::flush() {
    if (m_pending.empty()) return;
    m_file.writeAt(m_fileOffset, m_pending);
    m_fileOffset += m_pending.size();
    m_pending.clear();
}

}  // namespace stowbox

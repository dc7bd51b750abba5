#include "stowbox/box/lazy_box_snapshot.h"

#include <exception>

#include "stowbox/binary/binary_reader_impl.h"

namespace stowbox {

LazyBoxSnapshot::LazyBoxSnapshot(std::vector<Frame> frames, DetachedLog log)
    : m_frames(std::move(frames)), m_log(std::move(log)) {}

std::optional<Value> LazyBoxSnapshot::read(std::size_t i) {
    const Frame& frame = m_frames.at(i);
    m_bytes.resize(*frame.length);
    try {
        m_bytes.resize(m_log.file->readAt(std::uint64_t(frame.offset), m_bytes));
        BinaryReaderImpl reader(m_bytes, *m_log.registry);
        std::optional<Frame> read = reader.readFrame(m_log.cipher.get(), false, frame.offset);
        if (!read || read->deleted || !(read->key == frame.key)) return std::nullopt;
        return std::move(read->value);
    } catch (const std::exception&) {
        // A frame that does not read back is the box's to report when it is read there.
        return std::nullopt;
    }
}

}  // namespace stowbox

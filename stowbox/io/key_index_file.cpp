// Reading, checking and writing the key index kept beside a lazy box's log.
#include "stowbox/io/key_index_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "stowbox/backend/file_system.h"
#include "stowbox/box/lazy_key_table.h"
#include "stowbox/box/key_comparator.h"
#include "stowbox/box/text_key_order.h"
#include "stowbox/crypto/crc32.h"
#include "stowbox/io/byte_cursor.h"

namespace stowbox {

namespace {

constexpr std::uint32_t kMagic = 0x494B4253;  // "SBKI"
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 4 + 4 + 8 + 4 + 4 + 8 + 8;
constexpr std::size_t kSmallestEntry = 8 + 4 + 1 + 1;  // a text key of no bytes
constexpr std::size_t kWriteChunk = 1 << 20;

// CRC of the log's bytes just before `end`: a log cut back, compacted or rewritten under the index
// has other bytes there, even when it has grown back past `end`.
std::optional<std::uint32_t> logCheck(File& log, std::uint64_t end) {
    const std::uint64_t from = end - std::min(end, KeyIndexFile::kCheckedLogBytes);
    std::vector<std::uint8_t> bytes(end - from);
    if (log.readAt(from, bytes) != bytes.size()) return std::nullopt;
    return Crc32::compute(bytes);
}

// Collects the index's bytes and hands them to the file a chunk at a time, with their running CRC.
class ChunkedWriter {
public:
    explicit ChunkedWriter(File& file) : m_file(file) { m_chunk.reserve(kWriteChunk + 300); }
    template <class T>
    void put(T value) {
        for (std::size_t i = 0; i < sizeof(T); ++i) m_chunk.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void putText(std::string_view text) { m_chunk.insert(m_chunk.end(), text.begin(), text.end()); }
    void flushIfFull() {
        if (m_chunk.size() >= kWriteChunk) flush();
    }
    // Ends the file with the CRC of all that came before.
    void finish() {
        const std::uint32_t crc = Crc32::compute(m_chunk, 0, std::nullopt, m_crc);
        put(crc);
        m_crc = crc;
        flushRaw();
    }

private:
    void flush() {
        m_crc = Crc32::compute(m_chunk, 0, std::nullopt, m_crc);
        flushRaw();
    }
    void flushRaw() {
        m_file.writeAt(m_written, m_chunk);
        m_written += m_chunk.size();
        m_chunk.clear();
    }

    File& m_file;
    std::vector<std::uint8_t> m_chunk;
    std::uint64_t m_written = 0;
    std::uint32_t m_crc = 0;
};

std::optional<IndexedKeys> parse(std::span<const std::uint8_t> bytes, File& log, std::uint32_t seed) {
    if (bytes.size() < kHeaderBytes + 4) return std::nullopt;
    const std::span<const std::uint8_t> body = bytes.first(bytes.size() - 4);
    if (Crc32::compute(body) != ByteCursor(bytes.last(4)).take<std::uint32_t>()) return std::nullopt;

    ByteCursor cursor(body);
    if (cursor.take<std::uint32_t>() != kMagic || cursor.take<std::uint32_t>() != kVersion) return std::nullopt;
    IndexedKeys indexed;
    indexed.end = cursor.take<std::uint64_t>();
    if (cursor.take<std::uint32_t>() != seed) return std::nullopt;
    const std::uint32_t check = cursor.take<std::uint32_t>();
    indexed.superseded = cursor.take<std::uint64_t>();
    const std::uint64_t count = cursor.take<std::uint64_t>();
    // Checked against the bytes there are before anything is sized by it.
    if (count > cursor.left() / kSmallestEntry) return std::nullopt;
    if (indexed.end > log.size() || logCheck(log, indexed.end) != check) return std::nullopt;

    for (std::uint64_t i = 0; i < count; ++i) {
        if (!cursor.has(8 + 4 + 1)) return std::nullopt;
        const std::uint64_t offset = cursor.take<std::uint64_t>();
        const std::uint32_t length = cursor.take<std::uint32_t>();
        if (length < 8 || offset > indexed.end || length > indexed.end - offset) return std::nullopt;
        if (cursor.take<std::uint8_t>() == 0) {
            if (!cursor.has(4)) return std::nullopt;
            indexed.keys.addInt(cursor.take<std::uint32_t>(), static_cast<std::int64_t>(offset), length, false);
        } else {
            if (!cursor.has(1)) return std::nullopt;
            const std::size_t bytesOfKey = cursor.take<std::uint8_t>();
            if (!cursor.has(bytesOfKey)) return std::nullopt;
            indexed.keys.addText(cursor.text(bytesOfKey), static_cast<std::int64_t>(offset), length, false);
        }
    }
    if (cursor.left() != 0) return std::nullopt;
    return indexed;
}

}  // namespace

std::optional<IndexedKeys> KeyIndexFile::read(FileSystem& fs, const KeyIndexPaths& paths, File& log,
                                              std::uint32_t seed) {
    if (!fs.exists(paths.index)) return std::nullopt;
    try {
        const std::unique_ptr<File> file = fs.openForRead(paths.index);
        std::vector<std::uint8_t> bytes(file->size());
        bytes.resize(file->readAt(0, bytes));
        file->close();
        return parse(bytes, log, seed);
    } catch (const std::exception&) {
        // An index that cannot be read is only a cache missed: the log itself is read instead.
        return std::nullopt;
    }
}

void KeyIndexFile::write(FileSystem& fs, const KeyIndexPaths& paths, File& log, std::uint64_t logLength,
                         std::uint32_t seed, const LazyKeyTable& table) {
    const std::optional<std::uint32_t> check = logCheck(log, logLength);
    if (!check) return;  // the log is shorter than the frames say: no index describes it
    {
        const std::unique_ptr<File> file = fs.openForWrite(paths.temporary, FileSystem::WriteMode::Empty);
        ChunkedWriter out(*file);
        out.put(kMagic);
        out.put(kVersion);
        out.put(logLength);
        out.put(seed);
        out.put(*check);
        out.put(static_cast<std::uint64_t>(table.superseded()));
        out.put(static_cast<std::uint64_t>(table.size()));
        table.visit([&out](const KeyView& key, const KeyPlace& place) {
            out.put(static_cast<std::uint64_t>(place.offset));
            out.put(place.length);
            if (!key.text) {
                out.put(std::uint8_t{0});
                out.put(key.intKey);
            } else {
                out.put(std::uint8_t{1});
                out.put(static_cast<std::uint8_t>(key.textKey.size()));
                out.putText(key.textKey);
            }
            out.flushIfFull();
            return true;
        });
        out.finish();
        file->sync();
        file->close();
    }
    fs.rename(paths.temporary, paths.index);
    fs.syncDirectory(paths.folder);
}

void KeyIndexFile::remove(FileSystem& fs, const KeyIndexPaths& paths) {
    if (fs.exists(paths.index)) fs.remove(paths.index);
}

}  // namespace stowbox

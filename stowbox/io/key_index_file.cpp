// Reading, checking and writing the key index kept beside a lazy box's log.
#include "stowbox/io/key_index_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "stowbox/backend/file_system.h"
#include "stowbox/binary/utf8.h"
#include "stowbox/box/key_comparator.h"
#include "stowbox/crypto/crc32.h"
#include "stowbox/io/byte_cursor.h"
#include "stowbox/stowbox_error.h"

namespace stowbox {

namespace {

static_assert(std::endian::native == std::endian::little, "an index file's entries are mapped as they lie");

constexpr std::uint32_t kMagic = 0x494B4253;  // "SBKI"
constexpr std::uint32_t kVersion = 2;
constexpr std::uint32_t kWholeReadVersion = 1;
constexpr std::size_t kHeaderBytes = 80;
constexpr std::size_t kHeaderCheckedBytes = 72;
constexpr std::size_t kWholeReadHeaderBytes = 4 + 4 + 8 + 4 + 4 + 8 + 8;
constexpr std::size_t kSmallestWholeReadEntry = 8 + 4 + 1 + 1;  // a text key of no bytes
constexpr std::size_t kWriteChunk = 1 << 20;
constexpr std::uint32_t kSmallestFrame = 8;  // its length, a key's type byte and its CRC at least
constexpr std::size_t kCheckedEntries = kWriteChunk / sizeof(KeyEntry);

// Whether a key's place can hold a frame of the covered log.
bool placeFits(std::uint64_t offset, std::uint32_t length, std::uint64_t end) {
    return length >= kSmallestFrame && offset <= end && length <= end - offset;
}

// CRC of the log's bytes just before `end`: a log cut back, compacted or rewritten under the index
// has other bytes there, even when it has grown back past `end`.
std::optional<std::uint32_t> logCheck(File& log, std::uint64_t end) {
    const std::uint64_t from = end - std::min(end, KeyIndexFile::kCheckedLogBytes);
    std::vector<std::uint8_t> bytes(end - from);
    if (log.readAt(from, bytes) != bytes.size()) return std::nullopt;
    return Crc32::compute(bytes);
}

// Hands the bytes of one stretch of the index to the file a chunk at a time, with their running CRC.
class ChunkedWriter {
public:
    ChunkedWriter(File& file, std::uint64_t at) : m_file(file), m_at(at) {
        m_chunk.reserve(kWriteChunk + 300);
    }
    void put(std::span<const std::uint8_t> bytes) {
        m_chunk.insert(m_chunk.end(), bytes.begin(), bytes.end());
        if (m_chunk.size() >= kWriteChunk) flush();
    }
    // Writes what is left; the CRC of every byte put.
    std::uint32_t finish() {
        flush();
        return m_crc;
    }

private:
    void flush() {
        m_crc = Crc32::compute(m_chunk, 0, std::nullopt, m_crc);
        m_file.writeAt(m_at, m_chunk);
        m_at += m_chunk.size();
        m_chunk.clear();
    }

    File& m_file;
    std::uint64_t m_at;
    std::vector<std::uint8_t> m_chunk;
    std::uint32_t m_crc = 0;
};

class HeaderBytes {
public:
    template <class T>
    void put(T value) {
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes;
};

// Reads the entries and their texts through once, for their CRCs and to check that they say what
// an index this box wrote says: CRCs bind the index to itself, not to the log, so one made by
// anything else passes them. Each key comes strictly after the one before (no key twice, none out of
// order for a look-up to miss), each text right after the last, each place inside the covered log
// and long enough for a frame, and every block's fence is its first entry. Whether a place holds
// its key's frame is checked as it is read (see LazyBoxImpl). The key print is taken as the header
// gives it: hashing every key again would cost an open most of its time, and what a print can
// vouch for, that no live key of the log is missing, only a walk of the log can.
bool entriesHold(File& index, const KeyBlocksLayout& layout, std::uint64_t end, std::uint32_t entriesCrc,
                 std::uint32_t textsCrc) {
    std::vector<KeyEntry> entries(std::min(layout.count, kCheckedEntries));
    std::vector<char> texts;
    std::string lastOfChunk;  // the text key before this chunk, while the texts buffer is refilled
    std::string_view previous;
    bool previousText = false;
    std::uint32_t previousInt = 0;
    std::uint64_t textAt = 0;
    std::uint32_t entriesRunning = 0;
    std::uint32_t textsRunning = 0;
    for (std::size_t first = 0; first < layout.count; first += entries.size()) {
        const std::size_t count = std::min(entries.size(), layout.count - first);
        const std::span<std::uint8_t> entryBytes(reinterpret_cast<std::uint8_t*>(entries.data()),
                                                 count * sizeof(KeyEntry));
        if (index.readAt(layout.entriesAt + first * sizeof(KeyEntry), entryBytes) != entryBytes.size()) return false;
        entriesRunning = Crc32::compute(entryBytes, 0, std::nullopt, entriesRunning);
        std::uint64_t textLength = 0;
        for (std::size_t i = 0; i < count; ++i) textLength += entries[i].text() ? entries[i].textLength : 0;
        if (textLength > layout.textBytes - textAt) return false;
        if (previousText) previous = lastOfChunk.assign(previous);
        texts.resize(textLength);
        const std::span<std::uint8_t> textBytes(reinterpret_cast<std::uint8_t*>(texts.data()), texts.size());
        if (index.readAt(layout.textsAt + textAt, textBytes) != textBytes.size()) return false;
        textsRunning = Crc32::compute(textBytes, 0, std::nullopt, textsRunning);
        std::size_t inTexts = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const KeyEntry& entry = entries[i];
            if ((entry.flags & ~KeyEntry::kText) != 0 || !placeFits(entry.offset(), entry.length, end)) return false;
            const std::size_t at = first + i;
            std::string_view text;
            if (entry.text()) {
                if (entry.keyOrTextAt != textAt + inTexts) return false;
                text = std::string_view(texts.data() + inTexts, entry.textLength);
                inTexts += entry.textLength;
                if (!isValidUtf8(text) || (previousText && compareTextKeys(previous, text) >= 0)) return false;
                previous = text;
                previousText = true;
            } else {
                if (entry.textLength != 0 || (at > 0 && (previousText || previousInt >= entry.keyOrTextAt)))
                    return false;
                previousInt = entry.keyOrTextAt;
            }
            if (at % layout.blockEntries == 0) {
                const KeyEntry& fence = layout.fences.entries[at / layout.blockEntries];
                if (fence.flags != entry.flags || !(fence.place() == entry.place())) return false;
                if (entry.text() ? layout.fences.textOf(fence) != text : fence.keyOrTextAt != entry.keyOrTextAt)
                    return false;
            }
        }
        textAt += textLength;
    }
    return textAt == layout.textBytes && entriesRunning == entriesCrc && textsRunning == textsCrc;
}

std::optional<IndexedKeys> readBlocks(std::unique_ptr<File> index, File& log, std::uint32_t seed) {
    const std::uint64_t size = index->size();
    std::vector<std::uint8_t> header(kHeaderBytes);
    if (size < kHeaderBytes || index->readAt(0, header) != header.size()) return std::nullopt;
    ByteCursor cursor(header);
    const std::span<const std::uint8_t> checked(header.data(), kHeaderCheckedBytes);
    if (Crc32::compute(checked) !=
        ByteCursor(std::span(header).subspan(kHeaderCheckedBytes, 4)).take<std::uint32_t>())
        return std::nullopt;
    if (cursor.take<std::uint32_t>() != kMagic || cursor.take<std::uint32_t>() != kVersion)
        return std::nullopt;
    IndexedKeys indexed;
    indexed.end = cursor.take<std::uint64_t>();
    IndexedBase base;
    base.superseded = cursor.take<std::uint64_t>();
    KeyBlocksLayout layout;
    const std::uint64_t count = cursor.take<std::uint64_t>();
    layout.textBytes = cursor.take<std::uint64_t>();
    base.print = {.count = static_cast<std::int64_t>(count), .hashes = cursor.take<std::uint64_t>()};
    if (cursor.take<std::uint32_t>() != seed) return std::nullopt;
    const std::uint32_t check = cursor.take<std::uint32_t>();
    const std::uint32_t entriesCrc = cursor.take<std::uint32_t>();
    const std::uint32_t textsCrc = cursor.take<std::uint32_t>();
    layout.blockEntries = cursor.take<std::uint32_t>();
    const std::uint32_t fencesCrc = cursor.take<std::uint32_t>();
    // Checked against the bytes there are before anything is sized by them.
    if (layout.blockEntries == 0 || count > (size - kHeaderBytes) / sizeof(KeyEntry)) return std::nullopt;
    layout.count = static_cast<std::size_t>(count);
    layout.entriesAt = kHeaderBytes;
    layout.textsAt = kHeaderBytes + count * sizeof(KeyEntry);
    const std::uint64_t blocks = (count + layout.blockEntries - 1) / layout.blockEntries;
    if (layout.textBytes > size - layout.textsAt ||
        blocks * sizeof(KeyEntry) > size - layout.textsAt - layout.textBytes)
        return std::nullopt;
    const std::uint64_t fencesAt = layout.textsAt + layout.textBytes;
    if (indexed.end > log.size() || logCheck(log, indexed.end) != check) return std::nullopt;

    std::vector<std::uint8_t> fences(size - fencesAt);
    if (index->readAt(fencesAt, fences) != fences.size() || Crc32::compute(fences) != fencesCrc)
        return std::nullopt;
    const std::size_t fenceBytes = blocks * sizeof(KeyEntry);
    layout.fences.entries.resize(blocks);
    std::memcpy(layout.fences.entries.data(), fences.data(), fenceBytes);
    layout.fences.texts.assign(fences.begin() + fenceBytes, fences.end());
    for (const KeyEntry& fence : layout.fences.entries)
        if (fence.text() && fence.keyOrTextAt + std::uint64_t(fence.textLength) > layout.fences.texts.size())
            return std::nullopt;
    if (!entriesHold(*index, layout, indexed.end, entriesCrc, textsCrc)) return std::nullopt;
    base.keys = BaseKeys(std::move(index), std::move(layout));
    indexed.base = std::move(base);
    return indexed;
}

std::optional<IndexedKeys> parseWhole(std::span<const std::uint8_t> bytes, File& log, std::uint32_t seed) {
    if (bytes.size() < kWholeReadHeaderBytes + 4) return std::nullopt;
    const std::span<const std::uint8_t> body = bytes.first(bytes.size() - 4);
    if (Crc32::compute(body) != ByteCursor(bytes.last(4)).take<std::uint32_t>()) return std::nullopt;

    ByteCursor cursor(body);
    if (cursor.take<std::uint32_t>() != kMagic || cursor.take<std::uint32_t>() != kWholeReadVersion)
        return std::nullopt;
    IndexedKeys indexed;
    indexed.end = cursor.take<std::uint64_t>();
    if (cursor.take<std::uint32_t>() != seed) return std::nullopt;
    const std::uint32_t check = cursor.take<std::uint32_t>();
    indexed.superseded = cursor.take<std::uint64_t>();
    const std::uint64_t count = cursor.take<std::uint64_t>();
    // Checked against the bytes there are before anything is sized by it.
    if (count > cursor.left() / kSmallestWholeReadEntry) return std::nullopt;
    if (indexed.end > log.size() || logCheck(log, indexed.end) != check) return std::nullopt;

    for (std::uint64_t i = 0; i < count; ++i) {
        if (!cursor.has(8 + 4 + 1)) return std::nullopt;
        const std::uint64_t offset = cursor.take<std::uint64_t>();
        const std::uint32_t length = cursor.take<std::uint32_t>();
        if (!placeFits(offset, length, indexed.end)) return std::nullopt;
        if (cursor.take<std::uint8_t>() == 0) {
            if (!cursor.has(4)) return std::nullopt;
            indexed.keys.addInt(cursor.take<std::uint32_t>(), static_cast<std::int64_t>(offset), length, false);
        } else {
            if (!cursor.has(1)) return std::nullopt;
            const std::size_t bytesOfKey = cursor.take<std::uint8_t>();
            if (!cursor.has(bytesOfKey)) return std::nullopt;
            const std::string_view text = cursor.text(bytesOfKey);
            if (!isValidUtf8(text)) return std::nullopt;
            indexed.keys.addText(text, static_cast<std::int64_t>(offset), length, false);
        }
        // The table takes these as live keys in strictly ascending order, as an index says them.
        const auto& added = indexed.keys.entries;
        const auto textOf = [&indexed](const KeyLoad::Entry& e) { return indexed.keys.textOf(e); };
        if (i > 0 && compareLoadEntries(added[added.size() - 2], added[added.size() - 1], textOf) >= 0)
            return std::nullopt;
    }
    if (cursor.left() != 0) return std::nullopt;
    return indexed;
}

}  // namespace

std::optional<IndexedKeys> KeyIndexFile::read(FileSystem& fs, const KeyIndexPaths& paths, File& log,
                                              std::uint32_t seed) {
    if (!fs.exists(paths.index)) return std::nullopt;
    try {
        std::unique_ptr<File> file = fs.openForRead(paths.index);
        std::vector<std::uint8_t> version(8);
        if (file->readAt(0, version) != version.size()) return std::nullopt;
        ByteCursor cursor(version);
        cursor.take<std::uint32_t>();
        if (cursor.take<std::uint32_t>() == kVersion) return readBlocks(std::move(file), log, seed);
        std::vector<std::uint8_t> bytes(file->size());
        bytes.resize(file->readAt(0, bytes));
        file->close();
        return parseWhole(bytes, log, seed);
    } catch (const std::exception&) {
        // An index that cannot be read is only a cache missed: the log itself is read instead.
        return std::nullopt;
    }
}

void KeyIndexFile::write(FileSystem& fs, const KeyIndexPaths& paths, File& log, std::uint64_t logLength,
                         std::uint32_t seed, const LazyKeyTable& table, std::size_t blockEntries) {
    if (!writeTemporary(fs, paths, log, logLength, seed, table, blockEntries)) return;
    takeTemporary(fs, paths);
    fs.syncDirectory(paths.folder);
}

bool KeyIndexFile::writeTemporary(FileSystem& fs, const KeyIndexPaths& paths, File& log, std::uint64_t logLength,
                                  std::uint32_t seed, const LazyKeyTable& table, std::size_t blockEntries) {
    const std::optional<std::uint32_t> check = logCheck(log, logLength);
    if (!check) return false;  // the log is shorter than the frames say: no index describes it
    {
        const std::unique_ptr<File> file = fs.openForWrite(paths.temporary, FileSystem::WriteMode::Empty);
        const std::uint64_t count = table.size();
        ChunkedWriter entries(*file, kHeaderBytes);
        ChunkedWriter texts(*file, kHeaderBytes + count * sizeof(KeyEntry));
        std::uint64_t textBytes = 0;
        std::uint64_t written = 0;
        KeyEntries fences;
        table.visit([&](const KeyView& key, const KeyPlace& place) {
            if (key.text && textBytes + key.textKey.size() > UINT32_MAX)
                throw StowboxError("A box holds more key text than its key index places");
            const auto textLength = static_cast<std::uint8_t>(key.textKey.size());
            const KeyEntry entry = KeyEntry::of(key.text ? static_cast<std::uint32_t>(textBytes) : key.intKey,
                                                place, textLength, key.text);
            entries.put({reinterpret_cast<const std::uint8_t*>(&entry), sizeof entry});
            texts.put({reinterpret_cast<const std::uint8_t*>(key.textKey.data()), key.textKey.size()});
            textBytes += key.textKey.size();
            if (written++ % blockEntries == 0) {
                const auto fenceTextAt = static_cast<std::uint32_t>(fences.texts.size());
                fences.entries.push_back(
                    KeyEntry::of(key.text ? fenceTextAt : key.intKey, place, textLength, key.text));
                fences.texts.insert(fences.texts.end(), key.textKey.begin(), key.textKey.end());
            }
            return true;
        });
        ChunkedWriter fenceOut(*file, kHeaderBytes + count * sizeof(KeyEntry) + textBytes);
        fenceOut.put({reinterpret_cast<const std::uint8_t*>(fences.entries.data()),
                      fences.entries.size() * sizeof(KeyEntry)});
        fenceOut.put({reinterpret_cast<const std::uint8_t*>(fences.texts.data()), fences.texts.size()});
        HeaderBytes header;
        header.put(kMagic);
        header.put(kVersion);
        header.put(logLength);
        header.put(static_cast<std::uint64_t>(table.superseded()));
        header.put(count);
        header.put(textBytes);
        header.put(table.print().hashes);
        header.put(seed);
        header.put(*check);
        header.put(entries.finish());
        header.put(texts.finish());
        header.put(static_cast<std::uint32_t>(blockEntries));
        header.put(fenceOut.finish());
        header.put(Crc32::compute(header.bytes));
        header.bytes.resize(kHeaderBytes);
        file->writeAt(0, header.bytes);
        file->sync();
        file->close();
    }
    return true;
}

void KeyIndexFile::takeTemporary(FileSystem& fs, const KeyIndexPaths& paths) {
    fs.rename(paths.temporary, paths.index);
}

void KeyIndexFile::remove(FileSystem& fs, const KeyIndexPaths& paths) {
    if (fs.exists(paths.index)) fs.remove(paths.index);
}

}  // namespace stowbox

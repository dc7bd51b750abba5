// Loading a box file from disk, whole for a normal box and key by key for a lazy one.
#include "stowbox/io/frame_io_helper.h"

#include <optional>

#include "stowbox/backend/file_system.h"
#include "stowbox/box/keystore.h"
#include "stowbox/box/lazy_key_table.h"
#include "stowbox/io/buffered_file_reader.h"
#include "stowbox/registry/type_registry.h"

namespace stowbox {

namespace {

// The key reader never decodes a value, so it needs no adapters.
class NoAdapters final : public TypeRegistry {
public:
    const ResolvedAdapter* findAdapterForValue(const Record&) const override { return nullptr; }
    const ResolvedAdapter* findAdapterForTypeId(int) const override { return nullptr; }
};

}  // namespace

class FrameIoHelper::KeyReader {
public:
    KeyReader(File& file, std::uint64_t fileSize, std::uint64_t from)
        : m_buffered(file, from), m_fileSize(fileSize) {}

    // Fills the table from the index, then the frames read after it.
    LoadResult readKeys(LazyKeyTable& table, StowboxCipher* cipher, IndexedKeys indexed) {
        load(4);
        // An index read whole takes the frames after it behind its own keys.
        KeyLoad& keys = indexed.keys;
        const std::size_t fromIndex = keys.entries.size();
        LoadResult result;
        for (;;) {
            const std::uint64_t frameOffset = m_buffered.offset();
            if (m_reader->availableBytes() < 4) {
                const std::size_t available = load(4);
                if (available == 0) break;
                if (available < 4) {
                    result = {static_cast<std::int64_t>(frameOffset), FrameEnd::ShortHeader};
                    break;
                }
            }
            const std::uint32_t length = m_reader->peekUint32();
            if (m_reader->availableBytes() < length) {
                // A damaged length must not turn into an allocation: the file has to hold the
                // frame before the buffer grows for it.
                if (length > m_fileSize - frameOffset || load(length) < length) {
                    result = {static_cast<std::int64_t>(frameOffset), FrameEnd::Truncated};
                    break;
                }
            }
            FrameEnd end{};
            const std::optional<FrameKey> key = m_reader->readFrameKey(cipher, &end);
            if (!key) {
                result = {static_cast<std::int64_t>(frameOffset), end};
                break;
            }
            const auto offset = static_cast<std::int64_t>(frameOffset);
            if (key->text)
                keys.addText(key->textKey, offset, key->length, key->deleted);
            else
                keys.addInt(key->intKey, offset, key->length, key->deleted);
            // readFrameKey stepped over the frame in the view; the buffered reader follows.
            m_buffered.skip(length);
        }
        if (indexed.base)
            table.load(std::move(*indexed.base), keys);
        else
            table.load(std::move(keys), fromIndex, indexed.superseded);
        return result;
    }

private:
    // Refills the buffer and views its available bytes anew, since a refill moves them.
    std::size_t load(std::size_t n) {
        const std::size_t available = m_buffered.loadBytes(n);
        m_reader.emplace(m_buffered.available(), m_noAdapters);
        return available;
    }

    BufferedFileReader m_buffered;
    std::uint64_t m_fileSize;
    NoAdapters m_noAdapters;
    std::optional<BinaryReaderImpl> m_reader;  // over the buffer's available bytes
};

LoadResult FrameIoHelper::framesFromFile(const std::string& path, Keystore& keystore,
                                         const TypeRegistry& registry, StowboxCipher* cipher) {
    const std::unique_ptr<MappedFile> file = m_fs.mapForRead(path);
    return framesFromBytes(file->bytes(), keystore, registry, cipher);
}

LoadResult FrameIoHelper::keysFromFile(const std::string& path, LazyKeyTable& table, StowboxCipher* cipher,
                                       std::optional<IndexedKeys> indexed) {
    auto file = m_fs.openForRead(path);
    const std::uint64_t from = indexed ? indexed->end : 0;
    KeyReader reader(*file, file->size(), from);
    const LoadResult result = reader.readKeys(table, cipher, indexed ? std::move(*indexed) : IndexedKeys{});
    file->close();
    return result;
}

}  // namespace stowbox

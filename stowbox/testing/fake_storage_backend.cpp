// The fake box file: frame lengths from the key and value texts, offsets as a real log has them.
#include "stowbox/testing/fake_storage_backend.h"

#include <algorithm>
#include <cassert>

#include "stowbox/box/keystore.h"
#include "stowbox/box/lazy_key_table.h"
#include "stowbox/stowbox_error.h"

namespace stowbox::testing {

void FakeStorageBackend::initialize(const TypeRegistry&, Keystore& keystore) {
    keystore.loadFrames(m_disk->log, false);
}

void FakeStorageBackend::initializeLazy(const TypeRegistry&, LazyKeyTable& table) {
    KeyLoad keys;
    // Deletions go in too, in log order, so the table learns of a key's removal as well as its
    // earlier frames. Values stay behind and are fetched through readValue.
    for (const Frame& frame : m_disk->log) {
        if (frame.key.isText())
            keys.addText(frame.key.asText(), frame.offset, *frame.length, frame.deleted);
        else
            keys.addInt(frame.key.asInt(), frame.offset, *frame.length, frame.deleted);
    }
    table.load(std::move(keys));
}

Value FakeStorageBackend::readValue(const Frame& frame) {
    // Counted before the search, so a read that ends in the error counts too.
    ++m_disk->valueReads;
    for (const Frame& stored : m_disk->log)
        if (stored.offset == frame.offset && !stored.deleted) return stored.value;
    throw StowboxError("Could not read value from box. Maybe your box is corrupted.");
}

EncodedFrames FakeStorageBackend::encodeFrames(std::span<const Frame> frames) {
    // A refused encode leaves m_encoded and the log as they were.
    if (m_disk->failEncodes > 0) {
        --m_disk->failEncodes;
        throw StowboxError(
            "Cannot write, unknown type: Unregistered. Did you forget to register an adapter?");
    }
    EncodedFrames encoded;
    for (const Frame& frame : frames) {
        // A key text of 3 characters and a value text of 5 give 8 + 2 + 3 + 6 = 19; a deletion of
        // the same key gives 13.
        const std::size_t value = frame.deleted ? 0 : 1 + frame.value.toString().size();
        encoded.lengths.push_back(static_cast<std::uint32_t>(8 + 2 + frame.key.toString().size() + value));
    }
    m_encoded.assign(frames.begin(), frames.end());
    return encoded;
}

void FakeStorageBackend::appendFrames(EncodedFrames& encoded, std::span<Frame> frames) {
    ++m_disk->appends;
    // The planned failure comes before any offset or log entry changes, and the encoded frames
    // stay for another try.
    if (m_disk->failAppends > 0) {
        --m_disk->failAppends;
        throw StowboxError("No space left on device");
    }
    // An append must follow the encode of the same batch, since lengths and stored frames are
    // matched by index.
    assert(m_encoded.size() == frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i].length = encoded.lengths[i];
        frames[i].offset = m_disk->writeOffset;
        m_disk->writeOffset += encoded.lengths[i];
        // The log takes the copy made at encoding, while the caller's frame gets only its place.
        // From write offset 40, lengths 19 and 13 land at 40 and 59, and the next write at 72.
        m_disk->log.push_back(std::move(m_encoded[i]));
        m_disk->log.back().length = frames[i].length;
        m_disk->log.back().offset = frames[i].offset;
    }
    m_encoded.clear();
}

void FakeStorageBackend::compact(const std::vector<Frame*>& frames) {
    ++m_disk->compactions;
    std::vector<Frame*> byOffset = frames;
    std::sort(byOffset.begin(), byOffset.end(),
              [](const Frame* a, const Frame* b) { return a->offset < b->offset; });
    std::vector<Frame> log;
    std::int64_t offset = 0;
    for (Frame* frame : byOffset) {
        // Frames are found by their old offset, so each must still be in the log, and the lookup
        // has to come before frame->offset is overwritten below. Kept frames of 19 at 40 and 13 at
        // 72 move to 0 and 19, with the write offset at 32.
        const auto stored = std::find_if(m_disk->log.begin(), m_disk->log.end(),
                                         [frame](const Frame& f) { return f.offset == frame->offset; });
        log.push_back(*stored);
        log.back().offset = offset;
        frame->offset = offset;
        offset += *frame->length;
    }
    m_disk->log = std::move(log);
    m_disk->writeOffset = offset;
}

void FakeStorageBackend::clear() {
    m_disk->log.clear();
    // The next append starts at 0 again, as in an empty file; the counters keep their totals.
    m_disk->writeOffset = 0;
}

void FakeStorageBackend::deleteFromDisk() {
    m_disk->closed = true;
    m_disk->deleted = true;
    m_disk->log.clear();
}

}  // namespace stowbox::testing

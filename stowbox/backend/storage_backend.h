// The files of one open box, as the box layer uses them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "stowbox/backend/detached_log.h"
#include "stowbox/binary/frame.h"

namespace stowbox {

class Keystore;
class LazyKeyTable;
class TypeRegistry;

// The bytes of one write, encoded before the index changes so that a value that cannot be
// stored is refused while nothing has changed yet.
struct EncodedFrames {
    std::unique_ptr<std::uint8_t[]> buffer;  // holds `bytes`, handed over by the writer without a copy
    std::size_t capacity = 0;                // bytes `buffer` holds
    std::span<const std::uint8_t> bytes;
    std::vector<std::uint32_t> lengths;  // one per frame, in order
};

class StorageBackend {
public:
    virtual ~StorageBackend() = default;

    virtual std::string path() const = 0;

    // Loads the log into the key index of a normal box, with every value, or of a lazy box, with
    // only keys and places; the box's lock is held from the moment its files were opened. A
    // damaged tail is kept aside in a sibling file, then cut off.
    virtual void initialize(const TypeRegistry& registry, Keystore& keystore) = 0;
    virtual void initializeLazy(const TypeRegistry& registry, LazyKeyTable& table) = 0;

    // Brings the key index a lazy box keeps beside its log up to date with `keystore`, when it
    // lags enough to matter. The index is a cache: a failure here is reported and lost.
    virtual void refreshKeyIndex(const LazyKeyTable& table) { (void)table; }

    // When the lazy table was opened from the key index kept beside the log, drops that index and
    // fills the table anew from a walk of the whole log; false when its places are the log's own
    // already. The box calls it once the index is found to disagree with the log, and before
    // anything rewrites the log from the table.
    virtual bool walkInsteadOfKeyIndex(LazyKeyTable& table) {
        (void)table;
        return false;
    }

    // The value of a lazy frame, read from the log; raises when the frame there is not one of the
    // frame's key holding a value.
    virtual Value readValue(const Frame& frame) = 0;
    // The values of many lazy frames, in the order given, for a walk of the whole box: a backend
    // that can reads them all through one view of the log instead of one read each.
    virtual void readValues(std::span<const Frame* const> frames,
                            const std::function<void(const Frame&, Value)>& visit) {
        for (const Frame* frame : frames) visit(*frame, readValue(*frame));
    }

    // The log for a reader on another thread.
    virtual DetachedLog detach() const = 0;

    virtual EncodedFrames encodeFrames(std::span<const Frame> frames) = 0;
    // Appends the encoded frames in one write and gives each frame its length and offset; the
    // frames are those encoded, though their keys and values may have moved on since. On a
    // failure the log is cut back to where it was and the error raised. The backend may take the
    // buffer back for its next encoding: `encoded` holds no bytes afterwards.
    virtual void appendFrames(EncodedFrames& encoded, std::span<Frame> frames) = 0;

    // Makes every appended frame durable.
    virtual void flush() = 0;
    // Starts the appended frames on their way to the disk; flush() still waits for them.
    virtual void startFlush() {}
    // Syncs the log as the open found it, when it was never synced since and nothing was appended
    // to it; whether it did.
    virtual bool syncFoundFile() { return false; }
    // Whether a compaction the rule calls for now waits for the commit log's next checkpoint: it
    // would otherwise take one all at once first.
    virtual bool compactionWaitsForCheckpointAhead() { return false; }
    // Rewrites the log with the given live frames only and gives them their new offsets.
    virtual void compact(const std::vector<Frame*>& frames) = 0;
    // Whether startCompaction leaves the copy to another thread; else it is compact().
    virtual bool compactsOffThread() const { return false; }
    // A compaction whose copy is written and synced on another thread while the box goes on;
    // whether it is under way, for endCompaction to finish. A box that starts one writes its
    // frames on meanwhile, and passes them to endCompaction as they then are.
    virtual bool startCompaction(const std::vector<Frame*>& frames) {
        compact(frames);
        return false;
    }
    // Waits for the copy, and replaces the log by it when the box changed nothing of its file
    // since it began: the frames then get their new offsets. Whether it replaced the log; when
    // not, the copy is dropped and the box compacts another time.
    virtual bool endCompaction(const std::vector<Frame*>& frames) {
        (void)frames;
        return false;
    }
    virtual void clear() = 0;
    virtual void close() = 0;
    virtual void deleteFromDisk() = 0;
};

}  // namespace stowbox

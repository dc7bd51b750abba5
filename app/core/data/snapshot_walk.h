// The worker's walk over a lazy box's snapshot, and the screen thread's write-back of what it made
// a slice at a time, shared by the one-time rebuilds after an update.
#pragma once

#include <QPromise>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

#include "stowbox/box/lazy_box_places.h"
#include "stowbox/box/lazy_box_snapshot.h"

namespace morvane {

// Which of a making's walks of one snapshot this is, so that its progress runs on from the last.
struct SnapshotWalkPart {
    int index = 0;
    int count = 1;
};

// Hands each entry of `snapshot` to `take` by its place, in order, reporting every `every`
// entries through `promise` how far it has come and stopping there once the promise is
// cancelled. True when every entry was handed, the progress then at the end of `part`.
template <class Result, class Take>
bool walkSnapshot(QPromise<Result>& promise, const stowbox::LazyBoxSnapshot& snapshot, std::size_t every, Take take,
                  SnapshotWalkPart part = {}) {
    const int size = int(snapshot.size());
    promise.setProgressRange(0, size * part.count);
    const int from = size * part.index;
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        if (i % every == 0) {
            if (promise.isCanceled()) return false;
            promise.setProgressValue(from + int(i));
        }
        take(i);
    }
    promise.setProgressValue(from + size);
    return true;
}

// The same over a lazy box's places, in the order the frames lie in its file: each readable
// frame's place, key and value handed to `take`.
template <class Result, class Take>
bool walkPlaces(QPromise<Result>& promise, stowbox::LazyBoxPlaces& places, std::size_t every, Take take,
                SnapshotWalkPart part = {}) {
    const int size = int(places.size());
    promise.setProgressRange(0, size * part.count);
    const int from = size * part.index;
    std::size_t i = 0;
    const bool whole =
        places.visitFrames([&](const stowbox::KeyPlace& place, stowbox::Key&& key, stowbox::Value&& value) {
            if (i % every == 0) {
                if (promise.isCanceled()) return false;
                promise.setProgressValue(from + int(i));
            }
            ++i;
            take(place, std::move(key), std::move(value));
            return true;
        });
    if (!whole || promise.isCanceled()) return false;
    promise.setProgressValue(from + size);
    return true;
}

// Writes the next `slice` of `entries` from `written` into `box` and moves `written` past them;
// false, writing nothing, once every entry is written.
template <class Entries, class Box>
bool writeNextSlice(Entries& entries, std::size_t& written, Box box, std::size_t slice) {
    if (written >= entries.size()) return false;
    const std::size_t end = std::min(entries.size(), written + slice);
    Entries part(std::make_move_iterator(entries.begin() + written),
                 std::make_move_iterator(entries.begin() + end));
    box.putAll(std::move(part));
    written = end;
    return true;
}

}  // namespace morvane

// The worker's walks over the places of a lazy box's frames, and the screen thread's write-back of
// what it made a slice at a time, shared by the one-time rebuilds after an update.
#pragma once

#include <QPromise>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <utility>
#include <vector>

#include "stowbox/box/lazy_box_places.h"

namespace morvane {

// Which of a making's walks of one box this is, so that its progress runs on from the last.
struct SnapshotWalkPart {
    int index = 0;
    int count = 1;
};

// Hands each frame of `places` to `take`, in the order the frames lie in the file, with its place,
// key and value, and the place of each that does not read back to `missed`; reports every `every`
// frames through `promise` how far it has come and stops there once the promise is cancelled. True
// when every frame was handed, the progress then at the end of `part`.
template <class Result, class Take>
bool walkPlaces(QPromise<Result>& promise, stowbox::LazyBoxPlaces& places, std::size_t every, Take take,
                SnapshotWalkPart part = {}, const stowbox::LazyBoxPlaces::MissVisit& missed = {}) {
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
        }, missed);
    if (!whole || promise.isCanceled()) return false;
    promise.setProgressValue(from + size);
    return true;
}

// The same with each of the places' readers on a thread of its own, the calling thread reading the
// first part and reporting: `take(reader, place, key, value)` runs on the reader's thread, each
// part in file order, the parts side by side. False when cancelled or when a reader failed.
template <class Result, class Take>
bool walkPlacesTogether(QPromise<Result>& promise, stowbox::LazyBoxPlaces& places, std::size_t every,
                        Take take, SnapshotWalkPart part = {}) {
    const int size = int(places.size());
    promise.setProgressRange(0, size * part.count);
    const int from = size * part.index;
    places.splitIntoParts();
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stopped{false};
    // Each reader counts its own frames and adds them to the shared count every `every`: a dozen
    // readers adding each frame to it would pass its cache line between them millions of times.
    const auto read = [&](std::size_t reader) {
        std::size_t mine = 0;
        try {
            places.visitPart(reader,
                             [&](const stowbox::KeyPlace& place, stowbox::Key&& key, stowbox::Value&& value) {
                                 if (++mine % every == 0) {
                                     const std::size_t count = done.fetch_add(every) + every;
                                     if (reader == 0) {
                                         if (promise.isCanceled()) stopped = true;
                                         promise.setProgressValue(from + int(count));
                                     }
                                 }
                                 if (stopped.load(std::memory_order_relaxed)) return false;
                                 take(reader, place, std::move(key), std::move(value));
                                 return true;
                             });
        } catch (...) {
            stopped = true;
        }
    };
    std::vector<std::thread> others;
    for (std::size_t reader = 1; reader < places.readers(); ++reader) others.emplace_back(read, reader);
    read(0);
    for (std::thread& other : others) other.join();
    if (stopped || promise.isCanceled()) return false;
    promise.setProgressValue(from + size);
    return true;
}

// Writes a copy of the next `slice` of `entries` from `written` into `box` and moves `written` past
// them; false, writing nothing, once every entry is written. A copy, made here: the entries come
// from a worker's arena, and a box that kept the worker's blocks would hold that arena's freed
// memory around them for as long as the program runs (see giveBackFreedMemory).
template <class Entries, class Box>
bool writeNextSlice(Entries& entries, std::size_t& written, Box box, std::size_t slice) {
    if (written >= entries.size()) return false;
    const std::size_t end = std::min(entries.size(), written + slice);
    Entries part(entries.begin() + written, entries.begin() + end);
    box.putAll(std::move(part));
    written = end;
    return true;
}

}  // namespace morvane

// Change stamps of one kind of record that a shop makes by the hundred thousand or million (bills,
// stock movements), kept in a lazy box of their own, packed into buckets by a hash of the id: years
// of stamps stay on disk, and a stamp costs the read and rewrite of its one bucket. The settings,
// which every start reads whole, would otherwise grow by a key for each record, forever.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/sync/change_stamp.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// Each bucket is one record under its number: the bytes of its stamps one after another, each as
// the id's length (one byte), the id's UTF-8, what the stamp is (one byte) and its time (eight
// bytes, little-endian). Above the buckets lie the ids of the stamps that cannot be read, a note
// of the time after which the lists of hours hold every stamp made here, and the lists of hours:
// the ids stamped here in each hour, each as its length (one byte) and its UTF-8. Earlier versions
// kept an hour's list under one key; it is now written in parts of about a kilobyte under keys of
// their own above those, and both are read. A stamp that could not be read where it was kept
// before stays one that cannot be read. A bucket whose bytes do not parse reads as holding no
// stamp beyond the last whole one, and its next write keeps only those.
//
// Box write errors (stowbox::StowboxError) reach the caller; a failed write changes no stamp.
class StampBuckets {
public:
    // Where one kind's stamps are kept, and where older versions kept them among the settings.
    struct Layout {
        const char* boxName;
        // Fixed for good once a box is written: a stamp is found in the bucket of its id's hash.
        std::uint32_t buckets;
        const char* settingsPrefix;  // followed by the id
        // The settings keys of another kind that begin with that prefix too; none when no such kind.
        const char* otherKindPrefix = nullptr;
    };

    // A stamp as kept: none when it cannot be read.
    using Kept = std::optional<ChangeStamp>;

    // `box` is the lazy box the layout names.
    StampBuckets(stowbox::LazyBox<stowbox::Value> box, const Layout& layout);

    // None for a record never stamped. Reads the record's bucket from the file.
    std::optional<Kept> find(std::string_view id) const;
    // Every stamp, each bucket's in the order they were first written; one walk of the file.
    void forEach(const std::function<void(std::string_view id, const Kept& stamp)>& visit) const;
    // The ids whose stamp was made here after `sinceMs` or cannot be read (what a push after it
    // sends), in no order. Reads the lists of the hours since, which each write of a stamp made
    // here keeps; a box written before the lists were kept is walked once and its lists made.
    std::vector<std::string> stampedHereAfter(std::int64_t sinceMs) const;
    // Stores the stamps in one write; a later one of the same id wins. Each bucket it changes is
    // read from the file first.
    void put(const std::vector<std::pair<std::string, Kept>>& stamps);
    void clear();
    bool isEmpty() const { return m_box.isEmpty(); }

    // Whether an id fits the one byte its length is kept in.
    static bool idFits(std::string_view id) { return id.size() <= 255; }

    // The bucket an id's stamp is kept in.
    std::uint32_t bucketOf(std::string_view id) const;

    const Layout& layout() const { return m_layout; }
    const stowbox::LazyBox<stowbox::Value>& box() const { return m_box; }
    stowbox::LazyBox<stowbox::Value>& box() { return m_box; }

private:
    // The bucket's bytes as stored; none when it holds no stamp or is no byte string.
    std::optional<stowbox::Bytes> bucket(std::uint32_t number) const;

    stowbox::LazyBox<stowbox::Value> m_box;
    Layout m_layout;
};

// Moves the stamps the layout's settings prefix + id of the box "settings" into `stamps`, where
// they are kept since. Done at open, before anything stamps a record of the kind. The stamps are
// written and synced before they leave the settings, so a stop anywhere keeps every stamp; a stop
// before the settings lost them all leaves copies of the same stamps there, which the next open
// moves again. A stamp already in `stamps` stands. Returns how many were moved.
std::size_t moveStampsFromSettings(stowbox::Box<stowbox::Value>& settings, StampBuckets& stamps);

}  // namespace morvane

// The bills' change stamps, kept in the box "bill_stamps" packed into buckets by a hash of the id,
// so that five years of bills are a few thousand small records, not a record each. The box is
// lazy: ten years of stamps stay on disk, and a bill's stamp costs the read of its one bucket.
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
class BillStamps final {
public:
    static constexpr const char* kBoxName = "bill_stamps";
    static constexpr std::uint32_t kBuckets = 16384;

    // A stamp as kept: none when it cannot be read.
    using Kept = std::optional<ChangeStamp>;

    // `box` is the box "bill_stamps", opened lazily.
    explicit BillStamps(stowbox::LazyBox<stowbox::Value> box);

    // None for a bill never stamped. Reads the bill's bucket from the file.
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

    const stowbox::LazyBox<stowbox::Value>& box() const { return m_box; }
    stowbox::LazyBox<stowbox::Value>& box() { return m_box; }

private:
    // The bucket's bytes as stored; none when it holds no stamp or is no byte string.
    std::optional<stowbox::Bytes> bucket(std::uint32_t number) const;

    stowbox::LazyBox<stowbox::Value> m_box;
};

// Moves the stamps "sync_updated_bill_" + id of the box "settings" into `stamps`, where they are
// kept since. Done at open, before anything stamps a bill. The stamps are written and synced
// before they leave the settings, so a stop anywhere keeps every stamp; a stop before the settings
// lost them all leaves copies of the same stamps there, which the next open moves again. A stamp
// already in `stamps` stands. Returns how many were moved.
std::size_t moveBillStampsFromSettings(stowbox::Box<stowbox::Value>& settings, BillStamps& stamps);

}  // namespace morvane

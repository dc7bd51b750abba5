// The packed buckets of the bills' change stamps, and their one-time move out of the settings.
#include "core/sync/bill_stamps.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "core/sync/setting_reads.h"
#include "stowbox/binary/frame.h"
#include "stowbox/binary/key.h"
#include "stowbox/stowbox_error.h"

namespace morvane {
namespace {

using stowbox::Bytes;
using stowbox::Key;
using stowbox::Value;

// Stored on disk as each stamp's kind byte, so a changed number would change what existing buckets
// mean.
enum Kind : std::uint8_t { kHere = 0, kServer = 1, kUnreadable = 2 };
constexpr std::size_t kTimeBytes = 8;
// Only sizes a reserve, so ids of other lengths are fine.
constexpr std::size_t kRoughStampBytes = 2 + kTimeBytes + 36;  // of a stamp under a UUID

const std::string kSettingsPrefix = "sync_updated_bill_";
constexpr const char* kServerMs = "server_ms";

// FNV-1a: the same bucket for an id on every device and in every version.
std::uint32_t bucketOf(std::string_view id) {
    std::uint32_t hash = 2166136261u;
    for (const char c : id) {
        // The cast keeps bytes above 127, as in UTF-8 ids, from being sign-extended where char is
        // signed, which would alter the hash and so the bucket.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash % BillStamps::kBuckets;
}

// The id points into the bucket's bytes and must not be used after they are gone.
struct Stamp {
    std::string_view id;
    BillStamps::Kept kept;
};

// Calls `visit` for each whole stamp of the bucket's bytes until it returns false.
template <class Visit>
void forEachIn(const Bytes& bytes, Visit visit) {
    // A stamp is one length byte, the id, one kind byte and eight time bytes, lowest first: an id
    // of 4 bytes takes 14 in all.
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t idLength = bytes[at];
        // Measured against the bytes left, so a stamp cut short ends the walk before anything past
        // the buffer is read.
        if (bytes.size() - at < 1 + idLength + 1 + kTimeBytes) return;
        const std::string_view id(reinterpret_cast<const char*>(bytes.data() + at + 1), idLength);
        const std::uint8_t kind = bytes[at + 1 + idLength];
        std::uint64_t time = 0;
        for (std::size_t i = 0; i < kTimeBytes; ++i)
            time |= std::uint64_t(bytes[at + 2 + idLength + i]) << (8 * i);
        at += 1 + idLength + 1 + kTimeBytes;
        // Stays empty for kUnreadable, yet the stamp is still visited: an id whose time is unknown
        // is not the same as an id without a stamp.
        BillStamps::Kept kept;
        if (kind == kHere || kind == kServer)
            kept = ChangeStamp{.atMs = static_cast<std::int64_t>(time),
                               .origin = kind == kHere ? ChangeOrigin::here : ChangeOrigin::server};
        else if (kind != kUnreadable)
            return;
        if (!visit(Stamp{id, kept})) return;
    }
}

void append(Bytes& bytes, std::string_view id, const BillStamps::Kept& kept) {
    bytes.push_back(static_cast<std::uint8_t>(id.size()));
    bytes.insert(bytes.end(), id.begin(), id.end());
    bytes.push_back(!kept ? kUnreadable : kept->origin == ChangeOrigin::here ? kHere : kServer);
    // An unreadable stamp still writes eight zero bytes, because the reader expects every stamp to
    // have a time.
    const std::uint64_t time = kept ? static_cast<std::uint64_t>(kept->atMs) : 0;
    for (std::size_t i = 0; i < kTimeBytes; ++i) bytes.push_back(static_cast<std::uint8_t>(time >> (8 * i)));
}

// A stamp as the settings kept it: a time, or the server's {"server_ms": time}; none when it
// cannot be read.
BillStamps::Kept fromSetting(const Value& stored) {
    if (const stowbox::ValueMap* fromServer = stored.tryAs<stowbox::ValueMap>()) {
        const std::optional<std::int64_t> atMs = settingInteger(fromServer->find(Value(kServerMs)));
        if (!atMs) return std::nullopt;
        return ChangeStamp{.atMs = *atMs, .origin = ChangeOrigin::server};
    }
    const std::optional<std::int64_t> atMs = settingInteger(&stored);
    if (!atMs) return std::nullopt;
    return ChangeStamp{.atMs = *atMs};
}

}  // namespace

BillStamps::BillStamps(stowbox::LazyBox<Value> box) : m_box(std::move(box)) {}

// Empty when nothing is stored or the value is no byte string; put() then builds the bucket from
// the new stamps alone.
std::optional<Bytes> BillStamps::bucket(std::uint32_t number) const {
    const std::optional<Value> stored = m_box.get(Key(number));
    if (!stored) return std::nullopt;
    if (const Bytes* bytes = stored->tryAs<Bytes>()) return *bytes;
    return std::nullopt;
}

// The outer optional tells whether the id has a stamp, the inner one whether that stamp could be
// read.
std::optional<BillStamps::Kept> BillStamps::find(std::string_view id) const {
    const std::optional<Bytes> bytes = bucket(bucketOf(id));
    if (!bytes) return std::nullopt;
    std::optional<Kept> found;
    forEachIn(*bytes, [&](const Stamp& stamp) {
        if (stamp.id != id) return true;
        found = stamp.kept;
        return false;
    });
    return found;
}

// The id handed to `visit` points into the value being walked, so a caller that keeps it must copy
// it.
void BillStamps::forEach(const std::function<void(std::string_view, const Kept&)>& visit) const {
    m_box.impl()->visitValues([&](const Key&, const Value& value) {
        if (const Bytes* bytes = value.tryAs<Bytes>()) {
            forEachIn(*bytes, [&](const Stamp& stamp) {
                visit(stamp.id, stamp.kept);
                return true;
            });
        }
    });
}

void BillStamps::put(const std::vector<std::pair<std::string, Kept>>& stamps) {
    // Each touched bucket once: its stamps as they stand, the new ones in their places.
    std::map<std::uint32_t, std::vector<const std::pair<std::string, Kept>*>> byBucket;
    for (const auto& stamp : stamps) {
        // Thrown while grouping, before the box is written, so one refused id leaves the whole
        // call without effect.
        if (!idFits(stamp.first)) throw stowbox::StowboxError("Bill id too long for its change stamp: " + stamp.first);
        byBucket[bucketOf(stamp.first)].push_back(&stamp);
    }
    stowbox::Box<Value>::Entries entries;
    entries.reserve(byBucket.size());
    for (const auto& [bucket, added] : byBucket) {
        std::map<std::string_view, const Kept*> newest;
        // The last stamp given for an id wins: a at 1, b at 2, a at 3 leaves a at 3.
        for (const auto* stamp : added) newest[stamp->first] = &stamp->second;
        Bytes bytes;
        if (const std::optional<Bytes> old = this->bucket(bucket)) {
            bytes.reserve(old->size() + added.size() * kRoughStampBytes);
            forEachIn(*old, [&](const Stamp& stamp) {
                const auto replaced = newest.find(stamp.id);
                if (replaced == newest.end()) {
                    append(bytes, stamp.id, stamp.kept);
                } else {
                    append(bytes, stamp.id, *replaced->second);
                    // Whatever remains in `newest` after this walk is new to the bucket.
                    newest.erase(replaced);
                }
                return true;
            });
        }
        // The new ids in the order they were given.
        for (const auto* stamp : added) {
            const auto fresh = newest.find(stamp->first);
            // An id given twice is written at its first mention, already with its last stamp, and
            // then erased, so the second mention is passed over.
            if (fresh == newest.end()) continue;
            append(bytes, stamp->first, *fresh->second);
            newest.erase(fresh);
        }
        entries.emplace_back(Key(bucket), Value(std::move(bytes)));
    }
    if (!entries.empty()) m_box.putAll(std::move(entries));
}

void BillStamps::clear() {
    m_box.clear();
}

// Can be run again after being cut off: stamps that already arrived are kept, and their settings
// are deleted with the rest.
std::size_t moveBillStampsFromSettings(stowbox::Box<Value>& settings, BillStamps& stamps) {
    std::vector<Key> moved;
    std::vector<std::pair<std::string, BillStamps::Kept>> missing;
    settings.impl()->keystore().visitFrom(Key(kSettingsPrefix), [&](const stowbox::Frame& frame) {
        // Ends the walk at the first key without the prefix, which relies on the keystore visiting
        // keys in order.
        if (!frame.key.isText() || !frame.key.asText().starts_with(kSettingsPrefix)) return false;
        moved.push_back(frame.key);
        const std::string id = frame.key.asText().substr(kSettingsPrefix.size());
        // A stamp already in the box wins over the setting, as it may have been written after an
        // earlier, unfinished move.
        if (!stamps.find(id)) missing.emplace_back(id, fromSetting(frame.value));
        return true;
    });
    if (moved.empty()) return 0;
    stamps.put(missing);
    // Flushed before the settings are deleted: a power cut in between leaves a stamp in both
    // places rather than in neither.
    stamps.box().flush();
    settings.deleteAll(moved);
    settings.flush();
    // Counts the settings removed, including those whose stamps were already in the box.
    return moved.size();
}

}  // namespace morvane

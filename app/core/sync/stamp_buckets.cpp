// The packed buckets of a kind's change stamps, and their one-time move out of the settings.
#include "core/sync/stamp_buckets.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <string_view>
#include <tuple>

#include "core/sync/setting_reads.h"
#include "stowbox/binary/frame.h"
#include "stowbox/binary/key.h"
#include "stowbox/stowbox_error.h"

namespace morvane {
namespace {

using stowbox::Bytes;
using stowbox::Key;
using stowbox::Value;

enum Kind : std::uint8_t { kHere = 0, kServer = 1, kUnreadable = 2 };
constexpr std::size_t kTimeBytes = 8;

using Kept = StampBuckets::Kept;

constexpr std::int64_t kLastHour = 100'000'000;
constexpr std::uint32_t kPartsPerHour = 256;
constexpr std::size_t kPartBytes = 1024;
constexpr std::int64_t kHourMs = 3'600'000;

constexpr const char* kServerMs = "server_ms";

// Above the buckets: the ids whose stamp cannot be read, the time after which the lists of hours
// are whole, then a list per hour since 1970, as earlier versions kept them; above those, each
// hour's list in parts of about a kilobyte, as they are written now. A stamp rewrites the last
// part of its hour: a whole hour's list grew by a stamp with every record, and at a busy counter
// each save rewrote kilobytes of ids.
struct KeySpace {
    explicit KeySpace(std::uint32_t buckets)
        : unreadable(buckets),
          listsWhole(buckets + 1),
          firstHour(buckets + 2),
          firstPart(firstHour + kLastHour + 1),
          lastPartHour((std::numeric_limits<std::uint32_t>::max() - firstPart) / kPartsPerHour - 1) {}

    std::uint32_t hourKeyOf(std::int64_t atMs) const {
        return firstHour + static_cast<std::uint32_t>(std::clamp<std::int64_t>(atMs / kHourMs, 0, kLastHour));
    }
    // The key of the hour's first part; its later parts follow it.
    std::uint32_t firstPartKeyOf(std::int64_t atMs) const {
        return firstPart +
               static_cast<std::uint32_t>(std::clamp<std::int64_t>(atMs / kHourMs, 0, lastPartHour)) *
                   kPartsPerHour;
    }

    std::uint32_t unreadable;
    std::uint32_t listsWhole;
    std::uint32_t firstHour;
    std::uint32_t firstPart;
    std::int64_t lastPartHour;
};

struct Stamp {
    std::string_view id;
    Kept kept;
};

// Calls `visit` for each whole stamp of the bucket's bytes until it returns false.
template <class Visit>
void forEachIn(const Bytes& bytes, Visit visit) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t idLength = bytes[at];
        if (bytes.size() - at < 1 + idLength + 1 + kTimeBytes) return;
        const std::string_view id(reinterpret_cast<const char*>(bytes.data() + at + 1), idLength);
        const std::uint8_t kind = bytes[at + 1 + idLength];
        std::uint64_t time = 0;
        for (std::size_t i = 0; i < kTimeBytes; ++i)
            time |= std::uint64_t(bytes[at + 2 + idLength + i]) << (8 * i);
        at += 1 + idLength + 1 + kTimeBytes;
        Kept kept;
        if (kind == kHere || kind == kServer)
            kept = ChangeStamp{.atMs = static_cast<std::int64_t>(time),
                               .origin = kind == kHere ? ChangeOrigin::here : ChangeOrigin::server};
        else if (kind != kUnreadable)
            return;
        if (!visit(Stamp{id, kept})) return;
    }
}

void appendId(Bytes& bytes, std::string_view id) {
    const std::size_t at = bytes.size();
    bytes.resize(at + 1 + id.size());
    bytes[at] = static_cast<std::uint8_t>(id.size());
    std::memcpy(bytes.data() + at + 1, id.data(), id.size());
}

void append(Bytes& bytes, std::string_view id, const Kept& kept) {
    appendId(bytes, id);
    const std::size_t at = bytes.size();
    bytes.resize(at + 1 + kTimeBytes);
    bytes[at] = !kept ? kUnreadable : kept->origin == ChangeOrigin::here ? kHere : kServer;
    const std::uint64_t time = kept ? static_cast<std::uint64_t>(kept->atMs) : 0;
    for (std::size_t i = 0; i < kTimeBytes; ++i)
        bytes[at + 1 + i] = static_cast<std::uint8_t>(time >> (8 * i));
}

// The ids of a list of an hour or of the unreadable stamps.
std::vector<std::string_view> idsIn(const Bytes& bytes) {
    std::vector<std::string_view> ids;
    for (std::size_t at = 0; at < bytes.size() && bytes.size() - at > bytes[at];) {
        ids.emplace_back(reinterpret_cast<const char*>(bytes.data() + at + 1), bytes[at]);
        at += 1 + bytes[at];
    }
    return ids;
}

const Bytes* bytesOf(const std::optional<Value>& value) {
    return value ? value->tryAs<Bytes>() : nullptr;
}

// The bytes stored under `key`, taken out of the box's own copy of the value: a copy of the value
// and then of its bytes each cost an allocation, and a sale reads a bucket for every movement.
// None when absent or no byte string.
std::optional<Bytes> storedBytes(const stowbox::LazyBox<Value>& box, const Key& key) {
    std::optional<Value> stored = box.impl()->get(key);
    if (!stored || !stored->is<Bytes>()) return std::nullopt;
    return std::move(stored->as<Bytes>());
}

// Sorted, each once.
template <class T>
void sortUnique(std::vector<T>& items) {
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
}

// Whether an id is among the sorted `ids`.
bool holds(const std::vector<std::string_view>& ids, std::string_view id) {
    return std::binary_search(ids.begin(), ids.end(), id);
}

// The ids of the list under `key` with `added` (sorted, each once) after them, each once.
Value listWith(const std::optional<Value>& stored, const std::vector<std::string_view>& added) {
    Bytes bytes = bytesOf(stored) ? *bytesOf(stored) : Bytes{};
    std::vector<std::string_view> before = idsIn(bytes);
    std::sort(before.begin(), before.end());
    // The ids listed lie in the bytes, which an appended id may move: the new ones are found first.
    std::vector<std::string_view> fresh;
    for (const std::string_view id : added)
        if (!holds(before, id)) fresh.push_back(id);
    for (const std::string_view id : fresh) appendId(bytes, id);
    return Value(std::move(bytes));
}

// The parts of the hours' lists one write changes, over those the box holds: an hour that runs
// over into the next hours' parts and those hours' own ids, listed in the same write, must not
// land on the same part.
class PartsEdit {
public:
    explicit PartsEdit(const stowbox::LazyBox<Value>& box) : m_box(box) {}

    bool present(std::uint64_t part) const {
        return part <= kLastKey &&
               (m_written.contains(std::uint32_t(part)) || m_box.containsKey(Key(std::uint32_t(part))));
    }
    // The last of the parts that follow one another from `first`, or `first` itself when it is
    // absent: found in a few look-ups, where a walk of a busy hour's parts passed a few hundred
    // keys at every write.
    std::uint32_t lastFrom(std::uint32_t first) const {
        std::uint64_t last = first;
        std::uint64_t step = 1;
        while (present(last + step)) {
            last += step;
            step *= 2;
        }
        for (step /= 2; step > 0; step /= 2)
            if (present(last + step)) last += step;
        return static_cast<std::uint32_t>(last);
    }
    // The part's ids as this write leaves them so far; empty for a part absent.
    Bytes partBytes(std::uint32_t part) const {
        if (const auto written = m_written.find(part); written != m_written.end()) return written->second;
        return storedBytes(m_box, Key(part)).value_or(Bytes{});
    }
    void put(std::uint32_t part, Bytes bytes) { m_written[part] = std::move(bytes); }
    void writeTo(stowbox::Box<Value>::Entries& entries) {
        for (auto& [part, bytes] : m_written) entries.emplace_back(Key(part), Value(std::move(bytes)));
    }

private:
    static constexpr std::uint64_t kLastKey = std::numeric_limits<std::uint32_t>::max();
    const stowbox::LazyBox<Value>& m_box;
    std::map<std::uint32_t, Bytes> m_written;
};

// Lists `added` from the last part of the run that starts at the hour's first part: after its
// ids those of them it does not hold, and new parts once it is full. An hour fuller than its parts
// hold goes on in the parts of the hours after it, past any run of parts already there, which a
// push since then reads too and which those hours' own stamps then follow; so a part stays about a
// kilobyte, where the hour's last part took the rest and a busy hour rewrote a list of thousands
// of ids with every stamp. An id may so stand in two parts, or under a later hour; a reader takes
// it once, by its stamp.
void listInHour(PartsEdit& parts, std::uint32_t firstPart, std::span<const std::string_view> added) {
    std::uint32_t part = parts.lastFrom(firstPart);
    // What the last part holds, read once: a sale lists its twenty movements in one write.
    const Bytes held = parts.partBytes(part);
    std::vector<std::string_view> listed = idsIn(held);
    std::sort(listed.begin(), listed.end());
    // Room for the part filled up to its size, which a sale's ids grow it towards.
    Bytes bytes;
    bytes.reserve(std::max(held.size(), kPartBytes));
    bytes = held;
    bool changed = false;
    for (const std::string_view id : added) {
        if (holds(listed, id)) continue;
        while (!bytes.empty() && bytes.size() + 1 + id.size() > kPartBytes &&
               part < std::numeric_limits<std::uint32_t>::max()) {
            if (changed) parts.put(part, std::move(bytes));
            // The next part, or the last of a run of a later hour's parts that begins there.
            part = parts.lastFrom(part + 1);
            bytes = parts.partBytes(part);
            changed = false;
        }
        appendId(bytes, id);
        changed = true;
    }
    if (changed) parts.put(part, std::move(bytes));
}

// The ids to list, by the hour of their stamp made here, and those whose stamp cannot be read.
struct HereLists {
    std::vector<std::pair<std::int64_t, std::string_view>> byHour;  // the hour's first millisecond, an id
    std::vector<std::string_view> unreadable;

    void take(std::string_view id, const Kept& kept) {
        if (!kept)
            unreadable.push_back(id);
        else if (kept->origin == ChangeOrigin::here)
            byHour.emplace_back(kept->atMs - kept->atMs % kHourMs, id);
    }
    // Each hour's ids in their order, each once.
    void writeTo(const stowbox::LazyBox<Value>& box, const KeySpace& keys,
                 stowbox::Box<Value>::Entries& entries) {
        sortUnique(unreadable);
        if (!unreadable.empty())
            entries.emplace_back(Key(keys.unreadable), listWith(box.get(Key(keys.unreadable)), unreadable));
        sortUnique(byHour);
        PartsEdit parts(box);
        std::vector<std::string_view> ids;
        for (auto hour = byHour.begin(); hour != byHour.end();) {
            ids.clear();
            const std::int64_t atMs = hour->first;
            for (; hour != byHour.end() && hour->first == atMs; ++hour) ids.push_back(hour->second);
            listInHour(parts, keys.firstPartKeyOf(atMs), ids);
        }
        parts.writeTo(entries);
    }
};

// A stamp as the settings kept it: a time, or the server's {"server_ms": time}; none when it
// cannot be read.
Kept fromSetting(const Value& stored) {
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

StampBuckets::StampBuckets(stowbox::LazyBox<Value> box, const Layout& layout)
    : m_box(std::move(box)), m_layout(layout) {}

// FNV-1a: the same bucket for an id on every device and in every version.
std::uint32_t StampBuckets::bucketOf(std::string_view id) const {
    std::uint32_t hash = 2166136261u;
    for (const char c : id) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash % m_layout.buckets;
}

std::optional<Bytes> StampBuckets::bucket(std::uint32_t number) const {
    return storedBytes(m_box, Key(number));
}

std::optional<Kept> StampBuckets::find(std::string_view id) const {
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

void StampBuckets::forEach(const std::function<void(std::string_view, const Kept&)>& visit) const {
    m_box.impl()->visitValues([&](const Key& key, const Value& value) {
        if (!key.isInt() || key.asInt() >= m_layout.buckets) return;
        if (const Bytes* bytes = value.tryAs<Bytes>()) {
            forEachIn(*bytes, [&](const Stamp& stamp) {
                visit(stamp.id, stamp.kept);
                return true;
            });
        }
    });
}

void StampBuckets::put(const std::vector<std::pair<std::string, Kept>>& stamps) {
    // The stamps by bucket, then id, then the order given: each bucket they change is read and
    // written once, and the stamps of one id lie together, the one given last at the end.
    struct Placed {
        std::uint32_t bucket;
        std::string_view id;
        std::size_t given;  // the stamp's place in `stamps`
        bool operator<(const Placed& other) const {
            return std::tie(bucket, id, given) < std::tie(other.bucket, other.id, other.given);
        }
    };
    std::vector<Placed> placed;
    placed.reserve(stamps.size());
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        const std::string& id = stamps[i].first;
        if (!idFits(id))
            throw stowbox::StowboxError(std::string("Id too long for its change stamp in ") +
                                        m_layout.boxName + ": " + id);
        placed.push_back({bucketOf(id), id, i});
    }
    std::sort(placed.begin(), placed.end());
    stowbox::Box<Value>::Entries entries;
    const KeySpace keys(m_layout.buckets);
    // A box that starts here keeps whole lists of hours from its first stamp.
    if (m_box.isEmpty())
        entries.emplace_back(Key(keys.listsWhole), Value(std::numeric_limits<std::int64_t>::min()));
    HereLists lists;
    for (const auto& [id, kept] : stamps) lists.take(id, kept);
    lists.writeTo(m_box, keys, entries);
    // One id's stamps in a bucket: where the first was given, the one that wins, whether it is written.
    struct Newest {
        std::string_view id;
        std::size_t firstGiven;
        const Kept* kept;
        bool written = false;
    };
    std::vector<Newest> newest;
    for (auto run = placed.begin(); run != placed.end();) {
        const std::uint32_t bucket = run->bucket;
        newest.clear();
        for (; run != placed.end() && run->bucket == bucket; ++run) {
            if (!newest.empty() && newest.back().id == run->id)
                newest.back().kept = &stamps[run->given].second;
            else
                newest.push_back({run->id, run->given, &stamps[run->given].second});
        }
        const auto newestOf = [&](std::string_view id) -> Newest* {
            const auto found = std::lower_bound(
                newest.begin(), newest.end(), id,
                [](const Newest& held, std::string_view wanted) { return held.id < wanted; });
            return found != newest.end() && found->id == id && !found->written ? &*found : nullptr;
        };
        Bytes bytes;
        std::size_t addedBytes = 0;
        for (const Newest& stamp : newest) addedBytes += 2 + stamp.id.size() + kTimeBytes;
        // The stamps it holds as they stand, the new ones in their places.
        if (const std::optional<Bytes> old = this->bucket(bucket)) {
            bytes.reserve(old->size() + addedBytes);
            forEachIn(*old, [&](const Stamp& stamp) {
                Newest* replaced = newestOf(stamp.id);
                append(bytes, stamp.id, replaced ? *replaced->kept : stamp.kept);
                if (replaced) replaced->written = true;
                return true;
            });
        } else {
            bytes.reserve(addedBytes);
        }
        // The new ids in the order they were first given.
        std::sort(newest.begin(), newest.end(),
                  [](const Newest& a, const Newest& b) { return a.firstGiven < b.firstGiven; });
        for (const Newest& stamp : newest)
            if (!stamp.written) append(bytes, stamp.id, *stamp.kept);
        entries.emplace_back(Key(bucket), Value(std::move(bytes)));
    }
    if (!entries.empty()) m_box.impl()->putAll(std::move(entries));
}

std::vector<std::string> StampBuckets::stampedHereAfter(std::int64_t sinceMs) const {
    const KeySpace keys(m_layout.buckets);
    std::set<std::string> ids;
    const auto take = [&](std::string_view id) {
        const std::optional<Kept> kept = find(id);
        if (kept && (!*kept || ((*kept)->origin == ChangeOrigin::here && (*kept)->atMs > sinceMs)))
            ids.emplace(id);
    };
    const std::optional<std::int64_t> whole = settingInteger(m_box.get(Key(keys.listsWhole)));
    if (whole && *whole <= sinceMs) {
        // The hours' lists as earlier versions kept them, then the parts of the hours since.
        std::vector<Key> hours;
        m_box.impl()->visitKeysFrom(Key(keys.hourKeyOf(sinceMs)), [&](const stowbox::KeyView& key) {
            if (key.text || key.intKey >= keys.firstPart) return false;
            hours.emplace_back(key.intKey);
            return true;
        });
        m_box.impl()->visitKeysFrom(Key(keys.firstPartKeyOf(sinceMs)), [&](const stowbox::KeyView& key) {
            if (key.text) return false;
            hours.emplace_back(key.intKey);
            return true;
        });
        hours.emplace_back(keys.unreadable);
        for (const Key& hour : hours) {
            const std::optional<Value> list = m_box.get(hour);
            if (const Bytes* bytes = bytesOf(list))
                for (const std::string_view id : idsIn(*bytes)) take(id);
        }
        return {ids.begin(), ids.end()};
    }
    // Written before the lists were kept: walked once, and the lists of the hours since made, so
    // that the next push reads only those.
    HereLists lists;
    forEach([&](std::string_view id, const Kept& kept) {
        if (kept && (kept->origin != ChangeOrigin::here || kept->atMs <= sinceMs)) return;
        lists.take(*ids.emplace(id).first, kept);
    });
    stowbox::Box<Value>::Entries entries;
    lists.writeTo(m_box, keys, entries);
    entries.emplace_back(Key(keys.listsWhole), Value(sinceMs));
    // The lists are a cache of the stamps: making them changes no stamp.
    stowbox::LazyBox<Value> box = m_box;
    box.putAll(std::move(entries));
    return {ids.begin(), ids.end()};
}

void StampBuckets::clear() {
    m_box.clear();
}

std::size_t moveStampsFromSettings(stowbox::Box<Value>& settings, StampBuckets& stamps) {
    const std::string_view prefix = stamps.layout().settingsPrefix;
    const char* const otherKind = stamps.layout().otherKindPrefix;
    std::vector<Key> moved;
    std::vector<std::pair<std::string, Kept>> missing;
    settings.impl()->keystore().visitFrom(Key(std::string(prefix)), [&](const stowbox::Frame& frame) {
        if (!frame.key.isText() || !frame.key.asText().starts_with(prefix)) return false;
        if (otherKind && frame.key.asText().starts_with(otherKind)) return true;
        moved.push_back(frame.key);
        const std::string id = frame.key.asText().substr(prefix.size());
        if (!stamps.find(id)) missing.emplace_back(id, fromSetting(frame.value));
        return true;
    });
    if (moved.empty()) return 0;
    stamps.put(missing);
    stamps.box().flush();
    settings.deleteAll(moved);
    settings.flush();
    return moved.size();
}

}  // namespace morvane

// One change of a box kept beside the bills (the index by day, the look-ups and summaries): each
// entry read from the box once, and every changed one written in one append with the box's check
// record last, so a check on disk never counts an entry that is not.
#pragma once

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "stowbox/binary/key.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class KeptBoxEdit final {
public:
    explicit KeptBoxEdit(stowbox::LazyBox<stowbox::Value> box) : m_box(std::move(box)) {}
    // Over no box: starts from nothing and reads nothing, for the summaries made on a worker
    // thread, which hands its entries over with takeChanged.
    KeptBoxEdit() = default;

    // The entry as this edit holds it, read from the box the first time; null when there is none.
    const stowbox::Value* find(const stowbox::Key& key);
    // The same handed over, for a caller that keeps its own changed copy and puts it back: the
    // edit reads the entry again when next asked. A copy while the entry is changed here.
    std::optional<stowbox::Value> take(const stowbox::Key& key);
    void put(stowbox::Key key, stowbox::Value value);
    // In this edit or in the box, without reading it.
    bool contains(const stowbox::Key& key) const;
    bool pending() const { return !m_changed.empty(); }
    // How many entries the box will hold once the changed ones are written.
    std::size_t lengthAfterWrite() const;

    // Writes the changed entries and then `check`, in one append; nothing when there is neither.
    // The edit then reads them from the box, whether the write succeeded or failed.
    void write(std::optional<std::pair<stowbox::Key, stowbox::Value>> check = std::nullopt);
    // The changed entries, in the order first changed, handed over: the edit holds them no longer,
    // and one over a box reads them from it when next asked.
    std::vector<std::pair<stowbox::Key, stowbox::Value>> takeChanged();

    const stowbox::LazyBox<stowbox::Value>& box() const { return *m_box; }

private:
    std::optional<stowbox::LazyBox<stowbox::Value>> m_box;  // none: over no box
    struct Entry {
        std::optional<stowbox::Value> value;  // none: absent
        bool changed = false;
    };
    using Entries = std::unordered_map<stowbox::Key, Entry, stowbox::KeyHash>;
    // The changed entries handed over in the order first changed, with room for `room` more; the
    // edit holds none of them after.
    std::vector<std::pair<stowbox::Key, stowbox::Value>> handOverChanged(std::size_t room);

    Entries m_entries;
    // The changed entries in the order first changed; a map's elements stay where they are as it
    // grows, so each is reached without a look-up or a copy of its key.
    std::vector<Entries::value_type*> m_changed;
};

}  // namespace morvane

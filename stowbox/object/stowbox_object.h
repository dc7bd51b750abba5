// Base of records that know the box and key they are stored under and can store themselves again.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

#include "stowbox/binary/frame.h"
#include "stowbox/binary/key.h"
#include "stowbox/registry/record.h"

namespace stowbox {

class BoxBaseImpl;
class StowboxListImpl;

class StowboxObject : public Record, public std::enable_shared_from_this<StowboxObject> {
public:
    ~StowboxObject() override = default;

    // Stores the object again under its own key in its own box. A free object fails with
    // "This object is currently not in a box.".
    void save();

    // The box the object is stored in, or nullptr while it is free.
    std::shared_ptr<BoxBaseImpl> box() const;
    // Its key in that box; none while it is free.
    std::optional<Key> key() const;

    // Where a record is stored is no part of its value: records compare by their own fields.
    bool operator==(const StowboxObject&) const { return true; }

    // Used by the key index, lazy boxes and object lists.

    // Refuses, before anything changes, to store the object in `box` under `key` while it is
    // stored in another box or under another key there.
    void checkStorable(const BoxBaseImpl& box, const Key& key) const;
    void attach(const std::shared_ptr<BoxBaseImpl>& box, const Key& key);
    // Frees the object: its frame was displaced or its box cleared. Resolved object lists that
    // hold it are invalidated.
    void dispose();
    void linkStowboxList(const std::shared_ptr<StowboxListImpl>& list);
    void unlinkStowboxList(const std::shared_ptr<StowboxListImpl>& list);
    bool isLinkedTo(const StowboxListImpl& list) const;

protected:
    StowboxObject() = default;
    // A copy is a new, free object: it belongs to no box, has no key and is in no list.
    StowboxObject(const StowboxObject&) : Record(), std::enable_shared_from_this<StowboxObject>() {}
    // Assigning another record's fields leaves where this object is stored as it is.
    StowboxObject& operator=(const StowboxObject&) { return *this; }

private:
    std::weak_ptr<BoxBaseImpl> m_box;
    std::optional<Key> m_key;
    // How many times the object is a member of each object list.
    std::map<std::weak_ptr<StowboxListImpl>, int, std::owner_less<>> m_listLinks;
};

// Tells stored objects among records without a dynamic_cast per value: a box holds one record
// class as a rule, so the class met last answers for nearly every value.
class StoredObjectFinder {
public:
    StowboxObject* operator()(const Value& value);

private:
    const std::type_info* m_lastType = nullptr;
    bool m_lastIsObject = false;
};

// Refuses a whole write into `box`, before anything changes, when one of its stored objects is
// stored in another box, under another key, or under two keys of this write.
void checkStoredObjects(const BoxBaseImpl& box, const std::vector<Frame>& frames);

}  // namespace stowbox

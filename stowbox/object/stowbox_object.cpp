// Stored objects: attachment to a box and key, and membership counts in object lists.
#include "stowbox/object/stowbox_object.h"

#include <algorithm>
#include <functional>

#include "stowbox/box/box_base_impl.h"
#include "stowbox/object/stowbox_list_impl.h"
#include "stowbox/stowbox_error.h"

namespace stowbox {

namespace {

const char* const kNotInBox = "This object is currently not in a box.";

StowboxError twoKeysError(const Key& present, const Key& requested) {
    return StowboxError("The same instance of an StowboxObject cannot be stored with two different keys (\"" +
                        present.toString() + "\" and \"" + requested.toString() + "\").");
}

}  // namespace

void StowboxObject::save() {
    const std::shared_ptr<BoxBaseImpl> current = box();
    if (!current) throw StowboxError(kNotInBox);
    current->put(*m_key, Value(shared_from_this()));
}

std::shared_ptr<BoxBaseImpl> StowboxObject::box() const {
    return m_key ? m_box.lock() : nullptr;
}

std::optional<Key> StowboxObject::key() const {
    return box() ? m_key : std::nullopt;
}

void StowboxObject::checkStorable(const BoxBaseImpl& box, const Key& key) const {
    const std::shared_ptr<BoxBaseImpl> current = this->box();
    if (!current) return;
    if (current.get() != &box)
        throw StowboxError("The same instance of an StowboxObject cannot be stored in two different boxes.");
    if (*m_key != key) throw twoKeysError(*m_key, key);
}

void StowboxObject::attach(const std::shared_ptr<BoxBaseImpl>& box, const Key& key) {
    m_box = box;
    m_key = key;
}

void StowboxObject::dispose() {
    for (const auto& [list, count] : m_listLinks)
        if (const std::shared_ptr<StowboxListImpl> locked = list.lock()) locked->invalidate();
    m_listLinks.clear();
    m_box.reset();
    m_key.reset();
}

void StowboxObject::linkStowboxList(const std::shared_ptr<StowboxListImpl>& list) {
    if (!box()) throw StowboxError(kNotInBox);
    ++m_listLinks[list];
}

void StowboxObject::unlinkStowboxList(const std::shared_ptr<StowboxListImpl>& list) {
    const auto link = m_listLinks.find(list);
    if (link == m_listLinks.end()) return;
    if (--link->second <= 0) m_listLinks.erase(link);
}

bool StowboxObject::isLinkedTo(const StowboxListImpl& list) const {
    return m_listLinks.contains(list.weak_from_this());
}

StowboxObject* StoredObjectFinder::operator()(const Value& value) {
    const RecordPtr* record = value.tryAs<RecordPtr>();
    if (record == nullptr || !*record) return nullptr;
    const std::type_info& type = typeid(**record);
    if (&type != m_lastType) {
        m_lastType = &type;
        m_lastIsObject = dynamic_cast<StowboxObject*>(record->get()) != nullptr;
    }
    // A record known to be one is cast down from its Record base without a look at its type.
    return m_lastIsObject ? static_cast<StowboxObject*>(record->get()) : nullptr;
}

void checkStoredObjects(const BoxBaseImpl& box, const std::vector<Frame>& frames) {
    // Every stock change writes dozens of records: they are told apart from other values
    // without a reference count, and checked for twins without a hash node, per frame.
    struct Stored {
        const StowboxObject* object;
        std::size_t frame;
    };
    std::vector<Stored> stored;  // in frame order
    StoredObjectFinder storedObject;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].deleted) continue;
        if (const StowboxObject* object = storedObject(frames[i].value)) stored.push_back({object, i});
    }
    // The first frame that stores an object met before under another key, and that earlier one.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t refused = kNone;
    std::size_t firstOfRefused = kNone;
    if (stored.size() > 1) {
        std::vector<Stored> byObject = stored;
        std::sort(byObject.begin(), byObject.end(), [](const Stored& a, const Stored& b) {
            return a.object != b.object ? std::less<>{}(a.object, b.object) : a.frame < b.frame;
        });
        for (std::size_t first = 0; first < byObject.size();) {
            std::size_t end = first + 1;
            for (; end < byObject.size() && byObject[end].object == byObject[first].object; ++end) {
                const std::size_t frame = byObject[end].frame;
                if (frame < refused && frames[frame].key != frames[byObject[first].frame].key) {
                    refused = frame;
                    firstOfRefused = byObject[first].frame;
                }
            }
            first = end;
        }
    }
    // In frame order, as the frames would be stored: the first refusal is the one raised.
    for (const Stored& entry : stored) {
        entry.object->checkStorable(box, frames[entry.frame].key);
        if (entry.frame == refused) throw twoKeysError(frames[firstOfRefused].key, frames[refused].key);
    }
}

}  // namespace stowbox

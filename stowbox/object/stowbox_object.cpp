// Stored objects: attachment to a box and key, and membership counts in object lists.
#include "stowbox/object/stowbox_object.h"

#include <unordered_map>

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

void checkStoredObjects(const BoxBaseImpl& box, const std::vector<Frame>& frames) {
    std::unordered_map<const StowboxObject*, const Key*> inThisWrite;
    for (const Frame& frame : frames) {
        if (frame.deleted) continue;
        const std::shared_ptr<StowboxObject> object = frame.value.asRecord<StowboxObject>();
        if (!object) continue;
        object->checkStorable(box, frame.key);
        const auto [earlier, first] = inThisWrite.try_emplace(object.get(), &frame.key);
        if (!first && *earlier->second != frame.key) throw twoKeysError(*earlier->second, frame.key);
    }
}

}  // namespace stowbox

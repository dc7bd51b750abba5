// Object lists: the members' keys until the list is resolved against its box.
#include "stowbox/object/stowbox_list_impl.h"

#include <stdexcept>

#include "stowbox/box/box_impl.h"
#include "stowbox/object/stowbox_object.h"
#include "stowbox/registry/type_registry.h"
#include "stowbox/stowbox_error.h"

namespace stowbox {

// Keeps a list in two states: keys as read, then shared pointers to members once a call first
// needs them. Calls that read or change members go through delegate(), which resolves the keys
// through box(), or filters out members that have left since. Links run both ways: each place in
// the list counts as one link in its member, and a disposed member drops its links and calls
// invalidate(), so a missing link marks a place as stale.
StowboxListImpl::StowboxListImpl(const TypeRegistry& engine, std::string boxName, std::vector<Key> keys)
    : m_engine(engine), m_boxName(std::move(boxName)), m_keys(std::move(keys)) {}

std::vector<Key> StowboxListImpl::keys() const {
    if (!m_members) return m_keys;
    std::vector<Key> keys;
    keys.reserve(m_members->size());
    for (const Member& member : *m_members) {
        // A const call cannot filter the list, so stale places are skipped here until delegate()
        // removes them.
        if (m_invalidated && !member->isLinkedTo(*this)) continue;
        if (std::optional<Key> key = member->key()) keys.push_back(std::move(*key));
    }
    return keys;
}

std::shared_ptr<BoxBaseImpl> StowboxListImpl::box() {
    // Once the cached box is gone, the weak pointer fails to lock and the name is looked up again.
    if (std::shared_ptr<BoxBaseImpl> cached = m_box.lock()) return cached;
    std::shared_ptr<BoxBaseImpl> found = m_engine.getBoxWithoutCheckInternal(m_boxName);
    if (!found) throw StowboxError("To use this list, you have to open the box \"" + m_boxName + "\" first.");
    if (found->lazy())
        throw StowboxError("The box \"" + m_boxName +
                           "\" is a lazy box. You can only use StowboxLists with normal boxes.");
    m_box = found;
    return found;
}

const std::vector<StowboxListImpl::Member>& StowboxListImpl::delegate() {
    if (m_invalidated) {
        // The flag is set only while m_members exists, so it can be read here. A member put back
        // into the box after leaving has no link and is still dropped.
        std::vector<Member> kept;
        kept.reserve(m_members->size());
        for (Member& member : *m_members)
            if (member->isLinkedTo(*this)) kept.push_back(std::move(member));
        m_members = std::move(kept);
        m_invalidated = false;
    } else if (!m_members) {
        // The cast relies on box() having refused lazy boxes.
        const auto source = std::static_pointer_cast<BoxImpl>(box());
        const std::shared_ptr<StowboxListImpl> self = shared_from_this();
        std::vector<Member> members;
        members.reserve(m_keys.size());
        for (const Key& key : m_keys) {
            const Value* value = source->get(key);
            if (value == nullptr) continue;
            Member member = value->asRecord<StowboxObject>();
            // A value that is no stored object cannot be a member: it has no key to keep.
            if (!member) continue;
            member->linkStowboxList(self);
            members.push_back(std::move(member));
        }
        m_members = std::move(members);
    }
    return *m_members;
}

void StowboxListImpl::checkMember(const Member& object) {
    // A free object's box() is null while the list's box() throws rather than return null, so free
    // objects are refused too.
    if (!object || object->box() != box())
        throw StowboxError("StowboxObjects needs to be in the box \"" + m_boxName + "\".");
}

void StowboxListImpl::add(const Member& object) {
    // Filtering must come before linking: a new link would make a stale place of the same object
    // look valid again.
    delegate();
    checkMember(object);
    object->linkStowboxList(shared_from_this());
    m_members->push_back(object);
}

void StowboxListImpl::addAll(const std::vector<Member>& objects) {
    delegate();
    const std::shared_ptr<StowboxListImpl> self = shared_from_this();
    for (const Member& object : objects) {
        checkMember(object);
        object->linkStowboxList(self);
    }
    m_members->insert(m_members->end(), objects.begin(), objects.end());
}

void StowboxListImpl::set(std::size_t index, const Member& object) {
    delegate();
    Member& slot = m_members->at(index);
    checkMember(object);
    const std::shared_ptr<StowboxListImpl> self = shared_from_this();
    // Linking before unlinking keeps the count above zero when a slot is set to the object it
    // already holds: 1, 2, 1.
    object->linkStowboxList(self);
    Member old = std::exchange(slot, object);
    old->unlinkStowboxList(self);
}

void StowboxListImpl::setLength(std::size_t length) {
    delegate();
    if (length > m_members->size())
        throw std::length_error("A list of stored objects grows only by adding members.");
    const std::shared_ptr<StowboxListImpl> self = shared_from_this();
    // Each cut place takes back one link, so an object also held before `length` stays linked.
    for (std::size_t i = length; i < m_members->size(); ++i) (*m_members)[i]->unlinkStowboxList(self);
    m_members->resize(length);
}

// Only sets a flag, so references to the member vector stay valid until the next delegate(). An
// unresolved list has nothing to filter.
void StowboxListImpl::invalidate() {
    if (m_members) m_invalidated = true;
}

}  // namespace stowbox

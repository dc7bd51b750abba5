// A list of stored objects of one normal box, kept as the box name and the members' keys.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stowbox/binary/key.h"

namespace stowbox {

class BoxBaseImpl;
class StowboxObject;
class TypeRegistry;

// Lists are shared: members remember the lists they belong to through weak pointers, so a list
// must be owned by a std::shared_ptr before its members are resolved.
class StowboxListImpl final : public std::enable_shared_from_this<StowboxListImpl> {
public:
    using Member = std::shared_ptr<StowboxObject>;

    // Made by the value reader; `engine` resolves the box on first use and outlives the list.
    StowboxListImpl(const TypeRegistry& engine, std::string boxName, std::vector<Key> keys);
    StowboxListImpl(const StowboxListImpl&) = delete;
    StowboxListImpl& operator=(const StowboxListImpl&) = delete;

    const std::string& boxName() const { return m_boxName; }
    // The members' keys in list order: as read while unresolved, else the members' own keys.
    std::vector<Key> keys() const;

    // The open normal box of the list's name, found on first use.
    std::shared_ptr<BoxBaseImpl> box();
    // The members, resolved against the box on first use; keys the box no longer holds are
    // left out, and so are members that have left the box since.
    const std::vector<Member>& delegate();

    std::size_t size() { return delegate().size(); }
    const Member& operator[](std::size_t index) { return delegate()[index]; }
    const Member& at(std::size_t index) { return delegate().at(index); }
    auto begin() { return delegate().begin(); }
    auto end() { return delegate().end(); }

    // Every new member must be stored in the list's box.
    void add(const Member& object);
    // Members before a refused one are linked but not appended.
    void addAll(const std::vector<Member>& objects);
    void set(std::size_t index, const Member& object);
    // Only shortens: a list of stored objects has no empty places to grow into.
    void setLength(std::size_t length);

    // A member left the box; the next use filters the members.
    void invalidate();

private:
    void checkMember(const Member& object);

    const TypeRegistry& m_engine;
    std::string m_boxName;
    std::vector<Key> m_keys;                       // as read, in list order
    std::weak_ptr<BoxBaseImpl> m_box;              // resolved box; weak, as the box holds the list's owners
    std::optional<std::vector<Member>> m_members;  // none until first use
    bool m_invalidated = false;
};

}  // namespace stowbox

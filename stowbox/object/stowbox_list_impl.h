// A list of stored objects of one normal box, kept as the box name and the members' keys.
#pragma once

#include <string>
#include <vector>

#include "stowbox/binary/key.h"

namespace stowbox {

class TypeRegistry;

class StowboxListImpl final {
public:
    // Made by the value reader; `engine` resolves the box on first use and outlives the list.
    StowboxListImpl(const TypeRegistry& engine, std::string boxName, std::vector<Key> keys);

    const std::string& boxName() const { return m_boxName; }
    // The members' keys in list order: as read while unresolved, else the members' own keys.
    std::vector<Key> keys() const;

private:
    const TypeRegistry& m_engine;
    std::string m_boxName;
    std::vector<Key> m_keys;
};

}  // namespace stowbox

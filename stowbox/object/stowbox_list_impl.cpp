// Object lists: the members' keys until the list is resolved against its box.
#include "stowbox/object/stowbox_list_impl.h"

namespace stowbox {

StowboxListImpl::StowboxListImpl(const TypeRegistry& engine, std::string boxName, std::vector<Key> keys)
    : m_engine(engine), m_boxName(std::move(boxName)), m_keys(std::move(keys)) {}

std::vector<Key> StowboxListImpl::keys() const { return m_keys; }

}  // namespace stowbox

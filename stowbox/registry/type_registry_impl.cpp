// Registration rules and the adapter look-ups of the engine's type registry.
#include "stowbox/registry/type_registry_impl.h"

#include <iostream>
#include <string>

#include "stowbox/binary/type_byte.h"
#include "stowbox/stowbox_error.h"

namespace stowbox {

// Keeps the adapters in registration order and finds them through two maps of pointers into that
// list: one by stored type id, one by run-time class that remembers earlier searches. A
// registration checks and shifts an app's id, stores the adapter and empties the second map. A
// look-up by value walks the list only when its class is not remembered yet.
void TypeRegistryImpl::warnAboutUniversalType() {
    std::cerr << "Registering type adapters for dynamic type is must be avoided, otherwise all the write "
                 "requests to Stowbox will be handled by given adapter. Please explicitly provide adapter "
                 "type on registerAdapter method to avoid this kind of issues. For example if you want to "
                 "register MyTypeAdapter for MyType class you can call like this: "
                 "registerAdapter<MyType>(MyTypeAdapter())"
              << std::endl;
}

void TypeRegistryImpl::checkAppTypeId(int typeId) {
    if (typeId < 0 || typeId > kMaxAppTypeId)
        throw StowboxError("TypeId " + std::to_string(typeId) + " not allowed.");
}

void TypeRegistryImpl::addAdapter(std::shared_ptr<const AnyTypeAdapter> adapter, bool internal) {
    const int typeId = adapter->typeId();
    int storedId = typeId;
    if (!internal) {
        checkAppTypeId(typeId);
        // App id 5 becomes stored id 37, so app ids fill 32 to 255 of the type byte.
        storedId = typeId + TypeByte::kFirstAppType;
        if (m_byTypeId.contains(storedId))
            throw StowboxError("There is already a TypeAdapter for typeId " + std::to_string(typeId) + ".");
    }
    ResolvedAdapter resolved{std::move(adapter), storedId};
    // An internal id registered again keeps its place in the order with the new adapter.
    if (auto it = m_byTypeId.find(storedId); it != m_byTypeId.end()) {
        *it->second = std::move(resolved);
    } else {
        m_adapters.push_back(std::move(resolved));
        // The pointer stays valid because push_back on a deque does not move the elements already
        // in it.
        m_byTypeId.emplace(storedId, &m_adapters.back());
    }
    // A remembered base-class match, or a remembered null, may no longer hold once another adapter
    // exists.
    m_byValueType.clear();
}

// Built-in adapters cannot be seen here: the lowest stored id this asks for is 32.
bool TypeRegistryImpl::isAdapterRegistered(int typeId) const {
    checkAppTypeId(typeId);
    return m_byTypeId.contains(typeId + TypeByte::kFirstAppType);
}

const ResolvedAdapter* TypeRegistryImpl::findAdapterForValue(const Record& value) const {
    const std::type_index type(typeid(value));
    // A hit may hold nullptr, which means the class was searched before and has no adapter.
    if (auto it = m_byValueType.find(type); it != m_byValueType.end()) return it->second;
    const ResolvedAdapter* found = nullptr;
    for (const ResolvedAdapter& resolved : m_adapters) {
        if (resolved.adapter->isExactly(value)) {
            found = &resolved;
            break;
        }
    }
    // The base-class pass waits until the whole list had no exact match; otherwise an earlier base
    // class would hide a later exact one.
    if (!found) {
        for (const ResolvedAdapter& resolved : m_adapters) {
            if (resolved.adapter->isInstance(value)) {
                found = &resolved;
                break;
            }
        }
    }
    m_byValueType.emplace(type, found);
    return found;
}

const ResolvedAdapter* TypeRegistryImpl::findAdapterForTypeId(int storedTypeId) const {
    auto it = m_byTypeId.find(storedTypeId);
    return it == m_byTypeId.end() ? nullptr : it->second;
}

}  // namespace stowbox

// The registry of type adapters: stored type ids, registration rules and look-ups by value and id.
#pragma once

#include <deque>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "stowbox/registry/type_adapter.h"
#include "stowbox/registry/type_registry.h"

namespace stowbox {

// Not thread-safe: the engine that derives from it runs on one thread, and the write path fills
// a look-up cache even through the const interface.
class TypeRegistryImpl : public TypeRegistry {
public:
    static constexpr int kMaxAppTypeId = 223;

    TypeRegistryImpl() = default;
    TypeRegistryImpl(const TypeRegistryImpl&) = delete;
    TypeRegistryImpl& operator=(const TypeRegistryImpl&) = delete;

    // An app adapter (type id 0-223, stored as id + 32, once per id) or, when internal, one of the
    // engine's own adapters under its id as it is.
    template <class T>
    void registerAdapter(std::shared_ptr<TypeAdapter<T>> adapter, bool internal = false) {
        if constexpr (std::is_same_v<T, Record>) warnAboutUniversalType();
        addAdapter(std::move(adapter), internal);
    }

    // Whether an app adapter of type id 0-223 is registered; other ids raise StowboxError.
    bool isAdapterRegistered(int typeId) const;

    const ResolvedAdapter* findAdapterForValue(const Record& value) const override;
    const ResolvedAdapter* findAdapterForTypeId(int storedTypeId) const override;

private:
    static void warnAboutUniversalType();
    static void checkAppTypeId(int typeId);
    void addAdapter(std::shared_ptr<const AnyTypeAdapter> adapter, bool internal);

    std::deque<ResolvedAdapter> m_adapters;  // in registration order; addresses stay put
    std::unordered_map<int, ResolvedAdapter*> m_byTypeId;
    // The look-up result per run-time class, none included; cleared by every registration.
    mutable std::unordered_map<std::type_index, const ResolvedAdapter*> m_byValueType;
};

}  // namespace stowbox

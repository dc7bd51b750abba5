// The look-ups the value reader and writer make in the registry of type adapters.
#pragma once

#include <memory>
#include <string>

#include "stowbox/registry/type_adapter.h"

namespace stowbox {

class BoxBaseImpl;

struct ResolvedAdapter {
    std::shared_ptr<const AnyTypeAdapter> adapter;
    int typeId;  // the stored type byte: the app's id + 32, or a built-in adapter's own id
};

class TypeRegistry {
public:
    virtual ~TypeRegistry() = default;

    // The adapter for a record: an exact class match first, else the first registered base class.
    virtual const ResolvedAdapter* findAdapterForValue(const Record& value) const = 0;
    virtual const ResolvedAdapter* findAdapterForTypeId(int storedTypeId) const = 0;

    // The open box of that name, of any kind and value type, or nullptr. Linked-object lists read
    // from a file resolve their members through it; a registry that is no engine has no boxes.
    virtual std::shared_ptr<BoxBaseImpl> getBoxWithoutCheckInternal(const std::string& name) const {
        (void)name;
        return nullptr;
    }

    // A box of this registry's engine closed or deleted itself; the engine forgets its name.
    virtual void unregisterBox(const std::string& name) { (void)name; }
};

}  // namespace stowbox

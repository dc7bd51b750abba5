// A registry without adapters that keeps the boxes of box tests by name, as the engine does.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "stowbox/box/box_impl.h"
#include "stowbox/box/lazy_box_impl.h"
#include "stowbox/registry/type_registry.h"
#include "stowbox/testing/fake_storage_backend.h"

namespace stowbox::testing {

class TestEngine final : public TypeRegistry {
public:
    const ResolvedAdapter* findAdapterForValue(const Record&) const override { return nullptr; }
    const ResolvedAdapter* findAdapterForTypeId(int) const override { return nullptr; }
    std::shared_ptr<BoxBaseImpl> getBoxWithoutCheckInternal(const std::string& name) const override;
    void unregisterBox(const std::string& name) override;

    // Opens a box over the disk (a new one when none is given) and loads it.
    std::shared_ptr<BoxImpl> openBox(const std::string& name, std::shared_ptr<FakeDisk> disk = nullptr,
                                     const std::type_info& valueType = typeid(Value));
    std::shared_ptr<LazyBoxImpl> openLazyBox(const std::string& name,
                                             std::shared_ptr<FakeDisk> disk = nullptr,
                                             const std::type_info& valueType = typeid(Value));

    std::vector<std::string> unregistered;  // names boxes reported on closing, in order

private:
    std::map<std::string, std::shared_ptr<BoxBaseImpl>> m_boxes;
};

}  // namespace stowbox::testing

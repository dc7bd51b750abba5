// Opening and forgetting the boxes of box tests.
#include "stowbox/testing/test_engine.h"

namespace stowbox::testing {

std::shared_ptr<BoxBaseImpl> TestEngine::getBoxWithoutCheckInternal(const std::string& name) const {
    // Lookup lowers the case of the name first, so the keys of m_boxes have to be lower-case names
    // to be found.
    const auto box = m_boxes.find(lowerCaseBoxName(name));
    return box == m_boxes.end() ? nullptr : box->second;
}

void TestEngine::unregisterBox(const std::string& name) {
    // Recorded before the erase and whether or not the name is registered; erasing an absent one
    // does nothing.
    unregistered.push_back(name);
    m_boxes.erase(name);
}

std::shared_ptr<BoxImpl> TestEngine::openBox(const std::string& name, std::shared_ptr<FakeDisk> disk,
                                             const std::type_info& valueType) {
    // A caller that passes its own disk can open another box over it later.
    if (!disk) disk = std::make_shared<FakeDisk>();
    auto box = std::make_shared<BoxImpl>(*this, name, std::make_unique<FakeStorageBackend>(disk), valueType);
    box->initialize();
    // Registered under the name the box gives itself, and only after initialize() returned, so a
    // box that throws while loading is never found. An earlier box of that name is replaced.
    m_boxes[box->name()] = box;
    return box;
}

std::shared_ptr<LazyBoxImpl> TestEngine::openLazyBox(const std::string& name, std::shared_ptr<FakeDisk> disk,
                                                     const std::type_info& valueType) {
    if (!disk) disk = std::make_shared<FakeDisk>();
    auto box =
        std::make_shared<LazyBoxImpl>(*this, name, std::make_unique<FakeStorageBackend>(disk), valueType);
    box->initialize();
    m_boxes[box->name()] = box;
    return box;
}

}  // namespace stowbox::testing

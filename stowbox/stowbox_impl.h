// The engine: the home folder of the box files, the registry of type adapters, and the open boxes.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "stowbox/backend/backend_manager.h"
#include "stowbox/box/box.h"
#include "stowbox/registry/type_registry_impl.h"

namespace stowbox {

class StowboxCipher;

class StowboxImpl final : public TypeRegistryImpl {
public:
    // Starts with the built-in adapters and no home folder. Tests pass a manager over a
    // fault-injecting file system.
    explicit StowboxImpl(std::shared_ptr<BackendManager> manager = nullptr);
    ~StowboxImpl() override;

    // The process-wide engine, made on first use.
    static StowboxImpl& instance();

    void init(const std::string& homeFolder);
    const std::optional<std::string>& homeFolder() const { return m_homeFolder; }

    // Opens the box, or hands out the one already open under that name (names ignore letter case).
    // The cipher enciphers every value of the box; one cipher may serve several boxes.
    template <class E = Value>
    Box<E> openBox(const std::string& name, std::shared_ptr<StowboxCipher> cipher = nullptr) {
        open(name, false, std::move(cipher), typeid(E));
        return box<E>(name);
    }
    template <class E = Value>
    LazyBox<E> openLazyBox(const std::string& name) {
        open(name, true, nullptr, typeid(E));
        return lazyBox<E>(name);
    }

    // Typed look-ups of open boxes; no file access.
    template <class E = Value>
    Box<E> box(const std::string& name) const {
        return Box<E>(std::static_pointer_cast<BoxImpl>(lookUp(name, false, typeid(E))));
    }
    template <class E = Value>
    LazyBox<E> lazyBox(const std::string& name) const {
        return LazyBox<E>(std::static_pointer_cast<LazyBoxImpl>(lookUp(name, true, typeid(E))));
    }

    bool isBoxOpen(const std::string& name) const;
    // Deletes the open box of that name, or the files of one that is not open.
    void deleteBoxFromDisk(const std::string& name);

    std::shared_ptr<BoxBaseImpl> getBoxWithoutCheckInternal(const std::string& name) const override;
    void unregisterBox(const std::string& name) override;

private:
    void open(const std::string& name, bool lazy, std::shared_ptr<StowboxCipher> cipher,
              const std::type_info& valueType);
    std::shared_ptr<BoxBaseImpl> lookUp(const std::string& name, bool lazy, const std::type_info& valueType) const;

    std::shared_ptr<BackendManager> m_manager;
    std::optional<std::string> m_homeFolder;
    std::map<std::string, std::shared_ptr<BoxBaseImpl>> m_openBoxes;  // by lower-cased name
};

}  // namespace stowbox

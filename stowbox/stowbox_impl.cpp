// Opening, looking up and forgetting boxes. Every call completes before it returns, so two opens
// of one name can never overlap: the second finds the first box open.
#include "stowbox/stowbox_impl.h"

#include <typeindex>

#include "stowbox/adapters/built_in_adapters.h"
#include "stowbox/stowbox_error.h"

namespace stowbox {

StowboxImpl::StowboxImpl(std::shared_ptr<BackendManager> manager)
    : m_manager(manager ? std::move(manager) : std::make_shared<BackendManager>(BackendManager::select())) {
    registerBuiltInAdapters(*this);
}

StowboxImpl::~StowboxImpl() {
    // Closing unregisters, so walk a copy; this releases every lock the engine holds.
    const auto boxes = m_openBoxes;
    for (const auto& [name, box] : boxes) box->close();
}

StowboxImpl& StowboxImpl::instance() {
    static StowboxImpl engine;
    return engine;
}

void StowboxImpl::init(const std::string& homeFolder) { m_homeFolder = homeFolder; }

void StowboxImpl::open(const std::string& name, bool lazy, std::shared_ptr<StowboxCipher> cipher,
                       const std::type_info& valueType) {
    const std::string key = lowerCaseBoxName(name);
    if (m_openBoxes.contains(key)) return;  // the typed look-up that follows checks kind and type

    std::unique_ptr<StorageBackendVm> backend = m_manager->open(key, m_homeFolder, std::move(cipher));
    std::shared_ptr<BoxBaseImpl> box;
    if (lazy)
        box = std::make_shared<LazyBoxImpl>(*this, key, std::move(backend), valueType);
    else
        box = std::make_shared<BoxImpl>(*this, key, std::move(backend), valueType);
    try {
        box->initialize();
    } catch (...) {
        // Release the lock and the handles; nothing stays registered, so a later open reads the
        // files again.
        box->close();
        throw;
    }
    m_openBoxes.emplace(key, std::move(box));
}

std::shared_ptr<BoxBaseImpl> StowboxImpl::lookUp(const std::string& name, bool lazy,
                                                 const std::type_info& valueType) const {
    const std::string key = lowerCaseBoxName(name);
    const auto found = m_openBoxes.find(key);
    if (found == m_openBoxes.end()) throw StowboxError("Box not found. Did you forget to call Stowbox.openBox()?");
    const std::shared_ptr<BoxBaseImpl>& box = found->second;
    if (box->lazy() != lazy || box->valueType() != std::type_index(valueType))
        throw StowboxError("The box \"" + key + "\" is already open and of type " + box->typeDisplayName() + ".");
    return box;
}

bool StowboxImpl::isBoxOpen(const std::string& name) const {
    return m_openBoxes.contains(lowerCaseBoxName(name));
}

void StowboxImpl::deleteBoxFromDisk(const std::string& name) {
    const std::string key = lowerCaseBoxName(name);
    if (const auto found = m_openBoxes.find(key); found != m_openBoxes.end()) {
        const std::shared_ptr<BoxBaseImpl> box = found->second;  // outlives its unregistering
        box->deleteFromDisk();
        return;
    }
    m_manager->deleteBox(key, m_homeFolder);
}

std::shared_ptr<BoxBaseImpl> StowboxImpl::getBoxWithoutCheckInternal(const std::string& name) const {
    const auto found = m_openBoxes.find(lowerCaseBoxName(name));
    return found == m_openBoxes.end() ? nullptr : found->second;
}

void StowboxImpl::unregisterBox(const std::string& name) { m_openBoxes.erase(lowerCaseBoxName(name)); }

}  // namespace stowbox

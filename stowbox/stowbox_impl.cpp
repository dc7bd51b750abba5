// Opening, finding and forgetting boxes by name.
#include "stowbox/stowbox_impl.h"

#include <typeindex>
#include <vector>

#include "stowbox/adapters/built_in_adapters.h"
#include "stowbox/stowbox_error.h"

namespace stowbox {

// Maps lower-cased names to open boxes and passes disk work to the backend manager. Opening a new
// name runs through openNewBox, which opens the files, builds the box, loads it and only then
// enters it in the map; openBoxOf afterwards finds it again and checks its kind and value type. A
// box that closes or deletes itself leaves the map through unregisterBox.
StowboxImpl::StowboxImpl(std::shared_ptr<BackendManager> backendManager)
    : m_backendManager(std::move(backendManager)) {
    registerBuiltInAdapters(*this);
}

StowboxImpl::~StowboxImpl() {
    // Closing a box takes it out of m_openBoxes, which would break a loop over the map itself; the
    // copies also keep each box alive until its close is over.
    std::vector<std::shared_ptr<BoxBaseImpl>> open;
    for (const auto& [name, box] : m_openBoxes) open.push_back(box);
    for (const std::shared_ptr<BoxBaseImpl>& box : open) {
        try {
            box->close();
        } catch (const std::exception&) {
            // Nothing is left to report to; the box's files were written as they went.
        }
    }
}

StowboxImpl& StowboxImpl::instance() {
    // Built on the first call and destroyed at normal program exit, when the destructor closes the
    // boxes still open.
    static StowboxImpl engine;
    return engine;
}

void StowboxImpl::init(std::string homePath) {
    m_homePath = std::move(homePath);
}

void StowboxImpl::openNewBox(const std::string& name, bool lazy, std::shared_ptr<StowboxCipher> cipher,
                             const std::type_info& valueType) {
    std::unique_ptr<StorageBackend> backend = m_backendManager->open(name, m_homePath, std::move(cipher));
    std::shared_ptr<BoxBaseImpl> box;
    if (lazy)
        box = std::make_shared<LazyBoxImpl>(*this, name, std::move(backend), valueType);
    else
        box = std::make_shared<BoxImpl>(*this, name, std::move(backend), valueType);
    try {
        box->initialize();
    } catch (...) {
        // The caller hears of the load's failure, not of a close that failed after it.
        try {
            box->close();
        } catch (const std::exception&) {
        }
        throw;
    }
    // Entered last, so a box whose load failed is never found as open. The name arrives
    // lower-cased and not yet in the map: openBox and openLazyBox see to both.
    m_openBoxes.emplace(name, std::move(box));
}

std::shared_ptr<BoxBaseImpl> StowboxImpl::openBoxOf(std::string_view name, bool lazy,
                                                    const std::type_info& valueType) const {
    const std::string key = lowerCaseBoxName(name);
    const auto found = m_openBoxes.find(key);
    if (found == m_openBoxes.end())
        throw StowboxError("Box not found. Did you forget to call Stowbox.openBox()?");
    const std::shared_ptr<BoxBaseImpl>& box = found->second;
    // The template callers cast the result statically to BoxImpl or LazyBoxImpl, so a box of the
    // wrong kind must not get past this line.
    if (box->lazy() != lazy || box->valueType() != std::type_index(valueType))
        throw StowboxError("The box \"" + key + "\" is already open and of type " + box->typeDisplayName() +
                           ".");
    return box;
}

// Stops at the first box that reports a sync, so that one call stays short; the caller repeats it
// until it returns false.
bool StowboxImpl::syncNextFileFoundAtOpen() {
    for (const auto& [name, box] : m_openBoxes)
        if (box->syncFileFoundAtOpen()) return true;
    return false;
}

void StowboxImpl::whenCheckpointAheadWanted(std::function<void()> call) {
    m_backendManager->whenCheckpointAheadWanted(std::move(call));
}

void StowboxImpl::runDiskWaitsWith(DiskWaitRunner runner) {
    m_backendManager->runDiskWaitsWith(std::move(runner));
}

// Does the first piece of work it finds and returns true, so the order of the checks is their
// priority. Callers repeat it until it returns false.
bool StowboxImpl::checkpointAheadStep() {
    // A compaction whose copy another thread wrote is taken before any other step begins.
    for (const auto& [name, box] : m_openBoxes)
        if (box->endCompactionUnderWay()) return true;
    if (m_backendManager->checkpointAheadStep()) return true;
    for (const auto& [name, box] : m_openBoxes)
        if (box->compactAfterCheckpointAhead()) return true;
    return m_backendManager->syncRenamesStep();
}

bool StowboxImpl::isBoxOpen(std::string_view name) const {
    return m_openBoxes.contains(lowerCaseBoxName(name));
}

void StowboxImpl::deleteBoxFromDisk(std::string_view name) {
    const std::string key = lowerCaseBoxName(name);
    // The local pointer keeps the box alive while deleteFromDisk makes the engine drop its own
    // reference.
    if (const std::shared_ptr<BoxBaseImpl> box = getBoxWithoutCheckInternal(key))
        box->deleteFromDisk();
    else
        m_backendManager->deleteBox(key, m_homePath);
}

std::shared_ptr<BoxBaseImpl> StowboxImpl::getBoxWithoutCheckInternal(const std::string& name) const {
    const auto found = m_openBoxes.find(lowerCaseBoxName(name));
    return found == m_openBoxes.end() ? nullptr : found->second;
}

// Only the engine's reference goes; handles held elsewhere keep the closed box object. An unknown
// name is ignored, as for a box that is closed because its load failed before it was entered.
void StowboxImpl::unregisterBox(const std::string& name) {
    m_openBoxes.erase(lowerCaseBoxName(name));
}

}  // namespace stowbox

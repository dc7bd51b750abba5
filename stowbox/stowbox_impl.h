// The engine: the home folder, the type registry every box reads and writes with, and the open boxes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

#include "stowbox/backend/backend_manager.h"
#include "stowbox/backend/disk_wait.h"
#include "stowbox/box/box.h"
#include "stowbox/registry/type_registry_impl.h"

namespace stowbox {

class StowboxCipher;

// Box names are compared lower-cased in every operation. Not thread-safe: the app uses its
// engine from one thread.
class StowboxImpl final : public TypeRegistryImpl {
public:
    // Starts with the built-in adapters and no home folder.
    explicit StowboxImpl(std::shared_ptr<BackendManager> backendManager =
                             std::make_shared<BackendManager>(BackendManager::select()));
    // Closes the boxes still open, so handles that outlive the engine hold closed boxes.
    ~StowboxImpl() override;

    // The process-wide engine, made on first use.
    static StowboxImpl& instance();

    // The folder the box files lie in.
    void init(std::string homePath);
    const std::optional<std::string>& homePath() const { return m_homePath; }

    // An open box of the name is returned as it is, without touching its files (and refused
    // when it is of another kind or value type). Otherwise the box's files are opened and loaded;
    // an open that fails leaves nothing open and nothing registered.
    template <class E>
    Box<E> openBox(std::string_view name, std::shared_ptr<StowboxCipher> cipher = nullptr) {
        if (!isBoxOpen(name)) openNewBox(lowerCaseBoxName(name), false, std::move(cipher), typeid(E));
        return box<E>(name);
    }
    // A lazy box takes a cipher as a normal one does: its frames are checked under the key's CRC
    // at open and each value is deciphered when read, so the file is the same either way.
    template <class E>
    LazyBox<E> openLazyBox(std::string_view name, std::shared_ptr<StowboxCipher> cipher = nullptr) {
        if (!isBoxOpen(name)) openNewBox(lowerCaseBoxName(name), true, std::move(cipher), typeid(E));
        return lazyBox<E>(name);
    }

    // Typed look-ups of open boxes; no file access. E must be the box's value type exactly:
    // Value names an untyped box only.
    template <class E>
    Box<E> box(std::string_view name) const {
        return Box<E>(std::static_pointer_cast<BoxImpl>(openBoxOf(name, false, typeid(E))));
    }
    template <class E>
    LazyBox<E> lazyBox(std::string_view name) const {
        return LazyBox<E>(std::static_pointer_cast<LazyBoxImpl>(openBoxOf(name, true, typeid(E))));
    }

    bool isBoxOpen(std::string_view name) const;
    // Through the open box when there is one, else the files in the home folder.
    void deleteBoxFromDisk(std::string_view name);

    // Syncs the file of one open box as its open found it, where it was never synced since and the
    // box wrote nothing yet: the first flush of a box found on disk otherwise syncs its whole file
    // beside the commit log. False once no box is left to sync; a failed sync raises, and that box
    // refuses writes as after a failed flush.
    bool syncNextFileFoundAtOpen();
    // The commit log's checkpoint ahead of need: `call` is called after a commit that leaves the
    // log half full; each checkpointAheadStep then syncs one box file, or starts the log's new
    // epoch, or runs one compaction that waited for it, a compaction the rule called for while the
    // log held bytes of its box, or, once none is left, syncs the folder for the renames of the
    // compactions since, all at once. False once nothing is left to do (see CommitLog). Without a
    // call set, no step is wanted and compactions checkpoint all at once, as they always did.
    void whenCheckpointAheadWanted(std::function<void()> call);
    bool checkpointAheadStep();
    // From now on a step that syncs a box file hands its wait for the disk to `runner` and returns
    // while it waits (CommitLog::runDiskWaitsWith); empty, as at first, each step waits itself.
    // Setting it takes the outcome of a wait still under way first.
    void runDiskWaitsWith(DiskWaitRunner runner);

    std::shared_ptr<BoxBaseImpl> getBoxWithoutCheckInternal(const std::string& name) const override;
    void unregisterBox(const std::string& name) override;

private:
    void openNewBox(const std::string& name, bool lazy, std::shared_ptr<StowboxCipher> cipher,
                    const std::type_info& valueType);
    std::shared_ptr<BoxBaseImpl> openBoxOf(std::string_view name, bool lazy,
                                           const std::type_info& valueType) const;

    std::shared_ptr<BackendManager> m_backendManager;
    std::optional<std::string> m_homePath;
    std::unordered_map<std::string, std::shared_ptr<BoxBaseImpl>> m_openBoxes;  // by lower-cased name
};

}  // namespace stowbox

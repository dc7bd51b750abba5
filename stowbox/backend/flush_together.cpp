// Grouping the backends of a multi-box flush by the commit log they share.
#include "stowbox/backend/flush_together.h"

#include <utility>
#include <vector>

#include "stowbox/backend/commit_log.h"
#include "stowbox/backend/storage_backend_vm.h"

namespace stowbox {

void flushBackendsTogether(std::span<StorageBackend* const> backends) {
    // Boxes of one engine share one folder and so one log; a flush across folders is rare.
    std::vector<std::pair<CommitLog*, std::vector<StorageBackendVm*>>> logged;
    std::vector<StorageBackend*> own;
    for (StorageBackend* backend : backends) {
        auto* vm = dynamic_cast<StorageBackendVm*>(backend);
        CommitLog* log = vm ? vm->commitLog() : nullptr;
        if (!log) {
            own.push_back(backend);
            continue;
        }
        auto group = logged.begin();
        while (group != logged.end() && group->first != log) ++group;
        if (group == logged.end()) group = logged.insert(logged.end(), {log, {}});
        group->second.push_back(vm);
    }
    for (StorageBackend* backend : own) backend->startFlush();
    for (auto& [log, boxes] : logged) log->commit(boxes);
    for (StorageBackend* backend : own) backend->flush();
}

bool backendsKeepWriteOrder(std::span<StorageBackend* const> backends) {
    std::vector<StorageBackendVm*> vms;
    for (StorageBackend* backend : backends) {
        auto* vm = dynamic_cast<StorageBackendVm*>(backend);
        if (!vm || !vm->commitLog()) return false;
        vms.push_back(vm);
    }
    return !vms.empty() && vms.front()->commitLog()->keepsWriteOrder(vms);
}

}  // namespace stowbox

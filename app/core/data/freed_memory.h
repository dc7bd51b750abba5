// What a one-time making held let go of, and the memory freed given back to the system, off the
// screen thread.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent>

#include <utility>

namespace morvane {

// Returns to the system the pages the allocator keeps of freed memory. A making frees millions of
// blocks from the workers' arenas, which the allocator keeps for reuse: hundreds of megabytes once
// it stands, that nothing of a normal day would reuse. The allocator trims one arena at a time
// under that arena's lock, so a thread that allocates meanwhile waits at most for one arena's trim.
void giveBackFreedMemory();

// From now on, blocks of a megabyte or more are mapped and unmapped whole. By default the allocator
// raises that threshold to the largest block freed, up to 32 MiB, and keeps the blocks under it
// once freed: the lists of a making, grown by doubling, left each size they passed through in the
// arenas. Called as a making starts, so that only the first start after an update is changed.
void mapLargeBlocksWhole();

// A making's last step, on a worker: what it held let go of (the one owner of each, as a rule),
// then the memory freed given back, then `done` on the owner's thread.
class MakingLetGo final {
public:
    template <class Done>
    MakingLetGo(QObject* owner, Done done) {
        QObject::connect(&m_watcher, &QFutureWatcherBase::finished, owner, std::move(done));
    }
    // Waits for a letting go under way, `done` left uncalled.
    ~MakingLetGo() {
        m_watcher.disconnect();
        m_watcher.waitForFinished();
    }
    Q_DISABLE_COPY_MOVE(MakingLetGo)

    template <class... Held>
    void start(Held... held) {
        m_watcher.setFuture(QtConcurrent::run([... held = std::move(held)]() mutable {
            ((held = Held{}), ...);
            giveBackFreedMemory();
        }));
    }

private:
    QFutureWatcher<void> m_watcher;
};

}  // namespace morvane

// What a one-time making held let go of off the screen thread, and how the memory it freed goes
// back to the system.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent>

#include <utility>

namespace morvane {

// From now on, blocks of a megabyte or more are mapped and unmapped whole. By default the allocator
// raises that threshold to the largest block freed, up to 32 MiB, and keeps the blocks under it
// once freed: the lists of a making, grown by doubling, left each size they passed through in the
// arenas. Called as a making starts, so that only the first start after an update is changed.
void mapLargeBlocksWhole();

// Returns to the system the pages of freed blocks the allocator keeps. A making's worker reads
// years of records in its own arena and frees them all at the end: at ten years 190 MiB stayed
// with that arena, held by the few hundred blocks still in use among them, until the program
// closed. The trim takes each arena's lock in turn, so it holds the screen thread only while the
// screen thread's own arena is trimmed, or when it frees a block of a worker's arena meanwhile;
// a making therefore writes back copies made on the screen thread, never the worker's blocks,
// and the screen thread's arena keeps little freed memory to trim (1-2 MiB at ten years). While
// the boxes kept the worker's blocks, a trim froze the window 100-190 ms.
void giveBackFreedMemory();

// A making's last step, on a worker: what it held let go of (the one owner of each, as a rule),
// the memory freed given back, then `done` on the owner's thread.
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
        m_watcher.setFuture(
            QtConcurrent::run([... held = std::move(held)]() mutable {
                ((held = Held{}), ...);
                giveBackFreedMemory();
            }));
    }

private:
    QFutureWatcher<void> m_watcher;
};

}  // namespace morvane

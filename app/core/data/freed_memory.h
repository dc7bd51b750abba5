// What a one-time making held let go of off the screen thread, and how its large blocks go back to
// the system as they are freed.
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
// The small blocks freed stay with the allocator: a trim of its arenas held the main arena's lock
// for 100-190 ms at ten years, and the screen thread, allocating meanwhile, froze that long.
void mapLargeBlocksWhole();

// A making's last step, on a worker: what it held let go of (the one owner of each, as a rule),
// then `done` on the owner's thread.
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
            QtConcurrent::run([... held = std::move(held)]() mutable { ((held = Held{}), ...); }));
    }

private:
    QFutureWatcher<void> m_watcher;
};

}  // namespace morvane

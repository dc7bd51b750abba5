// The engine's box files synced between turns of the event loop, a file a turn, so that a save
// waits for the disk only for its own commit:
// - the files the engine found on disk at its open, once the window shows. The first flush of a
//   box found on disk syncs its whole file beside the commit log, since another process may have
//   left its bytes in the page cache: without this, the first bill after every start waited for
//   the disk once for each box it wrote.
// - the commit log's checkpoint ahead of need, whenever the log asks for it, half full, and the
//   compactions that waited for it. Taken all at once, the checkpoint syncs every box file a sale
//   writes, about fifteen, inside the sale that meets the full log; and a compaction of a busy box
//   (the settings, the sync queue, every few bills) would otherwise take one first. A step that
//   syncs a box file waits for the disk on a worker thread, and the next step follows once it
//   has: the screen goes on meanwhile, where a slow disk held it for tens of milliseconds a step.
#pragma once

#include <QObject>
#include <QThreadPool>

#include <functional>

namespace stowbox {
class StowboxImpl;
}  // namespace stowbox

namespace morvane {

class BoxFilesSync final : public QObject {
public:
    // `engine` outlives this; from now on its commit log's checkpoint is taken ahead of need.
    explicit BoxFilesSync(stowbox::StowboxImpl& engine);
    ~BoxFilesSync() override;

    // The found files, from the next turn on, until none is left. A sync that fails is reported
    // and ends it: its box refuses writes, as its first flush would have found.
    void start();
    // Whether none of the found files is left to sync, or a sync failed.
    bool done() const { return m_done; }
    // Whether a step of the checkpoint ahead of need waits for a turn, or for the disk.
    bool checkpointing() const { return m_checkpointing; }

private:
    // A step a turn while the engine has one to take. A step that fails is reported and ends
    // them, until the log asks again: its box refuses writes, as after a failed flush.
    void takeCheckpointSteps();
    // Runs the engine's wait on a worker thread; the steps go on once it has ended.
    void waitOffThread(std::function<void()> wait);

    stowbox::StowboxImpl& m_engine;
    bool m_done = false;
    bool m_checkpointing = false;
    bool m_diskWaiting = false;  // a step's wait for the disk runs on m_diskThread
    // A thread of its own: a wait that the shared pool queued behind long work would hold up
    // the next save, which takes its outcome first.
    QThreadPool m_diskThread;
};

}  // namespace morvane

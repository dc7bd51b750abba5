// The box files the engine found on disk at its open, synced one a turn of the event loop once the
// window shows. The first flush of a box found on disk syncs its whole file beside the commit log,
// since another process may have left its bytes in the page cache: without this, the first bill
// after every start waited for the disk once for each box it wrote, and every later one twice.
#pragma once

#include <QObject>

namespace stowbox {
class StowboxImpl;
}  // namespace stowbox

namespace morvane {

class FoundFilesSync final : public QObject {
public:
    // `engine` outlives this.
    explicit FoundFilesSync(stowbox::StowboxImpl& engine) : m_engine(engine) {}

    // From the next turn on, one file a turn until none is left. A sync that fails is reported
    // and ends it: its box refuses writes, as its first flush would have found.
    void start();
    // Whether none is left to sync, or a sync failed.
    bool done() const { return m_done; }

private:
    stowbox::StowboxImpl& m_engine;
    bool m_done = false;
};

}  // namespace morvane

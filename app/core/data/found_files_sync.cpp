/*
 * Syncs the found box files by a start() that queues itself again.
 */
#include "core/data/found_files_sync.h"

#include <QDebug>

#include <exception>

#include "core/utils/next_turn.h"
#include "stowbox/stowbox_impl.h"

namespace morvane {

void FoundFilesSync::start() {
    onNextTurn(*this, [this] {
        try {
            // True means another turn; m_done is set only after false or a throw.
            if (m_engine.syncNextFileFoundAtOpen()) return start();
        } catch (const std::exception& error) {
            qWarning().noquote() << "A box file found at the start could not be synced:" << error.what();
        }
        m_done = true;
    });
}

}  // namespace morvane

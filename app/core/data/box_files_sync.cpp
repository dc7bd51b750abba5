#include "core/data/box_files_sync.h"

#include <QDebug>

#include <exception>

#include "core/utils/next_turn.h"
#include "stowbox/stowbox_impl.h"

namespace morvane {

BoxFilesSync::BoxFilesSync(stowbox::StowboxImpl& engine) : m_engine(engine) {
    // Asked in the middle of a write: the steps wait for the turns after it.
    m_engine.whenCheckpointAheadWanted([this] {
        if (m_checkpointing) return;
        m_checkpointing = true;
        takeCheckpointSteps();
    });
}

BoxFilesSync::~BoxFilesSync() {
    m_engine.whenCheckpointAheadWanted({});
}

void BoxFilesSync::start() {
    onNextTurn(*this, [this] {
        try {
            if (m_engine.syncNextFileFoundAtOpen()) return start();
        } catch (const std::exception& error) {
            qWarning().noquote() << "A box file found at the start could not be synced:" << error.what();
        }
        m_done = true;
    });
}

void BoxFilesSync::takeCheckpointSteps() {
    onNextTurn(*this, [this] {
        try {
            if (m_engine.checkpointAheadStep()) return takeCheckpointSteps();
        } catch (const std::exception& error) {
            qWarning().noquote() << "The shop's data could not be checkpointed ahead:" << error.what();
        }
        m_checkpointing = false;
    });
}

}  // namespace morvane

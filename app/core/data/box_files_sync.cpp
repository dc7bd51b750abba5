#include "core/data/box_files_sync.h"

#include <QDebug>

#include <exception>
#include <functional>
#include <utility>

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
    eachTurn(&stowbox::StowboxImpl::syncNextFileFoundAtOpen, "A box file found at the start could not be synced:",
             [this] { m_done = true; });
}

void BoxFilesSync::takeCheckpointSteps() {
    eachTurn(&stowbox::StowboxImpl::checkpointAheadStep, "The shop's data could not be checkpointed ahead:",
             [this] { m_checkpointing = false; });
}

void BoxFilesSync::eachTurn(bool (stowbox::StowboxImpl::*step)(), const char* failure, std::function<void()> ended) {
    onNextTurn(*this, [this, step, failure, ended = std::move(ended)] {
        try {
            if ((m_engine.*step)()) return eachTurn(step, failure, ended);
        } catch (const std::exception& error) {
            qWarning().noquote() << failure << error.what();
        }
        ended();
    });
}

}  // namespace morvane

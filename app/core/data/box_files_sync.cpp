#include "core/data/box_files_sync.h"

#include <QDebug>
#include <QFutureWatcher>
#include <QtConcurrent>

#include <exception>

#include "core/utils/next_turn.h"
#include "stowbox/stowbox_impl.h"

namespace morvane {

BoxFilesSync::BoxFilesSync(stowbox::StowboxImpl& engine) : m_engine(engine) {
    m_diskThread.setMaxThreadCount(1);
    // Asked in the middle of a write: the steps wait for the turns after it.
    m_engine.whenCheckpointAheadWanted([this] {
        if (m_checkpointing) return;
        m_checkpointing = true;
        takeCheckpointSteps();
    });
    m_engine.runDiskWaitsWith([this](std::function<void()> wait) { waitOffThread(std::move(wait)); });
}

BoxFilesSync::~BoxFilesSync() {
    m_engine.whenCheckpointAheadWanted({});
    // Takes the outcome of a wait still running, so that it ends before this does.
    m_engine.runDiskWaitsWith({});
}

void BoxFilesSync::waitOffThread(std::function<void()> wait) {
    m_diskWaiting = true;
    // Owned by this: a wait that ends after this is gone calls nothing.
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_diskWaiting = false;
        takeCheckpointSteps();
    });
    watcher->setFuture(QtConcurrent::run(&m_diskThread, std::move(wait)));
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
            if (m_engine.checkpointAheadStep()) {
                // A step waiting for the disk on a worker thread brings the next when it ends.
                if (!m_diskWaiting) takeCheckpointSteps();
                return;
            }
        } catch (const std::exception& error) {
            qWarning().noquote() << "The shop's data could not be checkpointed ahead:" << error.what();
        }
        m_checkpointing = false;
    });
}

}  // namespace morvane

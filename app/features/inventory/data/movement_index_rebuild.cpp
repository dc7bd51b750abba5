#include "features/inventory/data/movement_index_rebuild.h"

#include <QDebug>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "core/data/snapshot_walk.h"
#include "stowbox/box/compaction_hold.h"
#include "stowbox/box/lazy_box_snapshot.h"

namespace morvane {

struct MovementIndexRebuild::Made {
    std::size_t taken = 0;
    std::vector<stowbox::Key> unreadable;
    std::vector<std::pair<stowbox::Key, stowbox::Value>> entries;  // written back in slices
    std::size_t written = 0;
};

namespace {

constexpr std::size_t kProgressEvery = 4096;  // movements between two reports

// On the worker: every movement of the snapshot into a draft over no box, and that into the
// entries to write back. Shares nothing with the screen thread but the promise.
void readMovements(QPromise<std::shared_ptr<MovementIndexRebuild::Made>>& promise,
                   std::shared_ptr<stowbox::LazyBoxSnapshot> snapshot) {
    auto made = std::make_shared<MovementIndexRebuild::Made>();
    MovementIndexDraft draft;
    const bool whole = walkSnapshot(promise, *snapshot, kProgressEvery, [&](std::size_t i) {
        const std::optional<stowbox::Value> value = snapshot->read(i);
        const std::shared_ptr<StockMovementModel> movement = value ? value->asRecord<StockMovementModel>() : nullptr;
        if (!movement) {
            made->unreadable.push_back(snapshot->key(i));
            return;
        }
        draft.take(*movement);
        ++made->taken;
    });
    if (!whole) return;
    made->entries = draft.takeEntries();
    promise.addResult(std::move(made));
}

}  // namespace

MovementIndexRebuild::MovementIndexRebuild(MovementBox movements, QObject* parent)
    : QObject(parent), m_movements(std::move(movements)) {
    connect(&m_watcher, &QFutureWatcherBase::progressValueChanged, this, [this](int done) {
        if (!m_making) return;
        m_making->done = std::size_t(done);
        reportProgress();
    });
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &MovementIndexRebuild::taken);
}

MovementIndexRebuild::~MovementIndexRebuild() {
    m_watcher.disconnect(this);
    m_watcher.cancel();
    m_watcher.waitForFinished();
}

void MovementIndexRebuild::start() {
    m_making = m_movements.making();
    if (!m_making || m_running) return;
    m_running = true;
    m_hold = std::make_unique<stowbox::CompactionHold>();
    auto snapshot = std::make_shared<stowbox::LazyBoxSnapshot>(m_movements.movements().impl()->snapshot());
    // What was written before the snapshot is in it.
    m_making->noted.clear();
    m_making->total = snapshot->size();
    m_making->done = 0;
    reportProgress();
    m_watcher.setFuture(QtConcurrent::run(readMovements, std::move(snapshot)));
}

void MovementIndexRebuild::taken() {
    m_hold.reset();
    // Given up meanwhile: a read made the index at once, or the movements were cleared.
    if (m_watcher.isCanceled() || m_watcher.future().resultCount() == 0 || m_movements.making() != m_making) {
        end();
        return;
    }
    m_made = m_watcher.result();
    try {
        // From an empty index: what it held was made from other movements.
        m_movements.emptyIndexForMaking();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("The index of stock movements could not be emptied: %1")
                                    .arg(QString::fromUtf8(error.what()));
        m_movements.dropMaking();
        end();
        return;
    }
    writeSlice();
}

void MovementIndexRebuild::writeSlice() {
    if (m_movements.making() != m_making) {
        end();
        return;
    }
    Made& made = *m_made;
    try {
        if (!writeNextSlice(made.entries, made.written, m_movements.index(), kSliceEntries)) {
            m_movements.settleMaking(made.unreadable);
            qDebug().noquote()
                << QStringLiteral("The index of stock movements was made again: %1 movement(s)").arg(made.taken);
            end();
            return;
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("The index of stock movements could not be written: %1")
                                    .arg(QString::fromUtf8(error.what()));
        m_movements.dropMaking();
        end();
        return;
    }
    QTimer::singleShot(0, this, &MovementIndexRebuild::writeSlice);
}

void MovementIndexRebuild::reportProgress() {
    m_percentDone.setValue(m_making->percent());
    emit progressed(m_making->done, m_making->total);
}

void MovementIndexRebuild::end() {
    m_made.reset();
    m_making.reset();
    m_running = false;
    m_percentDone.setValue(std::nullopt);
    emit finished();
}

}  // namespace morvane

#include "features/inventory/data/movement_index_rebuild.h"

#include <QDebug>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <exception>
#include <future>
#include <utility>
#include <vector>

#include "core/data/freed_memory.h"
#include "core/data/making_turn.h"
#include "core/data/sliced_syncs.h"
#include "core/data/snapshot_walk.h"
#include "features/inventory/data/movement_index_draft.h"
#include "features/inventory/data/movement_walk_lists.h"
#include "stowbox/box/compaction_hold.h"
#include "stowbox/box/lazy_box_places.h"

namespace morvane {

struct MovementIndexRebuild::Made {
    std::size_t taken = 0;
    std::vector<stowbox::KeyPlace> unreadable;  // frames that did not read back as a movement
    // Handed over in slices; apart, to be let go on a worker while the future holds the rest.
    std::unique_ptr<MovementIndexDraft> draft = std::make_unique<MovementIndexDraft>();
    SlicedSyncs syncs;
};

namespace {

constexpr std::size_t kProgressEvery = 4096;  // movements between two reports

using ListsPromise = std::promise<std::shared_ptr<const MovementWalkLists>>;

std::shared_ptr<StockMovementModel> movementOf(const stowbox::Value& value) {
    return value.asRecord<StockMovementModel>();
}

// On the worker, in the order the movements lie in the file: first where each reference's and
// product's movements and the wastage lie, the few fields a posting's reads need, handed over at
// once; then every movement into a draft over no box, whose entries the screen thread takes a
// slice at a time. Shares nothing with the screen thread but the promises.
void readMovements(QPromise<std::shared_ptr<MovementIndexRebuild::Made>>& promise,
                   std::shared_ptr<stowbox::LazyBoxPlaces> places, std::shared_ptr<ListsPromise> listsPromise,
                   std::shared_future<void> turn) {
    constexpr int kWalks = 2;
    auto lists = std::make_shared<MovementWalkLists>(places->size());
    if (!walkPlaces(
            promise, *places, kProgressEvery,
            [&](const stowbox::KeyPlace& place, stowbox::Key&&, stowbox::Value&& value) {
                if (const std::shared_ptr<StockMovementModel> movement = movementOf(value)) lists->take(place, *movement);
            },
            {.index = 0, .count = kWalks})) {
        listsPromise->set_value(nullptr);
        return;
    }
    lists->seal();
    listsPromise->set_value(std::move(lists));
    if (!waitForTurn(turn, promise)) return;

    auto made = std::make_shared<MovementIndexRebuild::Made>();
    const auto unreadable = [&](const stowbox::KeyPlace& place) { made->unreadable.push_back(place); };
    const bool whole = walkPlaces(
        promise, *places, kProgressEvery,
        [&](const stowbox::KeyPlace& place, stowbox::Key&&, stowbox::Value&& value) {
            const std::shared_ptr<StockMovementModel> movement = movementOf(value);
            if (!movement) {
                unreadable(place);
                return;
            }
            made->draft->take(*movement);
            ++made->taken;
        },
        {.index = 1, .count = kWalks}, unreadable);
    if (whole) promise.addResult(std::move(made));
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
    mapLargeBlocksWhole();
    m_hold = std::make_unique<stowbox::CompactionHold>();
    auto places = std::make_shared<stowbox::LazyBoxPlaces>(m_movements.movements().impl()->places());
    // What was written before the places were taken is where they lead.
    m_making->noted.clear();
    // Each movement is read twice, its few listed fields first.
    m_making->total = 2 * places->size();
    m_making->done = 0;
    auto lists = std::make_shared<ListsPromise>();
    m_making->lists = lists->get_future().share();
    reportProgress();
    m_watcher.setFuture(QtConcurrent::run(readMovements, std::move(places), std::move(lists), m_turn));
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
        giveUp("emptied", error);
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
        std::vector<std::pair<stowbox::Key, stowbox::Value>> slice = made.draft->takeEntries(kSliceEntries);
        if (slice.empty()) {
            m_movements.settleMaking(made.unreadable);
            if (made.taken > 0)
                qDebug().noquote()
                    << QStringLiteral("The index of stock movements was made again: %1 movement(s)").arg(made.taken);
            end();
            return;
        }
        stowbox::LazyBox<stowbox::Value> index = m_movements.index();
        index.putAll(std::move(slice));
        made.syncs.written(index);
    } catch (const std::exception& error) {
        giveUp("written", error);
        return;
    }
    QTimer::singleShot(0, this, &MovementIndexRebuild::writeSlice);
}

void MovementIndexRebuild::reportProgress() {
    m_percentDone.setValue(m_making->percent());
    emit progressed(m_making->done, m_making->total);
}

void MovementIndexRebuild::giveUp(const char* step, const std::exception& error) {
    qWarning().noquote() << QStringLiteral("The index of stock movements could not be %1: %2")
                                .arg(QLatin1String(step), QString::fromUtf8(error.what()));
    m_movements.dropMaking();
    end();
}

void MovementIndexRebuild::end() {
    // The draft's ids and tags and the walk's lists are let go on a worker: freed here, millions
    // of them held the screen thread for a fifth of a second.
    std::shared_ptr<MovementIndexDraft> draft = m_made ? std::move(m_made->draft) : nullptr;
    std::shared_future<std::shared_ptr<const MovementWalkLists>> lists;
    if (m_making) lists = std::exchange(m_making->lists, {});
    m_made.reset();
    m_making.reset();
    m_running = false;
    m_percentDone.setValue(std::nullopt);
    // The making stands once what it held is let go of.
    m_letGo.start(std::move(draft), std::move(lists));
}

}  // namespace morvane

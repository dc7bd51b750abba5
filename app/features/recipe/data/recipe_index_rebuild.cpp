#include "features/recipe/data/recipe_index_rebuild.h"

#include <QDebug>
#include <QPromise>
#include <QThread>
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
#include "stowbox/box/compaction_hold.h"
#include "stowbox/box/lazy_box_places.h"

namespace morvane {

struct RecipeIndexRebuild::Made {
    std::size_t taken = 0;
    // Handed over in slices; apart, to be let go on a worker.
    std::unique_ptr<RecipeDocIndexDraft> draft = std::make_unique<RecipeDocIndexDraft>();
    SlicedSyncs syncs;
};

namespace {

constexpr std::size_t kProgressEvery = 4096;  // documents between two reports

using FindsPromise = std::promise<std::shared_ptr<const RecipeWalkFinds>>;

// A sale waits for the first walk: it reads on every core but one for the screen thread and one
// for each of the other two makings' workers, and on half of a small machine's. At ten years a
// walk of 2.7 GB on four readers beside those kept a sale waiting 0.6 to 1.4 s; on twelve it ends
// before the sale's first read.
std::size_t firstWalkReaders() {
    constexpr int kOthers = 3;
    constexpr int kMostReaders = 12;  // more share the machine's memory bandwidth for little gain
    const int cores = QThread::idealThreadCount();
    return std::size_t(std::clamp(std::max(cores / 2, cores - kOthers), 1, kMostReaders));
}

// On the worker, in the order the documents lie in the file: first a quick walk for what a sale
// needs (the held documents, where each bill's consumption lies), handed over at once; then every
// document into a draft over no box, whose entries the screen thread takes a slice at a time.
// Shares nothing with the screen thread but the promises.
void readDocs(QPromise<std::shared_ptr<RecipeIndexRebuild::Made>>& promise,
              std::shared_ptr<stowbox::LazyBoxPlaces> places, std::shared_ptr<FindsPromise> findsPromise,
              std::shared_future<void> turn) {
    constexpr int kWalks = 2;
    std::vector<RecipeWalkFinds> found(places->readers());
    if (!walkPlacesTogether(promise, *places, kProgressEvery,
                            [&](std::size_t reader, const stowbox::KeyPlace& place, stowbox::Key&& key,
                                stowbox::Value&& value) { found[reader].take(place, key, value); },
                            {.index = 0, .count = kWalks})) {
        findsPromise->set_value(nullptr);
        return;
    }
    auto finds = std::make_shared<RecipeWalkFinds>(std::move(found.front()));
    for (std::size_t reader = 1; reader < found.size(); ++reader) finds->join(std::move(found[reader]));
    findsPromise->set_value(std::move(finds));
    if (!waitForTurn(turn, promise)) return;

    auto made = std::make_shared<RecipeIndexRebuild::Made>();
    RecipeDocIndexDraft& draft = *made->draft;
    const bool whole = walkPlaces(promise, *places, kProgressEvery,
                                  [&](const stowbox::KeyPlace&, stowbox::Key&& key, stowbox::Value&& value) {
                                      if (!key.isText()) return;
                                      draft.take(key.asText(), value);
                                      ++made->taken;
                                  },
                                  {.index = 1, .count = kWalks});
    if (!whole) return;
    draft.stage();
    promise.addResult(std::move(made));
}

}  // namespace

RecipeIndexRebuild::RecipeIndexRebuild(RecipeStore& store, QObject* parent) : QObject(parent), m_store(store) {
    connect(&m_watcher, &QFutureWatcherBase::progressValueChanged, this, [this](int done) {
        if (!m_making) return;
        m_making->done = std::size_t(done);
        reportProgress();
    });
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &RecipeIndexRebuild::taken);
}

RecipeIndexRebuild::~RecipeIndexRebuild() {
    m_watcher.disconnect(this);
    m_watcher.cancel();
    m_watcher.waitForFinished();
}

void RecipeIndexRebuild::start() {
    m_making = m_store.indexMaking();
    if (!m_making || m_running) return;
    m_running = true;
    mapLargeBlocksWhole();
    m_hold = std::make_unique<stowbox::CompactionHold>();
    auto places = std::make_shared<stowbox::LazyBoxPlaces>(m_store.m_box.impl()->places(firstWalkReaders()));
    auto finds = std::make_shared<FindsPromise>();
    m_making->beginWalk(finds->get_future().share());
    // Each document is read twice, the few fields a sale needs first.
    m_making->total = 2 * places->size();
    m_making->done = 0;
    reportProgress();
    m_watcher.setFuture(QtConcurrent::run(readDocs, std::move(places), std::move(finds), m_turn));
}

void RecipeIndexRebuild::taken() {
    // Given up meanwhile: a read made the index at once.
    if (m_watcher.isCanceled() || m_watcher.future().resultCount() == 0 || m_store.indexMaking() != m_making) {
        end();
        return;
    }
    m_made = m_watcher.result();
    // The documents written since the walk began are taken in at the end, from how the walk met
    // them to how they stand then. From an empty index: what it held was made from other
    // documents, and its check stays disagreeing until the end.
    stowbox::LazyBox<stowbox::Value> index = m_store.m_index.box();
    index.clear();
    m_store.m_index.markToBeMade();
    writeSlice();
}

void RecipeIndexRebuild::writeSlice() {
    if (m_store.indexMaking() != m_making) {
        end();
        return;
    }
    Made& made = *m_made;
    try {
        std::vector<std::pair<stowbox::Key, stowbox::Value>> slice = made.draft->takeEntries(kSliceEntries);
        if (slice.empty()) {
            m_store.endMaking();
            if (made.taken > 0)
                qDebug().noquote() << QStringLiteral("The recipe index was made again from %1 document(s)").arg(made.taken);
            end();
            return;
        }
        stowbox::LazyBox<stowbox::Value> index = m_store.m_index.box();
        index.putAll(std::move(slice));
        made.syncs.written(index);
    } catch (const std::exception& error) {
        // The index still disagrees: the first read that needs it, or the next start, makes it.
        qWarning().noquote() << QStringLiteral("The recipe index could not be written: %1")
                                    .arg(QString::fromUtf8(error.what()));
        end();
        return;
    }
    QTimer::singleShot(0, this, &RecipeIndexRebuild::writeSlice);
}

void RecipeIndexRebuild::reportProgress() {
    m_percentDone.setValue(m_making->percent());
    emit progressed(m_making->done, m_making->total);
}

void RecipeIndexRebuild::end() {
    // Until now the store read the places the walk found.
    m_hold.reset();
    std::shared_ptr<RecipeDocIndexDraft> draft = m_made ? std::move(m_made->draft) : nullptr;
    m_made.reset();
    m_making.reset();
    m_running = false;
    m_percentDone.setValue(std::nullopt);
    // The making stands once what it held is let go of.
    m_letGo.start(std::move(draft));
}

}  // namespace morvane

#include "features/recipe/data/recipe_index_rebuild.h"

#include <QDebug>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <exception>
#include <utility>

#include "core/data/snapshot_walk.h"
#include "stowbox/box/compaction_hold.h"
#include "stowbox/box/lazy_box_snapshot.h"

namespace morvane {

struct RecipeIndexRebuild::Made {
    RecipeDocIndexDraft draft;
    std::size_t taken = 0;
    std::vector<std::pair<stowbox::Key, stowbox::Value>> entries;  // once read, written in slices
    std::size_t written = 0;
};

namespace {

constexpr std::size_t kProgressEvery = 4096;  // documents between two reports

// On the worker: every document of the snapshot into a draft over no box. Shares nothing with
// the screen thread but the promise.
void readDocs(QPromise<std::shared_ptr<RecipeIndexRebuild::Made>>& promise,
              std::shared_ptr<stowbox::LazyBoxSnapshot> snapshot) {
    auto made = std::make_shared<RecipeIndexRebuild::Made>();
    const bool whole = walkSnapshot(promise, *snapshot, kProgressEvery, [&](std::size_t i) {
        const stowbox::Key& key = snapshot->key(i);
        if (!key.isText()) return;
        const std::optional<stowbox::Value> value = snapshot->read(i);
        if (!value) return;
        made->draft.take(key.asText(), *value);
        ++made->taken;
    });
    if (!whole) return;
    made->draft.stage();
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
    m_hold = std::make_unique<stowbox::CompactionHold>();
    auto snapshot = std::make_shared<stowbox::LazyBoxSnapshot>(m_store.m_box.impl()->snapshot());
    // What was written before the snapshot is in it.
    m_making->noted.clear();
    m_making->total = snapshot->size();
    m_making->done = 0;
    reportProgress();
    m_watcher.setFuture(QtConcurrent::run(readDocs, std::move(snapshot)));
}

void RecipeIndexRebuild::taken() {
    m_hold.reset();
    // Given up meanwhile: a read made the index at once.
    if (m_watcher.isCanceled() || m_watcher.future().resultCount() == 0 || m_store.indexMaking() != m_making) {
        end();
        return;
    }
    m_made = m_watcher.result();
    // The documents written while the worker read: each from how the snapshot had it to how it stands.
    for (const RecipeDocIndex::DocChange& change : m_store.takeNotedChanges()) m_made->draft.change(change);
    m_made->entries = m_made->draft.takeEntries();
    // From an empty index: what it held was made from other documents, and its check stays
    // disagreeing until the end.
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
        if (!writeNextSlice(made.entries, made.written, m_store.m_index.box(), kSliceEntries)) {
            m_store.endMaking();
            qDebug().noquote() << QStringLiteral("The recipe index was made again from %1 document(s)").arg(made.taken);
            end();
            return;
        }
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
    m_made.reset();
    m_making.reset();
    m_running = false;
    m_percentDone.setValue(std::nullopt);
    emit finished();
}

}  // namespace morvane

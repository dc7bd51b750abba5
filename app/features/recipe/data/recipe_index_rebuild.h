// The recipe index made again after an update, once the window shows: the documents are read on a
// worker thread while the counter goes on selling, first for what a sale needs, then for the whole
// index, and the entries are written back on the screen thread a slice at a time.
#pragma once

#include <QFutureWatcher>
#include <QObject>

#include <cstddef>
#include <future>
#include <memory>
#include <optional>

#include "core/data/freed_memory.h"
#include "core/utils/value_notifier.h"
#include "features/recipe/data/recipe_store.h"

namespace stowbox {
class CompactionHold;
}

namespace morvane {

class RecipeIndexRebuild final : public QObject {
    Q_OBJECT
public:
    // The store outlives this.
    explicit RecipeIndexRebuild(RecipeStore& store, QObject* parent = nullptr);
    // A making under way is stopped; the index stays marked, to be made at the next start.
    ~RecipeIndexRebuild() override;
    Q_DISABLE_COPY_MOVE(RecipeIndexRebuild)

    // The second walk, which makes the draft, waits for `turn` (MakingTurn); by default it goes at once.
    void setTurn(std::shared_future<void> turn) { m_turn = std::move(turn); }
    // Starts the making the store's open put off; nothing when there is none.
    void start();
    bool running() const { return m_running; }
    // How far the making has come, in percent, while it runs; none when it does not.
    ValueNotifier<std::optional<int>>& percentDone() { return m_percentDone; }
    // Entries written back per turn of the event loop.
    static constexpr std::size_t kSliceEntries = 256;
    // What the worker made of the documents, then written back.
    struct Made;

signals:
    void progressed(std::size_t done, std::size_t total);
    // The index stands again, or the making was given up (a read made it at once).
    void finished();

private:
    void taken();
    void writeSlice();
    void reportProgress();
    void end();

    RecipeStore& m_store;
    std::shared_ptr<RecipeStore::Making> m_making;
    // While the worker reads the documents' log, and the store the places it found, no compaction
    // moves the frames they read.
    std::unique_ptr<stowbox::CompactionHold> m_hold;
    std::shared_future<void> m_turn;
    QFutureWatcher<std::shared_ptr<Made>> m_watcher;
    std::shared_ptr<Made> m_made;  // read, being written back
    bool m_running = false;
    ValueNotifier<std::optional<int>> m_percentDone{std::nullopt};
    MakingLetGo m_letGo{this, [this] { emit finished(); }};
};

}  // namespace morvane

// The bills' look-ups and summaries made again after an update, once the window shows: the bills
// are read and deciphered on a worker thread while the counter goes on billing, and the result is
// written back on the screen thread a slice at a time.
#pragma once

#include <QFutureWatcher>
#include <QObject>

#include <cstddef>
#include <memory>
#include <optional>

#include "core/data/freed_memory.h"
#include "core/utils/value_notifier.h"
#include "features/order/data/bill_model.h"
#include "features/order/data/bill_summaries.h"
#include "stowbox/box/box.h"

namespace stowbox {
class CompactionHold;
}

namespace morvane {

class BillSummariesRebuild final : public QObject {
    Q_OBJECT
public:
    // Both name the boxes that BillBox::open left, which outlive this.
    BillSummariesRebuild(stowbox::LazyBox<BillModel> bills, BillSummaries summaries, QObject* parent = nullptr);
    // A making under way is stopped; its summaries stay marked, to be made at the next start.
    ~BillSummariesRebuild() override;
    Q_DISABLE_COPY_MOVE(BillSummariesRebuild)

    // Starts the making the open left marked; nothing when there is none.
    void start();
    bool running() const { return m_running; }
    // How far the making has come, in percent, while it runs; none when it does not.
    ValueNotifier<std::optional<int>>& percentDone() { return m_percentDone; }
    // Entries written back per turn of the event loop.
    static constexpr std::size_t kSliceEntries = 256;
    // What the worker made of the bills, then written back.
    struct Made;

signals:
    // Bills read of all, now and then while they are read.
    void progressed(std::size_t done, std::size_t total);
    // The summaries stand again (or the making was dropped with the bills it made).
    void finished();

private:
    void taken();
    void writeSlice();
    void reportProgress();
    void end();

    stowbox::LazyBox<BillModel> m_bills;
    BillSummaries m_summaries;
    std::shared_ptr<BillSummaries::Making> m_making;
    // While the worker reads the bills' log, no compaction moves the frames it reads.
    std::unique_ptr<stowbox::CompactionHold> m_hold;
    QFutureWatcher<std::shared_ptr<Made>> m_watcher;
    std::shared_ptr<Made> m_made;  // read, being written back
    bool m_running = false;
    ValueNotifier<std::optional<int>> m_percentDone{std::nullopt};
    MakingLetGo m_letGo{this, [this] { emit finished(); }};
};

}  // namespace morvane

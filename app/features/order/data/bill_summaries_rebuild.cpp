#include "features/order/data/bill_summaries_rebuild.h"

#include <QDebug>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent>

#include <exception>
#include <utility>

#include "features/order/data/bill_summary_edits.h"
#include "stowbox/box/compaction_hold.h"
#include "core/data/sliced_syncs.h"
#include "core/data/snapshot_walk.h"
#include "stowbox/box/lazy_box_places.h"

namespace morvane {

using stowbox::Key;
using stowbox::Value;

struct BillSummariesRebuild::Made {
    std::size_t taken = 0;
    // The entries to write back, in slices.
    std::vector<std::pair<Key, Value>> kept;
    stowbox::Box<Value>::Entries sold;
    stowbox::Box<Value>::Entries listSales;
    std::size_t keptWritten = 0;
    std::size_t soldWritten = 0;
    std::size_t listSalesWritten = 0;
    SlicedSyncs syncs;
};

namespace {

constexpr std::size_t kProgressEvery = 2048;  // bills between two reports

// On the worker, in the order the bills lie in the file: every bill into summaries over no box, as
// BillSummaries::rebuild takes them in, and those into the entries to write back. Shares nothing
// with the screen thread but the promise.
void readBills(QPromise<std::shared_ptr<BillSummariesRebuild::Made>>& promise,
               std::shared_ptr<stowbox::LazyBoxPlaces> places);

}  // namespace

BillSummariesRebuild::BillSummariesRebuild(stowbox::LazyBox<BillModel> bills, BillSummaries summaries, QObject* parent)
    : QObject(parent), m_bills(std::move(bills)), m_summaries(std::move(summaries)) {
    connect(&m_watcher, &QFutureWatcherBase::progressValueChanged, this, [this](int done) {
        if (!m_making) return;
        m_making->done = std::size_t(done);
        reportProgress();
    });
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &BillSummariesRebuild::taken);
}

BillSummariesRebuild::~BillSummariesRebuild() {
    m_watcher.disconnect(this);
    m_watcher.cancel();
    m_watcher.waitForFinished();
}

void BillSummariesRebuild::start() {
    m_making = m_summaries.making();
    if (!m_making || m_running) return;
    m_running = true;
    mapLargeBlocksWhole();
    m_hold = std::make_unique<stowbox::CompactionHold>();
    auto places = std::make_shared<stowbox::LazyBoxPlaces>(m_bills.impl()->places());
    // What was written before the places were taken is where they lead.
    m_making->noted.clear();
    m_making->total = places->size();
    m_making->done = 0;
    reportProgress();
    m_watcher.setFuture(QtConcurrent::run(readBills, std::move(places)));
}

namespace {

void readBills(QPromise<std::shared_ptr<BillSummariesRebuild::Made>>& promise,
               std::shared_ptr<stowbox::LazyBoxPlaces> places) {
    auto made = std::make_shared<BillSummariesRebuild::Made>();
    BillSummaryEdits edits;
    const bool whole =
        walkPlaces(promise, *places, kProgressEvery, [&](const stowbox::KeyPlace&, Key&& key, Value&& value) {
            const std::shared_ptr<BillModel> model = value.asRecord<BillModel>();
            if (!model) return;
            const Bill bill = model->toEntity();
            edits.update(billIdOf(key), nullptr, &bill);
            ++made->taken;
        });
    if (!whole) return;
    edits.stage();
    made->kept = edits.kept().takeChanged();
    made->sold = edits.sold().takeEntries();
    made->listSales = edits.listSales().takeEntries();
    promise.addResult(std::move(made));
}

std::optional<Bill> storedBill(const stowbox::LazyBox<BillModel>& bills, const std::string& id) {
    const std::shared_ptr<BillModel> model = bills.get(Key(id));
    if (!model) return std::nullopt;
    return model->toEntity();
}

}  // namespace

void BillSummariesRebuild::taken() {
    m_hold.reset();
    // Dropped meanwhile: the bills were cleared under it.
    if (m_watcher.isCanceled() || m_watcher.future().resultCount() == 0 || m_summaries.making() != m_making) {
        end();
        return;
    }
    m_made = m_watcher.result();
    BillSummaries& summaries = m_summaries;
    // From empty boxes: what they held was made from other bills.
    stowbox::LazyBox<Value> kept = summaries.kept();
    kept.clear();
    stowbox::Box<Value> sold = summaries.sold();
    sold.clear();
    stowbox::Box<Value> listSales = summaries.listSales();
    listSales.clear();
    writeSlice();
}

void BillSummariesRebuild::writeSlice() {
    if (m_summaries.making() != m_making) {
        end();
        return;
    }
    Made& made = *m_made;
    try {
        // One slice of the first list not yet written whole.
        if (!writeNextSlice(made.kept, made.keptWritten, m_summaries.kept(), kSliceEntries) &&
            !writeNextSlice(made.sold, made.soldWritten, m_summaries.sold(), kSliceEntries) &&
            !writeNextSlice(made.listSales, made.listSalesWritten, m_summaries.listSales(), kSliceEntries)) {
            // The bills written since the places were taken, each from how they had them to how they stand, then
            // the check.
            std::vector<BillSummaries::Change> changes;
            for (auto& [id, change] : std::exchange(m_making->noted, {})) {
                change.after = storedBill(m_bills, id);
                changes.push_back(std::move(change));
            }
            m_summaries.settleMaking(changes, BillIdPrint::of(m_bills));
            if (made.taken > 0)
                qDebug().noquote() << QStringLiteral("The bills' look-ups and summaries were made again from %1 bill(s)")
                                          .arg(made.taken);
            end();
            return;
        }
        made.syncs.written(m_summaries.kept(), m_summaries.sold(), m_summaries.listSales());
    } catch (const std::exception& error) {
        // The check still disagrees: the next start makes them again.
        qWarning().noquote() << QStringLiteral("The bills' look-ups could not be written: %1")
                                    .arg(QString::fromUtf8(error.what()));
        m_summaries.dropMaking();
        end();
        return;
    }
    QTimer::singleShot(0, this, &BillSummariesRebuild::writeSlice);
}

void BillSummariesRebuild::reportProgress() {
    m_percentDone.setValue(m_making->percent());
    emit progressed(m_making->done, m_making->total);
}

void BillSummariesRebuild::end() {
    // The watcher's result shares what was made: the entries themselves are let go of, not only
    // this share of them.
    Made made = m_made ? std::move(*m_made) : Made{};
    m_made.reset();
    m_making.reset();
    m_running = false;
    m_percentDone.setValue(std::nullopt);
    // The making stands once what it held is let go of.
    m_letGo.start(std::move(made.kept), std::move(made.sold), std::move(made.listSales));
}

}  // namespace morvane

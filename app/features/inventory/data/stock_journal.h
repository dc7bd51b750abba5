// The posting journal: a stock change (movements, the products' stock, their lots, supplier dues)
// reaches the boxes as one unit, whole or not at all, also across a crash.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/inventory/data/stock_boxes.h"

namespace morvane {

class StockChange;
class SyncMeta;

// The boxes are separate files, so a change spans several appends that a crash or a failing disk
// can cut anywhere. The journal is one key in the box "settings", "stock_journal_v1":
//
//   1. "undo": what the change alters held before it (the products' stock, and their purchase
//      price and supplier where it sets them; the lots it rewrites or takes out, only the quantity
//      of those whose quantity alone it changes; the invoices' dues), and the ids of the new
//      movements and lots. Written and flushed before the first record is touched.
//   2. The records, the change's sync queue records and the new movements' stamps (kept in a box
//      of their own, "stock_stamps") are written, and their boxes flushed together. A queue record
//      only marks its record for the next push, which is built from the stamps, so it may reach
//      the disk before its record or after; a movement's stamp left behind by a change that never
//      committed names a movement that is not there, and a push passes it by.
//   3. The point of commit: the change's other sync stamps (its products' and lots') and the
//      journal's deletion, in one append of the box "settings", flushed. A torn append is cut back
//      to whole frames, so the deletion is never on disk without every stamp before it.
//
// A caller with a journal of its own may make step 2 durable with its own flush of every box the
// change wrote (PointOfCommit::afterCallersFlush), so that the change costs the disk no wait of
// its own: the records stay unflushed, and step 3 waits, unwritten, until the caller says its
// flush is done (`endAfterCallersFlush`); it is then left unflushed, for the next flush of
// "settings" to take along. Until then a power cut may take it back, and the change replays as one
// that never committed, which the caller's journal finishes again. Anything else the journal is
// asked first (another change, a recovery) flushes the records and writes step 3 as a change of
// its own would, so that the deletion never reaches the disk before the records.
//
// A change committed with PointOfCommit::withCallersFlush where the boxes keep the order of their
// writes until the caller's flush (stowbox::keepsWriteOrderUntilFlushed: the commit log cuts back,
// once the system starts again after a power cut, whatever no durable record holds, and a kill
// keeps every write) has its three steps written at once, in order, none of them flushed. The
// step 3 of a change waiting for that same flush goes first, unflushed too: it follows that
// change's records in the order the boxes keep, so a dish's ingredients after a bill's lines cost
// the disk no wait of their own.
//
// A journal found in the "undo" state means the change never committed: its records are put back
// as they were and its new movements deleted. One found in the "stamp" state (written by earlier
// versions between the records and the stamps) has its stamps written again. Both are safe to
// repeat, so start-up simply runs the journal it finds; a failure here leaves the journal for the
// next start.
//
// So a change that reports a failure is not on disk after a restart, and one that reports success
// is, with its stamps: a retry after a failure applies the change once.
class StockJournal final {
public:
    static constexpr const char* kKey = "stock_journal_v1";

    // `syncMeta` stamps into the boxes' settings and sync queue; it outlives the journal.
    StockJournal(StockBoxes boxes, SyncMeta& syncMeta);

    // `withCallersFlush`: written whole at once, its steps in order and none of them flushed, for
    // the caller's flush of every box to make durable, where the boxes keep the order of their
    // writes until then; otherwise as `flushed`. It leans on the commit log's cut after the system
    // restarts, so it is for changes that follow one the caller's own journal guards (a sale's
    // recipe stock after its lines').
    enum class PointOfCommit { flushed, afterCallersFlush, withCallersFlush };

    // What the change writes to the box "stock_lots", as its undo record was made from it.
    struct LotWrites;
    // What `stage` wrote for a change: its undo record, empty for an empty change, and the lot
    // writes it was made from, which the commit of that same change, unaltered since, takes
    // rather than working them out again.
    struct Staged {
        std::string undoText;
        std::shared_ptr<LotWrites> lots;  // none for an empty change
    };

    // Writes the change as one unit. A journal left by an earlier change is settled first; when
    // that cannot be done, nothing of this change is written. Throws the store's error when the
    // change did not commit, after undoing what it wrote where the disk allows.
    //
    // `staged` is what `stage` wrote for the change: when its undo record still stands, the caller
    // has flushed it, and the commit goes on from step 2 with its lot writes.
    void commit(const StockChange& change, PointOfCommit point = PointOfCommit::flushed,
                Staged* staged = nullptr);

    // Step 1 without its flush, for a caller whose own flush of "settings" comes before it writes
    // anything: settles an earlier journal, then writes the change's undo record and returns it.
    Staged stage(const StockChange& change);
    // Takes back the undo record `stage` wrote, for a change given up before any record of it
    // was written.
    void unstage(const Staged& staged);

    // Step 3 of the change committed with PointOfCommit::afterCallersFlush, once the caller's
    // flush made its records durable; nothing when no such change waits.
    void endAfterCallersFlush();

    // Settles a journal left behind by a change that was cut short: at start, and before every
    // change. Throws when the journal cannot be read or its records cannot be written; it then
    // stays for the next try.
    void recover();

private:
    // Whether "settings" holds `undoText` as the journal.
    bool stands(const std::string& undoText) const;
    // Writes the change's records, with the lots it puts and the ids of those it deletes; the
    // commit flushes them with their queue records.
    void write(const StockChange& change, stowbox::Box<StockLotModel>::Entries lots,
               const std::vector<stowbox::Key>& goneLots);
    void undo(const nlohmann::ordered_json& record);
    void stamp(const nlohmann::ordered_json& touches);
    void clearJournal();
    // Finishes the change that waits for its caller's flush, the records flushed here first.
    void settleWaitingEnd();

    StockBoxes m_boxes;
    SyncMeta& m_syncMeta;
    // The stamps of the change committed after its caller's flush, until its step 3 is written.
    std::optional<stowbox::Box<stowbox::Value>::Entries> m_waitingEnd;
};

}  // namespace morvane

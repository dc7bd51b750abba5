// The sale engine's crash journals, kept in the box "settings". The sale journal records what a
// bill being saved should deduct before its first write, and each stock line as it moves, so a
// save cut short is repaired at the next start or save; the void journal holds the stock lines a
// void puts back, so a void cut short is finished instead of leaving stock and bill out of step.
#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>

#include "features/billing/data/sale_journal_text.h"
#include "features/inventory/domain/sale_stock_line.h"
#include "features/order/data/bill_numbers.h"
#include "features/order/data/bill_writer.h"
#include "features/product/data/product_model.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;
class InventoryRepository;
struct StockMovement;

class CheckoutJournal final {
public:
    static constexpr const char* kSaleKey = "checkout_journal_v1";
    static constexpr const char* kVoidKey = "void_journal_v1";
    // Where a journal no reader can make sense of is kept, once it is moved out of the way.
    static constexpr const char* kUnreadableSuffix = "_unreadable";
    static constexpr const char* kInterruptedVoidNote = "Voided after an interrupted void";

    // `settings` is the box "settings"; `bills` stores the bill a recovered void marks; `numbers`
    // hands out the bill numbers; `products` is where a repair catches up stock figures;
    // `numbers` and `clock` outlive the journal.
    CheckoutJournal(stowbox::Box<stowbox::Value> settings, BillWriter bills, BillNumbers& numbers,
                    stowbox::Box<ProductModel> products, const Clock& clock);

    // How a bill that landed closes the table session it names, as its save would have; whether
    // the floor then shows it closed. None: the shop has no floor to settle.
    void settleTablesWith(std::function<bool(const Bill&)> settle) { m_settleTable = std::move(settle); }

    // While a sale is being written the sync engine starts no run: a push then would send a bill
    // without its stock, or stock without its bill. One flag for the process.
    static bool isWriting();

    // How the journal's beginning reaches the disk before the first write it guards: flushed
    // before `begin` returns, or, where the sale's boxes keep the order of their writes until the
    // save's flush (SaleBoxes::keepWriteOrderUntilFlushed), unflushed, ahead of those writes in
    // that order, so that a kill or a power cut never keeps one of them without it.
    enum class BeginOnDisk { flushed, aheadOfTheSale };

    // Box errors reach the caller. The notes after `begin` are not flushed: the stock they record
    // is on disk already, and a repair reads what was deducted from the ledger, using the notes
    // only to put stock back into the lots it came from; the save flushes them with its bill.
    //
    // A journal begun aheadOfTheSale writes neither the saved mark nor the lines deducted: what
    // a kill or a power cut leaves of the save is a prefix of its writes, so any that holds the
    // new bill's stock committed holds the bill too, and the repair finds nothing to put back; in
    // any other, the stock journal undoes the stock change before the repair reads the ledger. The
    // two notes would cost the save two more writes of the whole journal for nothing a repair
    // reads. The lines an edit put back are noted as ever.
    void begin(const QString& billId, const QString& billNo, bool edit, const QList<SaleStockLine>& expected,
               BeginOnDisk onDisk = BeginOnDisk::flushed);
    // Lines of the bill deducted, and lines of an edited bill's previous version put back. The
    // stock writer tells them all once its change is on disk, so they are noted in one write.
    void noteSales(const QList<SaleStockLine>& lines);
    void noteRedos(const QList<SaleStockLine>& lines);
    void markSaved();
    // Deletes the journal without a flush, lets sync run again and asks for a run. Only once the
    // sale is whole on disk: a replay of its journal then finds nothing to repair.
    void clear();

    // Repairs the sale a journal left behind, so that the net stock deducted for its bill is what
    // the saved bill requires (nothing when no bill landed). A bill that landed is kept: stamped
    // and queued for the push, its number never handed out again, durable before the journal
    // goes, and a new one closes the table session it names, which can then never be billed
    // again beside it. True when nothing is left to repair; false, with the journal kept, when a repair step
    // failed. Without stock tracking the ledger is left alone. A journal that cannot be read is
    // kept aside under its key and kUnreadableSuffix, reported and cleared, so it never stops a
    // start.
    bool recover(InventoryRepository& inventory, bool tracksStock);

    void beginVoid(const QString& billId, const QString& billNo, const QList<SaleStockLine>& lines);
    void clearVoid();

    // Finishes a void left behind: puts back what the bill's sales still hold of each product
    // (never more than the journal names; nothing without stock tracking), marks the bill voided
    // and, once that is durable, clears the journal. False, with the journal kept, when stock could
    // not be put back. An unreadable journal is kept aside, reported and cleared, as for the sale
    // journal.
    bool recoverVoid(InventoryRepository& inventory, bool tracksStock);

private:
    // The journal this one wrote last, while the store still holds it as written: a save notes
    // into it several times, and only a journal someone else wrote is read and edited as a document.
    SaleJournalText* ownSale();
    void putSale(SaleJournalText journal);
    void putSale(const nlohmann::ordered_json& journal);
    // Notes the lines through `add` into this journal's own text, or under `key` into one another
    // writer left.
    void note(void (SaleJournalText::*add)(const QList<SaleStockLine>&), const char* key,
              const QList<SaleStockLine>& lines);
    void appendLines(const char* key, const QList<SaleStockLine>& lines);
    // Brings the ledger in line with the bill that landed; true when it is.
    bool repairSale(InventoryRepository& inventory, const nlohmann::ordered_json& journal);
    void keepWhatStands(const QString& billId);
    bool settleTableOf(const QString& billId);
    bool finishVoid(InventoryRepository& inventory, const nlohmann::ordered_json& journal, bool tracksStock);
    void catchUpStockFigures(InventoryRepository& inventory, const QString& billId, const QString& billNo);
    void keepAside(const char* key, const QString& text, const std::exception& why);

    stowbox::Box<stowbox::Value> m_settings;
    BillWriter m_bills;
    BillNumbers& m_numbers;
    stowbox::Box<ProductModel> m_products;
    const Clock& m_clock;
    std::function<bool(const Bill&)> m_settleTable;
    // What putSale wrote last, as stored and in its parts.
    struct WrittenSale {
        std::string text;
        SaleJournalText journal;
    };
    std::optional<WrittenSale> m_lastSale;
    bool m_beganAhead = false;  // the journal of the sale being saved was begun aheadOfTheSale
};

// Whether the movement moved stock for the bill: it carries the bill's number, and its id unless
// it was stored before movements named their bill. A number alone may be another bill's.
bool isOfBill(const StockMovement& movement, const QString& billId, const QString& billNo);

// What the bill's sales still hold of the product: its sale movements less its voids, leaving out
// the ingredient use of recipe items. Store errors throw.
double netDeductedQty(InventoryRepository& inventory, const QString& billId, const QString& billNo,
                      const QString& productId);

}  // namespace morvane

#include "features/inventory/data/stock_journal.h"

#include <QDebug>

#include <memory>
#include <stdexcept>

#include "core/sync/setting_reads.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/utils/json_text.h"
#include "core/utils/json_text_writer.h"
#include "features/inventory/data/stock_change.h"
#include "stowbox/box/write_order.h"

namespace morvane {

using nlohmann::ordered_json;

namespace {

const char* const kUndo = "undo";
const char* const kStamp = "stamp";

QString textOf(const ordered_json& json, const char* key) {
    const auto found = json.find(key);
    return found != json.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                     : QString();
}

double realOf(const ordered_json& json, const char* key) {
    const auto found = json.find(key);
    return found != json.end() && found->is_number() ? found->get<double>() : 0;
}

std::optional<std::int64_t> msOf(const ordered_json& json, const char* key) {
    const auto found = json.find(key);
    return found != json.end() ? jsonInteger(*found) : std::nullopt;
}

const ordered_json& listOf(const ordered_json& json, const char* key) {
    static const ordered_json kEmpty = ordered_json::array();
    const auto found = json.find(key);
    return found != json.end() && found->is_array() ? *found : kEmpty;
}

void writeLot(JsonTextWriter& out, const StockLotModel& model) {
    out.beginObject()
        .key("id").text(model.id)
        .key("productId").text(model.productId)
        .key("batchNo").text(model.batchNo)
        .key("expiryMs").optionalInteger(model.expiryMs)
        .key("qty").real(model.qty)
        .key("unitCost").real(model.unitCost)
        .key("source").text(model.source)
        .key("createdAtMs").integer(model.createdAtMs)
        .key("mfgMs").optionalInteger(model.mfgMs)
        .key("sellingPrice").real(model.sellingPrice)
        .key("mrp").real(model.mrp)
        .key("supplierName").text(model.supplierName)
        .key("ownPrices").boolean(model.ownPrices)
        .endObject();
}

StockLotModel lotOf(const ordered_json& json) {
    StockLotModel model;
    model.id = textOf(json, "id");
    model.productId = textOf(json, "productId");
    model.batchNo = textOf(json, "batchNo");
    model.expiryMs = msOf(json, "expiryMs");
    model.qty = realOf(json, "qty");
    model.unitCost = realOf(json, "unitCost");
    model.source = textOf(json, "source");
    model.createdAtMs = msOf(json, "createdAtMs").value_or(0);
    model.mfgMs = msOf(json, "mfgMs");
    model.sellingPrice = realOf(json, "sellingPrice");
    model.mrp = realOf(json, "mrp");
    model.supplierName = textOf(json, "supplierName");
    // Absent from a journal an older version left: its lots hold their item's figures of the day.
    const auto own = json.find("ownPrices");
    model.ownPrices = own != json.end() && own->is_boolean() && own->get<bool>();
    return model;
}

void writeKey(JsonTextWriter& out, const stowbox::Key& key) {
    if (key.isInt())
        out.integer(std::uint64_t{key.asInt()});
    else
        out.text(QString::fromStdString(key.asText()));
}

std::optional<stowbox::Key> keyOf(const ordered_json& json) {
    const auto found = json.find("key");
    if (found == json.end()) return std::nullopt;
    if (found->is_number_unsigned()) return stowbox::Key(found->get<std::uint32_t>());
    if (found->is_string()) return stowbox::Key(found->get<std::string>());
    return std::nullopt;
}

}  // namespace

// What the change writes to the box "stock_lots": the lots it adds or changes, and the ones that
// leave the box. A lot the change leaves as it was is neither written again nor stamped: nothing
// of it is new to other counters, and a sale would otherwise queue every lot of each product sold.
// Beside each put stands the lot as the box held it (none for a new lot), and the lots that leave
// are the box's own: what an undo of the change puts back. The pointers lead into the change's
// reading of the box, so they hold while the change lives.
struct StockJournal::LotWrites {
    stowbox::Box<StockLotModel>::Entries puts;
    std::vector<const StockLotModel*> before;  // one for each put; nullptr for a lot the change adds
    std::vector<const StockLotModel*> gone;
};

namespace {

using LotWrites = StockJournal::LotWrites;

LotWrites lotWritesOf(const StockChange& change) {
    LotWrites writes;
    for (const auto& [productId, staged] : change.lots()) {
        std::map<QString, const StockLotModel*> stored;
        for (const std::shared_ptr<StockLotModel>& model : change.storedLotsFor(productId))
            stored.emplace(model->id, model.get());
        for (const StockLot& lot : staged) {
            auto model = std::make_shared<StockLotModel>(StockLotModel::fromEntity(lot));
            const auto found = stored.find(lot.id);
            const StockLotModel* before = found == stored.end() ? nullptr : found->second;
            if (!before || !(*before == *model)) {
                writes.puts.emplace_back(recordKey(lot.id), std::move(model));
                writes.before.push_back(before);
            }
            if (found != stored.end()) stored.erase(found);
        }
        for (const auto& [id, gone] : stored) writes.gone.push_back(gone);
    }
    return writes;
}

// Whether the lot became `after` by a change of its quantity alone, as a sale leaves the lots it
// takes from: its undo then needs only the quantity it held.
bool onlyQtyChanged(const StockLotModel& before, const StockLotModel& after) {
    StockLotModel probe = before;
    probe.qty = after.qty;
    return probe == after;
}

std::vector<stowbox::Key> keysOf(const std::vector<const StockLotModel*>& lots) {
    std::vector<stowbox::Key> keys;
    keys.reserve(lots.size());
    for (const StockLotModel* lot : lots) keys.push_back(recordKey(lot->id));
    return keys;
}

// The "undo" record's text, of the change that writes `lots` to the box "stock_lots".
std::string undoRecord(const StockChange& change, const LotWrites& lots,
                       const stowbox::Box<PurchaseInvoiceModel>& invoices) {
    JsonTextWriter out;
    out.beginObject().key("state").text(QString::fromLatin1(kUndo));

    out.key("movements").beginArray();
    for (const StockMovement& movement : change.movements()) out.text(movement.id);
    out.endArray();

    // A product's stock, and its price and supplier where the change sets them anew (a purchase).
    out.key("products").beginArray();
    for (const auto& [id, staged] : change.products()) {
        const Product* before = change.storedProduct(id);
        if (!before) continue;
        out.beginObject().key("id").text(id).key("stock").real(before->stock);
        if (staged.purchasePrice != before->purchasePrice) out.key("purchasePrice").real(before->purchasePrice);
        if (staged.supplierName != before->supplierName) out.key("supplierName").text(before->supplierName);
        out.endObject();
    }
    out.endArray();

    // The lots the change rewrites or takes out, as they stood: only the quantity of one whose
    // quantity alone changes.
    out.key("lotsBefore").beginArray();
    for (std::size_t i = 0; i < lots.puts.size(); ++i) {
        const StockLotModel* before = lots.before[i];
        if (!before) continue;
        if (onlyQtyChanged(*before, *lots.puts[i].second))
            out.beginObject().key("id").text(before->id).key("qty").real(before->qty).endObject();
        else
            writeLot(out, *before);
    }
    for (const StockLotModel* gone : lots.gone) writeLot(out, *gone);
    out.endArray();

    out.key("lotsAdded").beginArray();
    for (std::size_t i = 0; i < lots.puts.size(); ++i)
        if (!lots.before[i]) out.text(lots.puts[i].second->id);
    out.endArray();

    out.key("invoices").beginArray();
    for (const auto& [id, staged] : change.invoices()) {
        const std::shared_ptr<PurchaseInvoiceModel> before = invoices.get(staged.key);
        if (!before) continue;
        out.beginObject().key("key");
        writeKey(out, staged.key);
        out.key("dueAmount").real(before->dueAmount).key("paidAmount").real(before->paidAmount).endObject();
    }
    out.endArray();

    return out.endObject().take();
}

// The records the change stamps for sync: its movements and products, the lots it writes, and
// the invoices whose dues it lowers; and the lots that leave the box, whose tombstones tell other
// counters they are gone.
struct Touches {
    std::vector<SyncRef> kept;
    std::vector<SyncRef> gone;
};

Touches touchesOf(const StockChange& change, const LotWrites& lots) {
    Touches touches;
    const QString stock = QStringLiteral("stock");
    const QString product = QStringLiteral("product");
    const QString lot = QStringLiteral("stock_lot");
    for (const StockMovement& movement : change.movements()) touches.kept.push_back({stock, movement.id});
    for (const auto& [id, staged] : change.products()) touches.kept.push_back({product, id});
    for (const auto& [key, model] : lots.puts) touches.kept.push_back({lot, model->id});
    for (const StockLotModel* gone : lots.gone) touches.gone.push_back({lot, gone->id});
    for (const auto& [id, invoice] : change.invoices()) touches.kept.push_back({QStringLiteral("purchase"), id});
    return touches;
}

// Puts back the lots the change rewrote or took out, and takes out those it added. A lot noted by
// its quantity alone differs from what the box holds, the change's version or the one before it,
// in nothing else.
void putBackLots(stowbox::Box<StockLotModel>& lots, const ordered_json& record) {
    std::vector<stowbox::Key> added;
    for (const ordered_json& id : listOf(record, "lotsAdded")) {
        if (!id.is_string()) continue;
        const stowbox::Key key = recordKey(QString::fromStdString(id.get<std::string>()));
        if (lots.containsKey(key)) added.push_back(key);
    }
    stowbox::Box<StockLotModel>::Entries restored;
    for (const ordered_json& before : listOf(record, "lotsBefore")) {
        const stowbox::Key key = recordKey(textOf(before, "id"));
        const std::shared_ptr<StockLotModel> stored = lots.get(key);
        StockLotModel model;
        if (before.contains("productId")) {
            model = lotOf(before);
        } else {
            if (!stored) continue;
            model = *stored;
            model.qty = realOf(before, "qty");
        }
        if (stored && *stored == model) continue;
        restored.emplace_back(key, std::make_shared<StockLotModel>(std::move(model)));
    }
    if (!added.empty()) lots.deleteAll(added);
    if (!restored.empty()) lots.putAll(std::move(restored));
}

// The same from a record of an earlier version, which held every lot of each product the change
// touched: the product's lots become that list again.
void putBackWholeLotLists(stowbox::Box<StockLotModel>& lots, const ordered_json& record) {
    for (const ordered_json& entry : listOf(record, "lots")) {
        const QString productId = textOf(entry, "productId");
        std::map<QString, StockLotModel> wanted;
        for (const ordered_json& lot : listOf(entry, "lots")) {
            StockLotModel model = lotOf(lot);
            wanted.insert_or_assign(model.id, std::move(model));
        }
        std::vector<stowbox::Key> gone;
        for (const StockLot& stored : storedLotsOf(lots, productId)) {
            const auto found = wanted.find(stored.id);
            if (found == wanted.end())
                gone.push_back(recordKey(stored.id));
            else if (found->second == StockLotModel::fromEntity(stored))
                wanted.erase(found);
        }
        stowbox::Box<StockLotModel>::Entries restored;
        for (auto& [id, model] : wanted)
            restored.emplace_back(recordKey(id), std::make_shared<StockLotModel>(std::move(model)));
        if (!gone.empty()) lots.deleteAll(gone);
        if (!restored.empty()) lots.putAll(std::move(restored));
    }
}

// A step's records and queue records are made durable together; a box the step did not write has
// nothing unsynced, so it neither starts nor waits for the disk.
void flushRecords(StockBoxes& boxes) {
    stowbox::flushTogether(boxes.movements.movements(), boxes.movements.index(), boxes.products, boxes.lots,
                           boxes.purchaseInvoices, boxes.syncQueue, boxes.stockStamps);
}

// Whether what a change writes from now on reaches the disk, after a kill or a power cut, only as a
// prefix of the order it is written in, until the caller's flush of every box: the journal's steps
// then need no flush between them.
bool keepsWriteOrder(StockBoxes& boxes) {
    return stowbox::keepsWriteOrderUntilFlushed(boxes.movements.movements(), boxes.movements.index(),
                                                boxes.products, boxes.lots, boxes.purchaseInvoices,
                                                boxes.syncQueue, boxes.settings, boxes.stockStamps);
}

}  // namespace

StockJournal::StockJournal(StockBoxes boxes, SyncMeta& syncMeta)
    : m_boxes(std::move(boxes)), m_syncMeta(syncMeta) {}

void StockJournal::commit(const StockChange& change, PointOfCommit point, Staged* staged) {
    // Where the boxes keep the order of their writes until the caller's flush, a change for that
    // flush is written whole now, its steps in order and none flushed, and so is the end of a
    // change before it that waits for the same flush: written after that change's records, it
    // reaches the disk with them or not at all.
    const bool keptInOrder = point == PointOfCommit::withCallersFlush && keepsWriteOrder(m_boxes);
    if (keptInOrder)
        endAfterCallersFlush();
    else
        settleWaitingEnd();
    const bool undoOnDisk = staged && staged->lots && !staged->undoText.empty() && stands(staged->undoText);
    if (!undoOnDisk) recover();
    if (change.isEmpty()) return;

    LotWrites lots = undoOnDisk ? std::move(*staged->lots) : lotWritesOf(change);
    const std::string undoText = undoOnDisk ? staged->undoText : undoRecord(change, lots, m_boxes.purchaseInvoices);
    const Touches touches = touchesOf(change, lots);
    try {
        if (!undoOnDisk) {
            m_boxes.settings.put(kKey, stowbox::Value(undoText));
            if (!keptInOrder) m_boxes.settings.flush();
        }
        write(change, std::move(lots.puts), keysOf(lots.gone));
        stowbox::Box<stowbox::Value>::Entries stamps = m_syncMeta.queueForCommit(touches.kept, touches.gone);
        if (point == PointOfCommit::afterCallersFlush) {
            m_waitingEnd = std::move(stamps);
            return;
        }
        if (!keptInOrder) flushRecords(m_boxes);
        // The point of commit: the stamps and the journal's deletion in one append.
        m_boxes.settings.impl()->putAllAndDelete(std::move(stamps), {stowbox::Key(kKey)});
        if (!keptInOrder) m_boxes.settings.flush();
    } catch (...) {
        // Not committed: put back what was written. Where the disk refuses that too, the journal
        // stays and the next change or start undoes it.
        try {
            if (const std::optional<ordered_json> undoJson = readJsonText(QString::fromStdString(undoText)))
                undo(*undoJson);
        } catch (const std::exception& error) {
            qWarning() << "[stock] an unfinished stock change waits for the next start:" << error.what();
        }
        throw;
    }
}

StockJournal::Staged StockJournal::stage(const StockChange& change) {
    recover();
    if (change.isEmpty()) return {};
    auto lots = std::make_shared<LotWrites>(lotWritesOf(change));
    std::string undoText = undoRecord(change, *lots, m_boxes.purchaseInvoices);
    m_boxes.settings.put(kKey, stowbox::Value(undoText));
    return {.undoText = std::move(undoText), .lots = std::move(lots)};
}

void StockJournal::unstage(const Staged& staged) {
    if (!staged.undoText.empty() && stands(staged.undoText)) m_boxes.settings.deleteKey(kKey);
}

void StockJournal::endAfterCallersFlush() {
    if (!m_waitingEnd) return;
    // Kept until written: the next try finishes the change rather than undoing it.
    m_boxes.settings.impl()->putAllAndDelete(*m_waitingEnd, {stowbox::Key(kKey)});
    m_waitingEnd.reset();
}

void StockJournal::settleWaitingEnd() {
    if (!m_waitingEnd) return;
    flushRecords(m_boxes);
    endAfterCallersFlush();
}

bool StockJournal::stands(const std::string& undoText) const {
    return settingIsText(m_boxes.settings.impl()->get(stowbox::Key(kKey)), undoText);
}

void StockJournal::recover() {
    settleWaitingEnd();
    const std::optional<stowbox::Value> stored = m_boxes.settings.get(kKey);
    if (!stored) return;
    const std::optional<ordered_json> record = readJsonText(settingText(stored));
    const QString state = record && record->is_object() ? textOf(*record, "state") : QString();
    if (state == QLatin1String(kUndo))
        undo(*record);
    else if (state == QLatin1String(kStamp))
        stamp(listOf(*record, "touches"));
    else
        throw std::runtime_error("The stock change interrupted earlier cannot be read.");
    m_boxes.settings.flush();
}

void StockJournal::write(const StockChange& change, stowbox::Box<StockLotModel>::Entries lots,
                         const std::vector<stowbox::Key>& goneLots) {
    MovementBox::Entries movements;
    movements.reserve(change.movements().size());
    for (const StockMovement& movement : change.movements()) {
        // The posting gives every movement the change's time, whose milliseconds the change holds.
        const std::int64_t createdAtMs =
            movement.createdAt == change.at() ? change.atMs() : movement.createdAt.toMSecsSinceEpoch();
        movements.emplace_back(
            recordKey(movement.id),
            std::make_shared<StockMovementModel>(StockMovementModel::fromEntity(movement, createdAtMs)));
    }
    if (!movements.empty()) m_boxes.movements.putAll(std::move(movements));

    stowbox::Box<ProductModel>::Entries products;
    for (const auto& [id, product] : change.products())
        products.emplace_back(recordKey(id), std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
    if (!products.empty()) m_boxes.products.putAll(std::move(products));

    if (!goneLots.empty()) m_boxes.lots.deleteAll(goneLots);
    if (!lots.empty()) m_boxes.lots.putAll(std::move(lots));

    stowbox::Box<PurchaseInvoiceModel>::Entries invoices;
    for (const auto& [id, staged] : change.invoices())
        invoices.emplace_back(staged.key, std::make_shared<PurchaseInvoiceModel>(staged.invoice));
    if (!invoices.empty()) m_boxes.purchaseInvoices.putAll(std::move(invoices));
}

void StockJournal::undo(const ordered_json& record) {
    std::vector<stowbox::Key> movements;
    for (const ordered_json& id : listOf(record, "movements")) {
        if (!id.is_string()) continue;
        const stowbox::Key key(id.get<std::string>());
        if (m_boxes.movements.containsKey(key)) movements.push_back(key);
    }
    if (!movements.empty()) m_boxes.movements.deleteAll(movements);

    for (const ordered_json& before : listOf(record, "products")) {
        const stowbox::Key key = recordKey(textOf(before, "id"));
        const std::shared_ptr<ProductModel> stored = m_boxes.products.get(key);
        if (!stored) continue;
        Product product = stored->toEntity();
        product.stock = realOf(before, "stock");
        // Absent where the change left them as they were.
        if (before.contains("purchasePrice")) product.purchasePrice = realOf(before, "purchasePrice");
        if (before.contains("supplierName")) product.supplierName = textOf(before, "supplierName");
        if (product == stored->toEntity()) continue;
        m_boxes.products.put(key, std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
    }

    putBackLots(m_boxes.lots, record);
    putBackWholeLotLists(m_boxes.lots, record);

    for (const ordered_json& before : listOf(record, "invoices")) {
        const std::optional<stowbox::Key> key = keyOf(before);
        if (!key) continue;
        const std::shared_ptr<PurchaseInvoiceModel> stored = m_boxes.purchaseInvoices.get(*key);
        if (!stored) continue;
        const double due = realOf(before, "dueAmount");
        const double paid = realOf(before, "paidAmount");
        if (stored->dueAmount == due && stored->paidAmount == paid) continue;
        auto invoice = std::make_shared<PurchaseInvoiceModel>(*stored);
        invoice->dueAmount = due;
        invoice->paidAmount = paid;
        m_boxes.purchaseInvoices.put(*key, std::move(invoice));
    }

    flushRecords(m_boxes);
    clearJournal();
    m_boxes.settings.flush();
}

void StockJournal::stamp(const ordered_json& touches) {
    std::vector<SyncRef> records;
    records.reserve(touches.size());
    std::vector<QString> gone;
    for (const ordered_json& touch : touches) {
        if (!touch.is_array() || touch.size() != 2 || !touch[0].is_string() || !touch[1].is_string()) continue;
        SyncRef record{QString::fromStdString(touch[0].get<std::string>()),
                       QString::fromStdString(touch[1].get<std::string>())};
        // A movement undone after its journal reached this state was never kept.
        if (record.entity == QLatin1String("stock") && !m_boxes.movements.containsKey(recordKey(record.id))) continue;
        if (record.entity == QLatin1String("stock_lot") && !m_boxes.lots.containsKey(recordKey(record.id)))
            gone.push_back(std::move(record.id));
        else
            records.push_back(std::move(record));
    }
    m_syncMeta.touchAll(records);
    // A lot the change took out of the box: other counters learn it from its tombstone.
    const std::int64_t now = m_syncMeta.nowMs();
    for (const QString& lotId : gone) m_syncMeta.markDeleted(QStringLiteral("stock_lot"), lotId, now);
    m_boxes.syncQueue.flush();
    clearJournal();
}

void StockJournal::clearJournal() {
    if (m_boxes.settings.containsKey(kKey)) m_boxes.settings.deleteKey(kKey);
}

}  // namespace morvane

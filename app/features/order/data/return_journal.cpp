/*
 * Carries a sale return through to its end even when the process stops midway. begin stores the
 * plan as JSON text; complete posts the stock, saves the credit note, marks the sale and deletes
 * the text again; recover turns a text left behind back into a plan and hands it to the same
 * complete. The stock and credit note steps first look at what the stores hold, so a second run
 * adds what is absent instead of doubling it. begin belongs before complete, which clears the
 * journal but does not write it. Store errors leave begin as exceptions, and complete and recover
 * as a Failure.
 */
#include "features/order/data/return_journal.h"

#include <QDebug>

#include <nlohmann/json.hpp>

#include <map>
#include <stdexcept>
#include <utility>

#include "core/data/stored_fields.h"
#include "core/error/store_guard.h"
#include "core/sync/setting_reads.h"
#include "core/utils/journal_fields.h"
#include "core/utils/json_text.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/order/domain/walk_in_customer.h"

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

// A remainder up to this size counts as already posted, so that rounding in summed doubles starts
// no stray movement. With 0.1 and 0.7 posted against a movement of 0.8, the remainder is about
// 1e-16 instead of 0.
constexpr double kQtyWithin = 0.0001;

const stowbox::Key kJournalKey(ReturnJournal::kKey);

std::string utf8(const QString& text) {
    return text.toStdString();
}

// A refusal of the stock writer, carried out of the guarded stages with its message unchanged.
class MovementRefused final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The names written here are the stored format that takeOf reads, so a field renamed in one of the
// two would be lost on replay.
Json takeJson(const ReturnTake& take) {
    return {{"index", take.index},
            {"productId", utf8(take.productId)},
            {"name", utf8(take.name)},
            {"barcode", utf8(take.barcode)},
            {"price", take.price},
            {"quantity", take.quantity},
            {"beforeReturned", take.beforeReturned},
            {"batchNo", utf8(take.batchNo)},
            {"expiryMs", take.expiryMs},
            {"mrp", take.mrp},
            {"unit", utf8(take.unit)},
            {"variantLabel", utf8(take.variantLabel)}};
}

ReturnTake takeOf(const Json& json) {
    const auto index = json.find("index");
    // An absent index becomes -1, which keeps such a take apart from one that really stands at
    // index 0.
    return {.index = index == json.end() ? -1 : static_cast<int>(journalInteger(json, "index")),
            .productId = journalText(json, "productId"),
            .name = journalText(json, "name"),
            .barcode = journalText(json, "barcode"),
            .price = journalNumber(json, "price"),
            .quantity = journalNumber(json, "quantity"),
            .beforeReturned = journalNumber(json, "beforeReturned"),
            .batchNo = journalText(json, "batchNo"),
            .expiryMs = journalInteger(json, "expiryMs"),
            .mrp = journalNumber(json, "mrp"),
            .unit = journalText(json, "unit"),
            .variantLabel = journalText(json, "variantLabel")};
}

// Product id and note must come back unchanged: after a crash postedQty finds the movements
// already made by comparing both for equality.
Json movementJson(const ReturnMovement& movement) {
    return {{"productId", utf8(movement.productId)}, {"quantity", movement.quantity},
            {"note", utf8(movement.note)},           {"batchNo", utf8(movement.batchNo)},
            {"expiryMs", movement.expiryMs},         {"mrp", movement.mrp}};
}

ReturnMovement movementOf(const Json& json) {
    return {.productId = journalText(json, "productId"),
            .quantity = journalNumber(json, "quantity"),
            .note = journalText(json, "note"),
            .batchNo = journalText(json, "batchNo"),
            .expiryMs = journalInteger(json, "expiryMs"),
            .mrp = journalNumber(json, "mrp")};
}

// The objects of an array field; none when it is absent or no array.
std::vector<Json> objectsOf(const Json& json, const char* key) {
    std::vector<Json> objects;
    const auto found = json.find(key);
    if (found == json.end() || !found->is_array()) return objects;
    // An entry that is no object is passed over without giving up the others, whereas a field of
    // the wrong type inside an object makes the whole read throw.
    for (const Json& entry : *found)
        if (entry.is_object()) objects.push_back(entry);
    return objects;
}

}  // namespace

ReturnJournal::ReturnJournal(Services services) : m_services(std::move(services)) {}

Json ReturnJournal::toJson(const ReturnPlan& plan) {
    Json takes = Json::array();
    for (const ReturnTake& take : plan.takes) takes.push_back(takeJson(take));
    Json movements = Json::array();
    for (const ReturnMovement& movement : plan.movements) movements.push_back(movementJson(movement));
    return {{"billId", utf8(plan.billId)},
            {"billNo", utf8(plan.billNo)},
            {"creditId", utf8(plan.creditId)},
            {"creditNo", utf8(plan.creditNo)},
            {"refund", plan.refund},
            {"lineNets", plan.lineNets},
            {"discShare", plan.discShare},
            {"gstRefund", plan.gstRefund},
            {"gstInclusive", plan.gstInclusive},
            {"isInterstate", plan.isInterstate},
            {"gstPercent", plan.gstPercent},
            {"mode", utf8(plan.mode)},
            {"customerName", utf8(plan.customerName)},
            {"customerMobile", utf8(plan.customerMobile)},
            {"takes", std::move(takes)},
            {"dueCut", plan.dueCut},
            {"payout", plan.payout},
            {"noteExtra", utf8(plan.noteExtra)},
            {"createdAtMs", plan.createdAtMs},
            {"movements", std::move(movements)}};
}

// Rebuilds the plan from the fields toJson writes. Plain fields are read first, then gaps in the
// credit number and customer name are filled, and last the two lists are read entry by entry.
ReturnPlan ReturnJournal::fromJson(const Json& json) {
    ReturnPlan plan{.billId = journalText(json, "billId"),
                    .billNo = journalText(json, "billNo"),
                    .creditId = journalText(json, "creditId"),
                    .creditNo = journalText(json, "creditNo"),
                    .refund = journalNumber(json, "refund"),
                    .lineNets = journalNumber(json, "lineNets"),
                    .discShare = journalNumber(json, "discShare"),
                    .gstRefund = journalNumber(json, "gstRefund"),
                    .gstInclusive = journalFlag(json, "gstInclusive"),
                    .isInterstate = journalFlag(json, "isInterstate"),
                    .gstPercent = journalNumber(json, "gstPercent"),
                    .mode = refundModeOf(journalText(json, "mode")),
                    .customerName = journalText(json, "customerName"),
                    .customerMobile = journalText(json, "customerMobile"),
                    .dueCut = journalNumber(json, "dueCut"),
                    .payout = journalNumber(json, "payout"),
                    .noteExtra = journalText(json, "noteExtra"),
                    .createdAtMs = journalInteger(json, "createdAtMs")};
    // Without a number of its own the credit note goes by its id.
    if (plan.creditNo.isEmpty()) plan.creditNo = plan.creditId;
    if (plan.customerName.isEmpty()) plan.customerName = kWalkInCustomer;
    for (const Json& take : objectsOf(json, "takes")) {
        ReturnTake read = takeOf(take);
        if (!read.productId.isEmpty() && read.quantity > 0) plan.takes.append(std::move(read));
    }
    for (const Json& movement : objectsOf(json, "movements")) {
        ReturnMovement read = movementOf(movement);
        // Quantities must be above zero for the sums in postStock. A movement of -2 would there be
        // covered by -2, raise the standing amount by 2 and so hide a later movement of 2 in the
        // same group.
        if (!read.productId.isEmpty() && read.quantity > 0) plan.movements.push_back(std::move(read));
    }
    return plan;
}

// There is one key for the journal, so a plan still standing there is replaced. For an interrupted
// return to be finished, recover has to run before the next begin.
void ReturnJournal::begin(const ReturnPlan& plan) {
    m_services.settings.put(kJournalKey, storedText(writeJsonText(toJson(plan))));
    m_services.settings.flush();
}

void ReturnJournal::clear() {
    m_services.settings.deleteKey(kJournalKey);
    m_services.settings.flush();
}

// Adds up the product's sale-return movements that carry this bill number and note. The batch is
// not compared, so movements of several batches with one note share a single sum.
double ReturnJournal::postedQty(const QString& billNo, const QString& productId, const QString& note) {
    const std::expected<QList<StockMovement>, Failure> movements = m_services.inventory.getMovements(productId);
    // A failed read must not pass for a sum of 0, or postStock would put the same stock back a
    // second time. The exception ends complete before it posts anything more.
    if (!movements) throw std::runtime_error(movements.error().message.toStdString());
    double posted = 0;
    for (const StockMovement& movement : *movements)
        if (movement.type == StockMovementType::saleReturn && movement.referenceNo == billNo &&
            movement.productId == productId && movement.note == note)
            posted += movement.quantity;
    return posted;
}

// Uses up the quantity already posted, movement by movement, and posts what is left over. With
// movements of 3 and 2 in one group and 3 already standing, the first is covered in full and the
// second is posted with 2.
void ReturnJournal::postStock(const ReturnPlan& plan) {
    // Movements of one product and note are posted in plan order, each whole or not at all, so
    // what stands of them covers the first ones in full.
    std::map<std::pair<QString, QString>, double> standing;
    for (const ReturnMovement& movement : plan.movements) {
        // A product no longer in the catalogue is no error: its movement is left out and the rest
        // of the return goes on.
        if (!m_services.products.containsKey(billKey(movement.productId))) continue;
        const std::pair<QString, QString> group{movement.productId, movement.note};
        auto found = standing.find(group);
        // The history is read once per group, before anything of the group is posted here. Read
        // again after a post, it would include that post: of two equal movements of 2, the first
        // would then seem to cover the second.
        if (found == standing.end())
            found = standing.emplace(group, postedQty(plan.billNo, movement.productId, movement.note)).first;
        double& left = found->second;
        // A sum below zero covers nothing. With -1 standing and a quantity of 3, covered is 0 and
        // 3 is posted, not 4.
        const double covered = std::min(std::max(left, 0.0), movement.quantity);
        left -= covered;
        const double rest = movement.quantity - covered;
        if (rest <= kQtyWithin) continue;
        const std::expected<StockMovement, Failure> posted = m_services.inventory.createMovement(
            {.productId = movement.productId,
             .type = StockMovementType::saleReturn,
             .quantity = rest,
             .referenceNo = plan.billNo,
             .billId = plan.billId,
             .note = movement.note,
             .batchNo = movement.batchNo,
             .expiry = movement.expiryMs >= 1 ? std::optional(QDateTime::fromMSecsSinceEpoch(movement.expiryMs))
                                              : std::nullopt,
             .mrp = movement.mrp});
        // Throwing leaves complete before any bill is written and before the journal is cleared.
        // Movements posted earlier in the loop stay, and the next run counts them through
        // postedQty.
        if (!posted) throw MovementRefused(posted.error().message.toStdString());
    }
}

std::expected<void, Failure> ReturnJournal::complete(const ReturnPlan& plan) {
    return guardStoreCall([&] {
        if (m_services.tracksStock()) postStock(plan);
        // The sale may be gone by now; the credit note is then made without it and the marking is
        // skipped.
        const std::shared_ptr<BillModel> stored = m_services.bills.stored(plan.billId);
        const std::optional<Bill> sale = stored ? std::optional(stored->toEntity()) : std::nullopt;
        // A credit note already stored under this id is left as it stands, so a replay does not
        // write it again. A plan without a credit id gets none.
        if (!plan.creditId.isEmpty() && !m_services.bills.stored(plan.creditId))
            m_services.bills.save(plan.creditNote(sale));
        if (sale)
            if (const std::optional<Bill> marked = plan.markedSale(*sale))
                m_services.bills.putStamped(std::make_shared<BillModel>(BillModel::fromEntity(*marked)));
        // A power cut must not keep the stock back without the credit note that accounts for it.
        m_services.bills.flush();
        // Deleting the journal has to follow the flush of the bills: the other way round, a stop
        // between the two would leave a half-finished return with nothing to replay it from. The
        // sync request comes last, so it is reached only when no step before it threw.
        clear();
        m_services.scheduleOrderSync();
    });
}

// Works in two steps: the guarded part reads the journal and settles whether it can be carried
// out, leaving plan empty if not; complete then runs under its own guard. With no journal text the
// result is success and nothing is written.
std::expected<void, Failure> ReturnJournal::recover() {
    std::optional<ReturnPlan> plan;
    const std::expected<void, Failure> read = guardStoreCall([&] {
        const QString text = settingText(m_services.settings.get(kJournalKey));
        if (text.isEmpty()) return;
        const std::optional<Json> json = readJsonText(text);
        // Caught here so that a field of the wrong type does not end recover as a store failure:
        // plan stays empty and the text is put aside below.
        try {
            if (json && json->is_object()) plan = fromJson(*json);
        } catch (const JournalFormatError& error) {
            qWarning().noquote() << "[ReturnJournal]" << error.what();
        }
        if (!json || (json->is_object() && !plan)) {
            // Not one of ours: kept aside for whoever looks into it, out of the way of the next return.
            qWarning().noquote() << "[ReturnJournal] an unreadable return journal was kept under" << kUnreadableKey;
            // The copy is put before clear deletes the original, so the text does not drop out of
            // the box in between.
            m_services.settings.put(stowbox::Key(kUnreadableKey), storedText(text));
        }
        // Without its sale bill the plan is not carried out. Resetting it matters as much as
        // clearing the journal, because a plan still set would go on to complete below.
        if (!plan || plan->billId.isEmpty() || !m_services.bills.stored(plan->billId)) {
            plan.reset();
            clear();
        }
    });
    if (!read) return read;
    if (!plan) return {};
    return complete(*plan);
}

}  // namespace morvane

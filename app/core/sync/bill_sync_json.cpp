/*
 * Writes stored bills as JSON for a push and reads such JSON back into bill models. On the way
 * out, candidate keys are narrowed first, the sync metadata then settles which bills go and with
 * which stamp, and the chosen ones are sorted by sale time before pictures are encoded and
 * tombstones added. The single-bill form goes through the same object builders, so the one reader
 * understands both. On the way in, the lines are read first, each with its position, because that
 * position names its picture file and finds the stored line to fall back on; the header fields
 * follow.
 */
#include "core/sync/bill_sync_json.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/data/stowbox_database.h"
#include "core/sync/push_tombstones.h"
#include "core/sync/sync_media_helper.h"
#include "core/sync/sync_meta.h"
#include "core/utils/number_text.h"
#include "features/order/domain/walk_in_customer.h"

namespace morvane {

namespace {

// True for the boolean true under either key, or the number 1 under the first.
bool billFlag(const SyncJson& map, const char* key, const char* camel) {
    // A first key that is present but false does not end the search: {"is_paid": false, "isPaid":
    // true} still reads as true. Values of other kinds, such as the text "true", count as false
    // instead of throwing, unlike the text and number fields.
    const auto first = map.find(key);
    if (first != map.end() && (*first == SyncJson(true) || *first == SyncJson(1))) return true;
    if (!camel) return false;
    const auto second = map.find(camel);
    return second != map.end() && *second == SyncJson(true);
}

// Writes all of these keys even when a field is empty, so a line without a picture carries an
// empty "imagePath". That path is this device's own, which is why lineFrom checks it before
// keeping it. The encoded picture is not added here but by billsPayload, after these keys.
SyncJson lineObject(const BillLineItemModel& line) {
    return SyncJson{{"product_id", line.productId.toStdString()},
                    {"name", line.name.toStdString()},
                    {"barcode", line.barcode.toStdString()},
                    {"price", line.price},
                    {"quantity", line.quantity},
                    {"note", line.note.toStdString()},
                    {"discount_percent", line.discountPercent},
                    {"returned_qty", line.returnedQty},
                    {"mrp", line.mrp},
                    {"batch_no", line.batchNo.toStdString()},
                    {"expiry_ms", line.expiryMs},
                    {"serial_number", line.serialNumber.toStdString()},
                    {"unit", line.unit.toStdString()},
                    {"variant_label", line.variantLabel.toStdString()},
                    {"imagePath", line.imagePath.value_or(QString()).toStdString()},
                    {"hsn_code", line.hsnCode.toStdString()},
                    {"gst_rate", line.gstRate}};
}

// The stamp and the base version come in as arguments because they are kept in SyncMeta, not in
// the model. The tenders and the CGST/SGST/IGST split must be taken from `bill`, the remaining
// fields from `model`; reading the split from the model would send the gaps of older records. The
// order of the keys is part of the format and is compared key by key in the tests.
SyncJson billObject(const BillModel& model, std::int64_t stamp, std::int64_t baseVersion, SyncJson items) {
    // Records of older versions lack the tenders and the GST split; the bill fills them in.
    const Bill bill = model.toEntity();
    // With 250 paid in cash and nothing else this reads "Cash 250.0 · Card 0.0 · UPI 0.0 · Due
    // 0.0". It is a text for display only as far as this reader goes: billFromJson takes the four
    // amounts from their own keys.
    const QString settlement = QStringLiteral("Cash %1 \u00b7 Card %2 \u00b7 UPI %3 \u00b7 Due %4")
                                   .arg(shortestNumberText(bill.cashAmount), shortestNumberText(bill.cardAmount),
                                        shortestNumberText(bill.upiAmount), shortestNumberText(bill.dueAmount));
    return SyncJson{{"id", model.id.toStdString()},
                    {"bill_no", model.billNo.toStdString()},
                    {"created_at_ms", model.createdAtMs},
                    {"updated_at_ms", stamp},
                    {"subtotal", model.subtotal},
                    {"discount_type", model.discountType.toStdString()},
                    {"discount_value", model.discountValue},
                    {"discount_amount", model.discountAmount},
                    {"gst_percent", model.gstPercent},
                    {"gst_amount", model.gstAmount},
                    {"cgst_amount", bill.cgstAmount},
                    {"sgst_amount", bill.sgstAmount},
                    {"igst_amount", bill.igstAmount},
                    {"is_interstate", model.isInterstate},
                    {"shop_gstin", model.shopGstin.toStdString()},
                    {"customer_gstin", model.customerGstin.toStdString()},
                    {"total", model.total},
                    {"payment_method", model.paymentMethod.toStdString()},
                    {"is_paid", model.isPaid},
                    {"is_voided", model.isVoided},
                    {"customer_name", model.customerName.toStdString()},
                    {"customer_mobile", model.customerMobile.toStdString()},
                    {"notes", model.notes.toStdString()},
                    {"cash_amount", bill.cashAmount},
                    {"card_amount", bill.cardAmount},
                    {"upi_amount", bill.upiAmount},
                    {"due_amount", bill.dueAmount},
                    {"cash_received", model.cashReceived},
                    {"table_id", model.tableId.toStdString()},
                    {"table_label", model.tableLabel.toStdString()},
                    {"waiter_name", model.waiterName.toStdString()},
                    {"guest_count", model.guestCount},
                    {"session_id", model.sessionId.toStdString()},
                    {"round_off_amount", model.roundOffAmount},
                    {"service_charge_amount", model.serviceChargeAmount},
                    {"gst_inclusive", model.gstInclusive},
                    {"token_no", model.tokenNo.toStdString()},
                    {"provisional_no", model.provisionalNo.toStdString()},
                    {"base_version", baseVersion},
                    {"settlement_summary", settlement.toStdString()},
                    {"items", std::move(items)}};
}

// Picks the picture in a fixed order: data carried by the object, then the stored line's file,
// then a path from the object. The stored line is matched by position alone, not by product, so
// `position` must be the index the line will have in the bill. `local` may be null, which simply
// skips the second choice.
BillLineItemModel lineFrom(const SyncJson& map, const QString& billId, int position, const BillModel* local) {
    BillLineItemModel line;
    const QString data = pulledText(map, "image_b64", "imageB64");
    const QString ext = pulledText(map, "image_ext", "imageExt", QStringLiteral("jpg"));
    line.imagePath = SyncMediaHelper::restoreFile(data, ext, billId + u'_' + QString::number(position),
                                                  PictureFolder::billItemImages);
    // Both no path and an empty path mean that no file came from the object's own data.
    if (!line.imagePath || line.imagePath->isEmpty()) {
        // The bounds check matters because the pulled bill may have more lines than the stored
        // one: with two stored lines, positions 2 and 3 have nothing to fall back on.
        const std::optional<QString> stored =
            local && position < local->items.size() ? local->items[position].imagePath : std::nullopt;
        // A path from another device names a file on that device: only one that leads to a
        // picture inside this device's own picture folders is worth keeping.
        const QString pulled = pulledAnyText(map, "imagePath", "image_path").trimmed();
        // If neither path passes the check, the line stays without a picture and is still kept.
        if (SyncMediaHelper::localImageOk(stored))
            line.imagePath = stored;
        else if (SyncMediaHelper::localImageOk(pulled))
            line.imagePath = pulled;
    }
    line.productId = pulledText(map, "product_id", "productId");
    line.name = pulledText(map, "name");
    // A barcode may arrive as a number, which this reader turns into its digits; pulledText would
    // throw SyncTypeError for it.
    line.barcode = pulledAnyText(map, "barcode");
    line.price = pulledNumber(map, "price");
    line.quantity = pulledNumber(map, "quantity");
    line.note = pulledText(map, "note");
    line.discountPercent = pulledNumber(map, "discount_percent", "discountPercent");
    line.returnedQty = pulledNumber(map, "returned_qty", "returnedQty");
    line.mrp = pulledNumber(map, "mrp");
    line.batchNo = pulledText(map, "batch_no", "batchNo");
    line.expiryMs = pulledInteger(map, "expiry_ms", "expiryMs");
    line.serialNumber = pulledText(map, "serial_number", "serialNumber");
    line.unit = pulledText(map, "unit");
    line.variantLabel = pulledText(map, "variant_label", "variantLabel");
    line.hsnCode = pulledText(map, "hsn_code", "hsnCode");
    line.gstRate = pulledNumber(map, "gst_rate", "gstRate");
    return line;
}

// The keys of the bills a push after `sinceMs` may send, in key order: every bill for a full push;
// else those whose stamp, kept apart from them, does not rule them out (or those of `changed`),
// and those never stamped that were made after it (found by the index by day). Only these are read.
std::vector<stowbox::Key> billsToConsider(BillBox& bills, std::int64_t sinceMs, std::int64_t untilMs,
                                          const SyncMeta& meta, const std::optional<std::vector<QString>>& changed) {
    // A full push needs neither stamps nor the index by day, so this returns before the metadata
    // is asked.
    if (sinceMs < 1) return bills.keys();
    const QString entity = QStringLiteral("bill");
    // The set merges the two sources below without duplicates and gives the ids a sorted order.
    std::set<std::string> ids;
    // A `changed` list that is present but empty is taken at its word and adds nothing; only an
    // absent one leads to the walk over the stamps.
    for (const QString& id : changed ? *changed : meta.stampedForPush(entity, sinceMs)) ids.insert(id.toStdString());
    // The lower bound is exclusive, hence the + 1: with sinceMs 500, a bill made at 500 is left
    // out and one made at 501 is read. Bills with a stamp are skipped here since the loop above
    // has already dealt with them.
    for (const std::shared_ptr<BillModel>& bill : bills.between(sinceMs + 1, untilMs))
        if (!meta.changeStamp(entity, bill->id)) ids.insert(bill->id.toStdString());
    // An id can outlive its bill, as a deletion leaves a stamp behind. Such ids are dropped here,
    // and the deletion itself travels as a tombstone.
    std::vector<stowbox::Key> keys;
    for (const std::string& id : ids) {
        stowbox::Key key(id);
        if (bills.containsKey(key)) keys.push_back(std::move(key));
    }
    return keys;
}

}  // namespace

// `meta` is held by reference across the waits, so it must outlive the task, while `changed` is
// taken by value and lives in the coroutine itself.
QCoro::Task<SyncJson> billsPayload(std::int64_t sinceMs, bool images, const SyncMeta& meta,
                                   std::optional<std::vector<QString>> changed, std::int64_t untilMs) {
    const QString entity = QStringLiteral("bill");
    BillBox bills = StowboxDatabase::billBox();
    // Taken before the first wait: pictures are encoded off the screen thread meanwhile.
    std::vector<std::pair<std::shared_ptr<BillModel>, std::int64_t>> chosen;
    for (const stowbox::Key& key : billsToConsider(bills, sinceMs, untilMs, meta, changed)) {
        // The shared pointer keeps the bill alive through the waits below, even if the box lets go
        // of it in the meantime.
        const std::shared_ptr<BillModel> bill = bills.get(key);
        if (!bill) continue;
        // This is the deciding test; billsToConsider only narrows the field. A bill without a
        // stamp goes by its creation time, so one made at 800 is sent with 800 when sinceMs is
        // 500, while one stamped exactly 500 yields no stamp and is passed over.
        const std::optional<std::int64_t> stamp = meta.stampToPush(entity, bill->id, sinceMs, bill->createdAtMs);
        if (!stamp) continue;
        chosen.emplace_back(bill, *stamp);
    }
    // The server gives the shop's numbers in the order bills arrive: they go in the order of sale.
    std::ranges::stable_sort(chosen, [](const auto& a, const auto& b) {
        // Bills sold in the same millisecond fall back to their ids, so the order does not depend
        // on how the candidates were found.
        return a.first->createdAtMs != b.first->createdAtMs ? a.first->createdAtMs < b.first->createdAtMs
                                                            : a.first->id < b.first->id;
    });

    SyncJson list = SyncJson::array();
    for (const auto& [bill, stamp] : chosen) {
        SyncJson items = SyncJson::array();
        for (const BillLineItemModel& line : bill->items) {
            SyncJson object = lineObject(line);
            if (images) {
                // The copy stays in the coroutine while the picture is being encoded.
                const std::optional<QString> path = line.imagePath;
                const std::optional<EncodedPicture> encoded = co_await SyncMediaHelper::encodeFile(path);
                // A missing or unreadable picture does not hold the bill back. The line goes
                // without the two keys, and the receiving side falls back as lineFrom describes.
                if (encoded) {
                    object["image_b64"] = encoded->data.toStdString();
                    object["image_ext"] = encoded->ext.toStdString();
                }
            }
            items.push_back(std::move(object));
        }
        list.push_back(billObject(*bill, stamp, meta.docVersion(entity, bill->id), std::move(items)));
    }
    // Tombstones come last, after the sort, so they do not mix with the bills in their order of
    // sale.
    appendTombstones(list, meta, entity, sinceMs, bills);
    co_return list;
}

// Needs no wait because it leaves the pictures unencoded, so it can be an ordinary function. The
// "imagePath" text is still written, which lets a bill read back on this same device find its
// picture file again.
SyncJson billJson(const BillModel& bill, std::int64_t stampMs) {
    SyncJson items = SyncJson::array();
    for (const BillLineItemModel& line : bill.items) items.push_back(lineObject(line));
    return billObject(bill, stampMs, 0, std::move(items));
}

// The stamp, the base version and the settlement summary are not read here; a caller that needs
// the stamp must take it from the object itself. Missing keys give defaults, but a value of the
// wrong kind throws out of this function, so the caller gets a whole bill or none.
BillModel billFromJson(const SyncJson& object, const BillModel* local) {
    BillModel bill;
    const auto idValue = object.find("id");
    // Without an "id" key the bill gets the text "null" as its id, while its pictures are named
    // from "bill", such as bill_0.
    bill.id = idValue == object.end() ? QStringLiteral("null") : pulledAnyText(object, "id");
    const QString pictureName = idValue == object.end() ? QStringLiteral("bill") : bill.id;

    const auto items = object.find("items");
    if (items != object.end() && items->is_array()) {
        // Only objects advance the position, so it equals the line's index in bill.items: in
        // [object, 5, object] the lines get 0 and 1. An "items" value that is not an array gives a
        // bill without lines and does not throw.
        int position = 0;
        for (const SyncJson& element : *items) {
            if (!element.is_object()) continue;
            bill.items.append(lineFrom(element, pictureName, position, local));
            ++position;
        }
    }
    bill.billNo = pulledAnyText(object, "bill_no", "billNo");
    bill.createdAtMs = pulledInteger(object, "created_at_ms", "createdAtMs");
    bill.subtotal = pulledNumber(object, "subtotal");
    bill.discountType = pulledText(object, "discount_type", "discountType", QStringLiteral("none"));
    bill.discountValue = pulledNumber(object, "discount_value", "discountValue");
    bill.discountAmount = pulledNumber(object, "discount_amount", "discountAmount");
    bill.gstPercent = pulledNumber(object, "gst_percent", "gstPercent");
    bill.gstAmount = pulledNumber(object, "gst_amount", "gstAmount");
    // A split missing from the object stays zero in the model; billObject fills it in through
    // toEntity when the bill is next written.
    bill.cgstAmount = pulledNumber(object, "cgst_amount", "cgstAmount");
    bill.sgstAmount = pulledNumber(object, "sgst_amount", "sgstAmount");
    bill.igstAmount = pulledNumber(object, "igst_amount", "igstAmount");
    bill.isInterstate = billFlag(object, "is_interstate", "isInterstate");
    bill.shopGstin = pulledText(object, "shop_gstin", "shopGstin");
    bill.customerGstin = pulledText(object, "customer_gstin", "customerGstin");
    bill.total = pulledNumber(object, "total");
    bill.paymentMethod = pulledText(object, "payment_method", "paymentMethod", QStringLiteral("cash"));
    bill.isPaid = billFlag(object, "is_paid", "isPaid");
    bill.isVoided = billFlag(object, "is_voided", "isVoided");
    bill.customerName = pulledText(object, "customer_name", "customerName", kWalkInCustomer);
    bill.customerMobile = pulledAnyText(object, "customer_mobile", "customerMobile");
    bill.notes = pulledText(object, "notes");
    bill.cashAmount = pulledNumber(object, "cash_amount", "cashAmount");
    bill.cardAmount = pulledNumber(object, "card_amount", "cardAmount");
    bill.upiAmount = pulledNumber(object, "upi_amount", "upiAmount");
    bill.dueAmount = pulledNumber(object, "due_amount", "dueAmount");
    bill.cashReceived = pulledNumber(object, "cash_received", "cashReceived");
    bill.tableId = pulledText(object, "table_id", "tableId");
    bill.tableLabel = pulledText(object, "table_label", "tableLabel");
    bill.waiterName = pulledText(object, "waiter_name", "waiterName");
    bill.guestCount = static_cast<int>(pulledInteger(object, "guest_count", "guestCount"));
    bill.sessionId = pulledText(object, "session_id", "sessionId");
    bill.roundOffAmount = pulledNumber(object, "round_off_amount", "roundOffAmount");
    bill.serviceChargeAmount = pulledNumber(object, "service_charge_amount", "serviceChargeAmount");
    bill.gstInclusive = billFlag(object, "gst_inclusive", "gstInclusive");
    bill.tokenNo = pulledText(object, "token_no", "tokenNo");
    // A server that keeps no such key never takes away the number a receipt was printed with.
    bill.provisionalNo = pulledText(object, "provisional_no", "provisionalNo");
    // An empty text counts the same as a missing key, so a server that answers with "" does not
    // clear the stored number either.
    if (bill.provisionalNo.isEmpty() && local) bill.provisionalNo = local->provisionalNo;
    return bill;
}

}  // namespace morvane

/*
 * Translates a bill and a shop to JSON for the relay and back. The writing half names each field,
 * and the reading half looks up the same names, so a key changed on one side has to change on the
 * other. Reading is forgiving: small helpers fetch one key each and replace a missing, null or
 * mistyped value with a default, so a payload from a counter that knows fewer fields still gives a
 * bill. Images are not carried.
 */
#include "core/printer/relay/print_relay_codec.h"

#include <cmath>

#include "core/printer/printer_logger.h"
#include "core/utils/json_text.h"
#include "features/order/domain/walk_in_customer.h"

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;

// Lets the readers below take any JSON value: a payload that is not an object behaves like an
// empty one, and its fields get their defaults.
const Json& objectOrEmpty(const Json& value) {
    // Static because a reference to it is returned; a local object would be gone before the caller
    // used it.
    static const Json kEmpty = Json::object();
    return value.is_object() ? value : kEmpty;
}

// Makes an absent key and a null the same case for the readers. The pointer leads into the given
// object, so it is good only while that object lives unchanged.
const Json* valueAt(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// Leaves a trace of the offending value, since the reader goes on with 0 and a wrong figure could
// otherwise not be explained.
void logMistyped(const char* key, const Json& value) {
    PrinterLogger::e(QStringLiteral("relay value \"%1\" is not a number; read as 0").arg(QLatin1String(key)),
                     QString::fromStdString(value.dump()));
}

// Text: anything but null in its text form; an empty form gives the fallback.
QString s(const Json& object, const char* key, const QString& fallback = {}) {
    const Json* value = valueAt(object, key);
    if (!value) return fallback;
    // Booleans are spelled out here; other values go through jsonValueText, so a number sent where
    // text is expected is still read.
    const QString text = value->is_boolean() ? QString::fromLatin1(value->get<bool>() ? "true" : "false")
                                             : jsonValueText(*value);
    // The fallback also replaces text that is present but empty, so a field with a fallback cannot
    // come back empty.
    return text.isEmpty() ? fallback : text;
}

// A missing value is 0 without a log entry, while a value of the wrong type is 0 with one: the
// text "12.5" is not converted but logged and read as 0.
double d(const Json& object, const char* key) {
    const Json* value = valueAt(object, key);
    if (!value) return 0;
    if (!value->is_number()) {
        logMistyped(key, *value);
        return 0;
    }
    const double number = value->get<double>();
    // Keeps infinities and NaN out of the bill, where they would spread through any sum they
    // enter.
    return std::isfinite(number) ? number : 0;
}

// For whole numbers such as times in milliseconds, which are not taken through a double here. A
// number that jsonInteger cannot give as an integer is logged and read as 0, like text.
std::int64_t i(const Json& object, const char* key) {
    const Json* value = valueAt(object, key);
    if (!value) return 0;
    const std::optional<std::int64_t> number = value->is_number() ? jsonInteger(*value) : std::nullopt;
    if (!number) logMistyped(key, *value);
    return number.value_or(0);
}

// Strict on purpose of the default: only the boolean true counts, so a missing key, a 1 or the
// text "true" reads as false.
bool isTrue(const Json& object, const char* key) {
    const Json* value = valueAt(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

// The mirror of isTrue for flags that default to true: only the boolean false turns them off.
bool isNotFalse(const Json& object, const char* key) {
    const Json* value = valueAt(object, key);
    return !(value && value->is_boolean() && !value->get<bool>());
}

// The enum value whose name is exactly the text; the default for any other value.
template <class Enum>
Enum byName(const Json& object, const char* key, std::initializer_list<Enum> values, QString (*name)(Enum),
            Enum fallback) {
    const Json* value = valueAt(object, key);
    if (!value || !value->is_string()) return fallback;
    const QString text = QString::fromStdString(value->get<std::string>());
    // Only the listed values can be recognised, and the match is case-sensitive. A new enum value
    // has to be added to the list at the call, or it reads back as the fallback.
    for (Enum candidate : values)
        if (name(candidate) == text) return candidate;
    return fallback;
}

// Has the same keys as lineFromRelay, which reads them back. The line's imagePath is left out. A
// number that is not finite is written as null in JSON text and so comes back as 0.
Json lineToRelay(const BillLineItem& line) {
    return {{"productId", line.productId.toStdString()},
            {"name", line.name.toStdString()},
            {"barcode", line.barcode.toStdString()},
            {"price", line.price},
            {"quantity", line.quantity},
            {"note", line.note.toStdString()},
            {"hsnCode", line.hsnCode.toStdString()},
            {"gstRate", line.gstRate},
            {"discountPercent", line.discountPercent},
            {"returnedQty", line.returnedQty},
            {"mrp", line.mrp},
            {"batchNo", line.batchNo.toStdString()},
            {"expiryMs", line.expiryMs},
            {"serialNumber", line.serialNumber.toStdString()},
            {"unit", line.unit.toStdString()},
            {"variantLabel", line.variantLabel.toStdString()}};
}

// Expects an object, which billFromRelay checks for each line. The fields stand in the order in
// which the struct declares them, as designated initializers require.
BillLineItem lineFromRelay(const Json& line) {
    return {.productId = s(line, "productId"),
            .name = s(line, "name"),
            .barcode = s(line, "barcode"),
            .price = d(line, "price"),
            .quantity = d(line, "quantity"),
            .note = s(line, "note"),
            .imagePath = std::nullopt,
            .hsnCode = s(line, "hsnCode"),
            .gstRate = d(line, "gstRate"),
            .discountPercent = d(line, "discountPercent"),
            .returnedQty = d(line, "returnedQty"),
            .mrp = d(line, "mrp"),
            .batchNo = s(line, "batchNo"),
            .expiryMs = i(line, "expiryMs"),
            .serialNumber = s(line, "serialNumber"),
            .unit = s(line, "unit"),
            .variantLabel = s(line, "variantLabel")};
}

std::string text(const QString& value) {
    return value.toStdString();
}

}  // namespace

Json billToRelay(const Bill& bill) {
    // Starts as an explicit array so that a bill without lines sends [] and not null.
    Json items = Json::array();
    for (const BillLineItem& line : bill.items) items.push_back(lineToRelay(line));
    // The time goes out as milliseconds since the epoch, which is independent of the sender's time
    // zone. Enums go out as names rather than numbers, so their order may change but their names
    // may not.
    return {{"id", text(bill.id)},
            {"billNo", text(bill.billNo)},
            {"createdAtMs", bill.createdAt.toMSecsSinceEpoch()},
            {"items", std::move(items)},
            {"subtotal", bill.subtotal},
            {"discountType", text(discountTypeName(bill.discountType))},
            {"discountValue", bill.discountValue},
            {"discountAmount", bill.discountAmount},
            {"gstPercent", bill.gstPercent},
            {"gstAmount", bill.gstAmount},
            {"cgstAmount", bill.cgstAmount},
            {"sgstAmount", bill.sgstAmount},
            {"igstAmount", bill.igstAmount},
            {"isInterstate", bill.isInterstate},
            {"shopGstin", text(bill.shopGstin)},
            {"customerGstin", text(bill.customerGstin)},
            {"total", bill.total},
            {"paymentMethod", text(paymentMethodName(bill.paymentMethod))},
            {"cashAmount", bill.cashAmount},
            {"cardAmount", bill.cardAmount},
            {"upiAmount", bill.upiAmount},
            {"dueAmount", bill.dueAmount},
            {"cashReceived", bill.cashReceived},
            {"isPaid", bill.isPaid},
            {"isVoided", bill.isVoided},
            {"customerName", text(bill.customerName)},
            {"customerMobile", text(bill.customerMobile)},
            {"notes", text(bill.notes)},
            {"tableId", text(bill.tableId)},
            {"tableLabel", text(bill.tableLabel)},
            {"waiterName", text(bill.waiterName)},
            {"guestCount", bill.guestCount},
            {"sessionId", text(bill.sessionId)},
            {"roundOffAmount", bill.roundOffAmount},
            {"gstInclusive", bill.gstInclusive},
            {"serviceChargeAmount", bill.serviceChargeAmount},
            {"tokenNo", text(bill.tokenNo)}};
}

// The logo and payment QR paths are not sent; shopFromRelay sets both to empty.
Json shopToRelay(const Shop& shop) {
    return {{"name", text(shop.name)},
            {"addressLine1", text(shop.addressLine1)},
            {"addressLine2", text(shop.addressLine2)},
            {"phoneNumber", text(shop.phoneNumber)},
            {"upiId", text(shop.upiId)},
            {"footerText", text(shop.footerText)},
            {"gstNumber", text(shop.gstNumber)},
            {"invoicePrefix", text(shop.invoicePrefix)},
            {"stateCode", text(shop.stateCode)}};
}

Bill billFromRelay(const Json& value) {
    const Json& b = objectOrEmpty(value);
    Bill bill;
    // A bill without an id gets "bill", so the id is not empty on the printing side.
    bill.id = s(b, "id", QStringLiteral("bill"));
    bill.billNo = s(b, "billNo");
    // Gives the same instant in the time zone of the receiving machine. Without a time the value
    // is 0, which is the start of 1970.
    bill.createdAt = QDateTime::fromMSecsSinceEpoch(i(b, "createdAtMs"));
    // Anything but an array leaves the bill without lines, and entries that are not objects are
    // skipped, so one bad entry costs only itself.
    if (const Json* items = valueAt(b, "items"); items && items->is_array())
        for (const Json& line : *items)
            if (line.is_object()) bill.items.append(lineFromRelay(line));
    bill.subtotal = d(b, "subtotal");
    // An unknown discount name reads as none, but the discount amount is still taken from its own
    // key below.
    bill.discountType = byName(b, "discountType", {DiscountType::none, DiscountType::flat, DiscountType::percent},
                               discountTypeName, DiscountType::none);
    bill.discountValue = d(b, "discountValue");
    bill.discountAmount = d(b, "discountAmount");
    bill.gstPercent = d(b, "gstPercent");
    bill.gstAmount = d(b, "gstAmount");
    bill.cgstAmount = d(b, "cgstAmount");
    bill.sgstAmount = d(b, "sgstAmount");
    bill.igstAmount = d(b, "igstAmount");
    bill.isInterstate = isTrue(b, "isInterstate");
    bill.shopGstin = s(b, "shopGstin");
    bill.customerGstin = s(b, "customerGstin");
    bill.total = d(b, "total");
    // An unknown or missing method reads as cash; the amounts of the tenders are read separately
    // and are not adjusted to it.
    bill.paymentMethod = byName(b, "paymentMethod",
                                {PaymentMethod::cash, PaymentMethod::upi, PaymentMethod::card, PaymentMethod::due,
                                 PaymentMethod::split},
                                paymentMethodName, PaymentMethod::cash);
    bill.cashAmount = d(b, "cashAmount");
    bill.cardAmount = d(b, "cardAmount");
    bill.upiAmount = d(b, "upiAmount");
    bill.dueAmount = d(b, "dueAmount");
    bill.cashReceived = d(b, "cashReceived");
    // The one flag here that defaults to true: a payload that does not say otherwise is a paid
    // bill, whereas isVoided and the other flags need an explicit true.
    bill.isPaid = isNotFalse(b, "isPaid");
    bill.isVoided = isTrue(b, "isVoided");
    // A blank customer name also becomes the walk-in name, because empty text takes the fallback.
    bill.customerName = s(b, "customerName", kWalkInCustomer);
    bill.customerMobile = s(b, "customerMobile");
    bill.notes = s(b, "notes");
    bill.tableId = s(b, "tableId");
    bill.tableLabel = s(b, "tableLabel");
    bill.waiterName = s(b, "waiterName");
    bill.guestCount = int(i(b, "guestCount"));
    bill.sessionId = s(b, "sessionId");
    bill.roundOffAmount = d(b, "roundOffAmount");
    bill.gstInclusive = isTrue(b, "gstInclusive");
    bill.serviceChargeAmount = d(b, "serviceChargeAmount");
    bill.tokenNo = s(b, "tokenNo");
    return bill;
}

Shop shopFromRelay(const Json& value) {
    const Json& shop = objectOrEmpty(value);
    // Only the prefix has a fallback: a shop saved with an empty one is sent as "" and arrives as
    // "INV", while an empty footer or address stays empty.
    return {.name = s(shop, "name"),
            .addressLine1 = s(shop, "addressLine1"),
            .addressLine2 = s(shop, "addressLine2"),
            .phoneNumber = s(shop, "phoneNumber"),
            .upiId = s(shop, "upiId"),
            .footerText = s(shop, "footerText"),
            .gstNumber = s(shop, "gstNumber"),
            .logoPath = {},
            .payQrPath = {},
            .invoicePrefix = s(shop, "invoicePrefix", QStringLiteral("INV")),
            .stateCode = s(shop, "stateCode")};
}

}  // namespace morvane

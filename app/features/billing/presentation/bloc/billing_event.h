// What screens, the table bridge and held carts send the sale engine: plain values, equal when
// their fields are.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

#include "features/billing/presentation/bloc/shop_texts.h"
#include "features/order/domain/bill.h"
#include "features/order/domain/discount_type.h"
#include "features/product/domain/product.h"

namespace morvane {

struct ScanBarcodeEvent {
    QString code;
    bool operator==(const ScanBarcodeEvent&) const = default;
};

struct AddProductToCartEvent {
    Product product;
    double quantity = 1;
    QString note{};
    std::optional<double> priceOverride{};
    std::optional<double> discountPercent{};
    QString serialNumber{};
    QString lotId{};
    QString batchNo{};
    std::int64_t expiryMs = 0;
    double lotMrp = 0;
    // A table's order coming back into the cart: what was ordered (and maybe cooked) is loaded even
    // beyond the stock, and the checkout's stock guard still decides whether it can be billed.
    bool beyondStock = false;
    bool operator==(const AddProductToCartEvent&) const = default;
};

// `id` is a line id or a product id.
struct RemoveProductFromCartEvent {
    QString id;
    bool operator==(const RemoveProductFromCartEvent&) const = default;
};

struct UpdateQuantityEvent {
    QString id;
    double quantity = 0;
    bool operator==(const UpdateQuantityEvent&) const = default;
};

struct SetLineDiscountEvent {
    QString id;
    double discountPercent = 0;
    bool operator==(const SetLineDiscountEvent&) const = default;
};

struct SetLinePriceEvent {
    QString id;
    std::optional<double> price{};  // none removes the override
    bool operator==(const SetLinePriceEvent&) const = default;
};

struct SetLineSerialEvent {
    QString id;
    QString serialNumber;
    bool operator==(const SetLineSerialEvent&) const = default;
};

struct SetLineLotEvent {
    QString id;
    QString lotId{};
    QString batchNo{};
    std::int64_t expiryMs = 0;
    std::optional<double> sellingPrice{};
    double mrp = 0;
    bool operator==(const SetLineLotEvent&) const = default;
};

struct UpdateCartItemNoteEvent {
    QString id;
    QString note;
    bool operator==(const UpdateCartItemNoteEvent&) const = default;
};

struct SetDiscountEvent {
    DiscountType discountType = DiscountType::none;
    double value = 0;
    bool operator==(const SetDiscountEvent&) const = default;
};

struct SetServiceChargeEvent {
    double percent = 0;
    double flat = 0;
    bool operator==(const SetServiceChargeEvent&) const = default;
};

struct SetGstPercentEvent {
    double percent = 0;
    bool operator==(const SetGstPercentEvent&) const = default;
};

struct SetInterstateEvent {
    bool isInterstate = false;
    bool operator==(const SetInterstateEvent&) const = default;
};

struct SetCustomerGstinEvent {
    QString gstin;
    bool operator==(const SetCustomerGstinEvent&) const = default;
};

struct SetSettlementEvent {
    double cash = 0;
    double card = 0;
    double upi = 0;
    double due = 0;
    bool operator==(const SetSettlementEvent&) const = default;
};

struct SetCustomerEvent {
    QString name;
    QString mobile{};
    bool operator==(const SetCustomerEvent&) const = default;
};

struct SetBillContextEvent {
    QString tableLabel;
    QString orderNote{};
    bool operator==(const SetBillContextEvent&) const = default;
};

struct ClearCartEvent {
    bool operator==(const ClearCartEvent&) const = default;
};

struct LoadBillForEditEvent {
    Bill bill;
    bool operator==(const LoadBillForEditEvent&) const = default;
};

struct ClearBillingFeedbackEvent {
    bool operator==(const ClearBillingFeedbackEvent&) const = default;
};

struct CompleteBillEvent {
    ShopTexts shop{};
    QString gstNumber{};
    QString notes{};
    QString paymentReference{};
    double cash = 0;
    double card = 0;
    double upi = 0;
    double due = 0;
    double cashReceived = 0;  // the cash the customer handed over, for the receipt's change
    // The saved bill's receipt is to print (the checkout's preview prints it after the save).
    bool printsReceipt = false;
    bool operator==(const CompleteBillEvent&) const = default;
};

struct PrintReceiptEvent {
    ShopTexts shop{};
    Bill bill{};
    QString copyType = QStringLiteral("customer");
    bool operator==(const PrintReceiptEvent&) const = default;
};

struct QuickPrintEvent {
    ShopTexts shop{};
    std::optional<QString> gstNumber{};
    bool operator==(const QuickPrintEvent&) const = default;
};

using BillingEvent =
    std::variant<ScanBarcodeEvent, AddProductToCartEvent, RemoveProductFromCartEvent, UpdateQuantityEvent,
                 SetLineDiscountEvent, SetLinePriceEvent, SetLineSerialEvent, SetLineLotEvent, UpdateCartItemNoteEvent,
                 SetDiscountEvent, SetServiceChargeEvent, SetGstPercentEvent, SetInterstateEvent, SetCustomerGstinEvent,
                 SetSettlementEvent, SetCustomerEvent, SetBillContextEvent, ClearCartEvent, LoadBillForEditEvent,
                 ClearBillingFeedbackEvent, CompleteBillEvent, PrintReceiptEvent, QuickPrintEvent>;

}  // namespace morvane

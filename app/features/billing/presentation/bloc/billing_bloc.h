// The sale engine: the one owner of the sale in progress. Screens send it events and read its
// state; it checks stock as lines go in, saves the bill under the checkout journal, and prints.
#pragma once

#include <QObject>
#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/error/failure.h"
#include "features/billing/domain/bill_totals.h"
#include "features/billing/domain/sale_bill.h"
#include "features/billing/presentation/bloc/billing_event.h"
#include "features/billing/presentation/bloc/billing_state.h"
#include "features/order/presentation/widgets/sale_in_progress.h"
#include "features/shop/domain/shop.h"

namespace morvane {

class CheckoutJournal;
class Clock;
class GetProductByBarcodeUseCase;
class InventoryRepository;
class PreparedSaleStock;
class OrderRepository;
class PendingReceipts;
class RecipeSaleLookup;
class SalePrinter;
class SaleTableBridge;
class StockLotStore;

// The shop's switches as a sale reads them, each at the moment it is needed.
struct SaleSwitches {
    BillPricing pricing{};
    SaleTaxRules tax{};
    bool batches = false;  // batch and expiry lots
};

class BillingBloc final : public QObject, public SaleInProgress {
    Q_OBJECT

public:
    // Everything outlives the engine.
    struct Services {
        GetProductByBarcodeUseCase& barcodeLookup;
        InventoryRepository& inventory;
        OrderRepository& orders;
        CheckoutJournal& journal;
        SalePrinter& printer;
        SaleTableBridge& tables;
        const RecipeSaleLookup& recipes;
        const StockLotStore& lots;
        const Clock& clock;
        std::function<std::optional<Product>(const QString& productId)> storedProduct;
        std::function<std::optional<Shop>()> storedShop;
        std::function<bool()> tracksStock;
        std::function<bool()> allowOversell;
        std::function<SaleSwitches()> switches;
        // The refusal when the due would take the customer beyond the credit limit; the bill
        // being edited does not count towards what the customer already owes.
        std::function<std::optional<QString>(const QString& mobile, double due, const QString& editedBillId)>
            creditLimitError;
        // Why the signed-in login may not save this sale as a bill, or none; `tableSession`: the
        // sale is an open table's.
        std::function<std::optional<QString>(bool tableSession)> billingRefusal;
        // Makes every box a save wrote durable, before the sale shows as saved.
        std::function<void()> flushSaleBoxes;
        // Whether what the save writes from now on reaches the disk only as a prefix of the order
        // it is written in, until flushSaleBoxes; none: it may not.
        std::function<bool()> saleKeepsWriteOrder;
        std::function<QString()> newBillId;
        // Goes on once what a save reads of the stock movements and the recipes stands ready to
        // read without a wait of the screen thread (after an update, the one-time makings' first
        // walks find it); none: it always does.
        std::function<QCoro::Task<>()> untilSaleReadsStand;
        // The bills saved with a receipt due until it reached a printer; none: not kept.
        PendingReceipts* pendingReceipts = nullptr;
    };

    explicit BillingBloc(Services services, QObject* parent = nullptr);

    const BillingState& state() const { return m_state; }
    BillTotals totals() const;
    // Handlers that wait run on: the next event is handled while they wait.
    void add(const BillingEvent& event);
    // A save or quick print is between its first and its last step.
    bool isSaving() const { return m_saving; }

    int cartLineCount() const override { return static_cast<int>(m_state.cartItems.size()); }
    std::optional<QString> editingBillId() const override;
    void loadBillForEdit(const Bill& bill) override { add(LoadBillForEditEvent{bill}); }

signals:
    void stateChanged();

private:
    // Published only when it differs from the current state.
    void emitState(BillingState state);
    void fail(const SaleError& error);

    void onScanBarcode(const ScanBarcodeEvent& event);
    void onAddProduct(const AddProductToCartEvent& event);
    void onRemove(const RemoveProductFromCartEvent& event);
    void onUpdateQuantity(const UpdateQuantityEvent& event);
    void onLineChange(const QString& id, const std::function<std::optional<CartItem>(const CartItem&)>& change,
                      bool clearError = true);
    void onLoadBillForEdit(const LoadBillForEditEvent& event);
    QCoro::Task<> onCompleteBill(CompleteBillEvent event);
    // A save's first step once it shows as under way: the window stays live while it waits.
    QCoro::Task<> untilSaleReadsStand();
    QCoro::Task<> onPrintReceipt(PrintReceiptEvent event);
    QCoro::Task<> onQuickPrint(QuickPrintEvent event);

    // Stock a line may take: the product's record (or lots), plus what an edited bill gives back.
    double liveStock(const QString& productId, double fallback) const;
    double availableStock(const QString& productId, double fallback) const;
    double editStockCredit(const QString& productId) const;
    Product withLiveStock(const Product& product) const;
    double qtyInCart(const QString& productId, const QString& exceptLineId = {}) const;
    bool blockOversell() const;
    bool checksStockOf(const Product& product) const;  // not custom, not sold from a recipe
    std::optional<qsizetype> indexOfLine(const QString& id) const;

    // The save's shared steps; each answers an error text or none.
    struct SaleCommit {
        std::optional<SaleError> error;
        std::map<QString, ConsumedLotSnap> consumed;
    };
    // A bill that was stored, with the error that still stands; no bill when none was stored.
    struct SaleWritten {
        std::optional<SaleError> error{};
        std::optional<Bill> bill{};
    };
    // The refusal of a save that got no bill number, by checkout or quick print.
    static QString noBillNumber();
    // What stops a sale before its journal begins: a sale a stop left half written that cannot be
    // finished, the cart's table billed meanwhile, or stock the sale cannot take.
    std::optional<SaleError> guardSaleStock(const BillingState& sale);
    // `printsReceipt`: a receipt of the bill is to print once it is saved.
    QCoro::Task<SaleWritten> writeSale(BillingState sale, Bill bill, bool withLotDetails, bool printsReceipt);
    // Whether the store holds the bill as the save wrote it.
    bool billStands(const Bill& bill);
    // A bill that landed, whose save the disk refused further on: its number kept from the next
    // sale, and what is left of its stock and table finished by the journal's replay, now if the
    // disk allows, else at the next save or start.
    SaleWritten standingSale(const Bill& bill, const SaleError& refused);
    // Closes the table session a new bill names; whether nothing is left for the journal to close.
    bool settleTable(const Bill& bill, bool edit);
    // The receipt of `billId` goes to a printer now.
    void sendingReceipt(const QString& billId);
    // The printer refused the receipt of `billId`: it is still due, and known unprinted.
    void refusedReceipt(const QString& billId);
    // The receipt of `billId` is no longer due: it printed, or nothing can print it.
    void strikeReceipt(const QString& billId);
    // Null where the stock is worked out only as it is applied; a failure refuses the sale.
    std::expected<std::unique_ptr<PreparedSaleStock>, Failure> prepareSaleStock(const Bill& bill,
                                                                                const BillingState& sale);
    // Whether writeSale works the sale's stock out, refusing what the stock cannot take, with
    // nothing between this guard and it that waits: a new bill whose token needs no drawing.
    bool stockPreparedNext(const BillingState& sale) const;
    SaleCommit commitSaleStock(const Bill& bill, const BillingState& sale,
                               std::unique_ptr<PreparedSaleStock> prepared);
    SaleBillHeader headerFor(const BillingState& sale, const QString& id, const QString& billNo,
                             const TenderSplit& tenders, const QString& gstNumberFallback,
                             const SaleTableDetails& table) const;
    Shop shopFor(const ShopTexts& texts, const std::optional<QString>& gstNumberFallback) const;
    bool canPrint() const;
    QCoro::Task<> maybePrintTokenSlip(Bill bill, Shop shop);

    Services m_services;
    BillingState m_state;
    bool m_saving = false;  // a save or a quick print holds the sale; one at a time
};

}  // namespace morvane

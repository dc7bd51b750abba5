// A saved bill after its sale, or opened again from a list: the receipt as it printed, and what is
// done with a bill then: print it, send it on WhatsApp, save it as a PDF, edit or void it, and
// leave for the next sale. A credit note is named as one and offers only what a credit note allows.
#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/printer/models/print_job.h"
#include "features/billing/domain/keyboard_wedge.h"
#include "features/billing/presentation/receipt/receipt_paper.h"
#include "features/order/domain/bill.h"
#include "features/shop/domain/shop.h"

class QKeyEvent;
class QLabel;
class QPushButton;

namespace morvane {

class BillActions;
class BillingBloc;
class OrderBloc;
class OrderRepository;
class PrimaryButton;
class ReceiptShareHelper;
class RestaurantBloc;
class TimerSource;
class WhatsAppBillSender;

class BillPreviewPage final : public QWidget {
    Q_OBJECT

public:
    // Everything borrowed outlives the page.
    struct Services {
        BillingBloc& sale;
        TimerSource& timers;  // the time a barcode scanner's keys are told apart by
        // A waiter's or cashier's login prints on the counter device through the back office.
        std::function<bool()> sendsToCounterPrinter;
        // The print service, with the copy asked for: "customer", or the duplicate of a reprint.
        std::function<QCoro::Task<PrintJobResult>(Bill, Shop, QString copyType)> printReceipt;
        // Whether the bill's receipt is known not to have reached a printer yet.
        std::function<bool(const QString& billId)> receiptDue;
        std::function<std::optional<Shop>()> loadedShop;                       // none until the shop is read
        WhatsAppBillSender& whatsApp;
        std::function<bool()> whatsAppOn;
        std::function<ReceiptPaper::Look()> receiptLook;
        ReceiptShareHelper& receipts;
        BillActions& actions;
        OrderRepository& orders;  // what the store holds after a void
        OrderBloc& orderList;     // why a void was refused
        std::function<void(const QString& location)> go;
        std::function<void(const QString& location)> push;  // over this page, which stays below it
        std::function<void()> pop;
        std::function<void()> popToTables;
        // The billing counter over the home page, for the next sale; `scanned`, when not empty, is a
        // code scanned on this page, which the counter adds.
        std::function<void(const QString& scanned)> openCounter;
        // The floor, for a shop with tables or kitchen tickets: a table bill shows its kitchen tally.
        RestaurantBloc* floor = nullptr;
    };
    struct Args {
        Bill bill;
        bool clearCart = false;  // the preview follows a sale: leaving it starts the next one
        bool autoPrint = false;
        bool autoWhatsApp = false;
        std::optional<QString> returnTo{};  // "/tables" or none
    };

    BillPreviewPage(Services services, Args args, QWidget* parent = nullptr);

    // Leaves as the back button and a refused back do.
    void exit();
    // A back key or gesture: refused while the preview follows a sale and is not yet leaving, and
    // then it leaves the way exit does; true when the router may pop the page itself.
    bool allowsBack();

    // The print errors the page shows itself: those that name a printer or its link.
    static bool isPrintError(const std::optional<QString>& text);

protected:
    void hideEvent(QHideEvent* event) override;
    // The page's keys, wherever the focus is on it: Esc leaves as its back button does, and a
    // barcode scanner's code goes to the counter rather than nowhere.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Shop shop() const;
    void build();
    QWidget* buildActions();
    void afterFirstFrame();
    void maybeAutoSendWhatsApp();
    void followSale();
    QCoro::Task<> printReceipt();
    // The copy the next print asks for. The first receipt of a bill is its original; any later one
    // is a duplicate, so a customer holding two cannot pass them for two sales. A bill has yet to
    // get its first while the preview of the sale that saved it is on screen, or while its receipt
    // is known not to have printed.
    QString nextCopyType() const;
    QCoro::Task<> sendWhatsApp(Shop shop);
    QCoro::Task<> saveAsPdf();
    QCoro::Task<> voidBill();
    void showPrintFeedback(const QString& message, bool error);
    void refreshButtons();
    // "New bill": after a takeaway sale the counter opens for the next one; from a bill opened
    // again, the counter as the sale in progress left it. `scanned`: a code for the counter to add.
    void startNewBill(const QString& scanned = {});
    // Whether the page is the one the keys are for: shown, and nothing open over it.
    bool takesKeys() const;
    bool onKey(const QKeyEvent& key);
    // Whichever way the page is left, the sale it follows is over: its cart goes.
    void clearFollowedSale();

    Services m_services;
    Args m_args;
    bool m_autoPrinted = false;
    bool m_printed = false;  // a receipt of the bill reached a printer from this page
    bool m_autoWhatsAppChecked = false;
    bool m_sendingWhatsApp = false;
    bool m_leaving = false;
    std::optional<Shop> m_shop;
    // What the sale engine last showed, to tell a finished print from any other change.
    bool m_saleWasPrinting = false;
    std::optional<QString> m_saleMessage;
    std::optional<QString> m_saleError;
    KeyboardWedge m_wedge;
    QString m_typed;  // the characters typed on the page since the last other key

    PrimaryButton* m_print = nullptr;
    PrimaryButton* m_whatsAppButton = nullptr;
};

}  // namespace morvane

// The checkout: the sale's lines once more, the bill options, how it is paid, and the save that
// turns the sale into a bill. Inputs live in the screen's fields and reach the sale engine as
// events; the engine saves, and the screen follows its states.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/navigation/hardware_keyboard.h"
#include "core/navigation/page_navigation.h"
#include "core/utils/one_shot.h"
#include "core/utils/timer_source.h"
#include "features/billing/presentation/bloc/billing_state.h"
#include "features/billing/presentation/pages/checkout_rules.h"
#include "features/order/domain/discount_type.h"
#include "features/shop/domain/shop.h"

class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace morvane {

class AppSelectChip;
class BillingBloc;
class CheckoutOptionTile;
class CustomerRepository;
class ModalSheet;
class PosShortcutKeys;
class PrimaryButton;
class ShopBloc;
class StockLotStore;
struct Product;
enum class PosShortcutAction;

// The shop's switches as the checkout reads them when it opens.
struct CheckoutSwitches {
    bool gstOnBills = false;
    bool diningModules = false;  // tables or KOT: a service charge is offered
    bool batches = false;        // the line editor offers batch lots
    bool electronics = false;    // the line editor asks for a serial number
    bool allowOversell = true;
    BillPricing pricing{};  // what tells one total from the next
};

struct CheckoutServices {
    BillingBloc& billing;  // everything here outlives the page
    ShopBloc& shop;
    CustomerRepository& customers;
    PosShortcutKeys& keys;
    const StockLotStore& lots;
    TimerSource& timers;
    std::function<CheckoutSwitches()> switches;
    // The restaurant table the sale bills, if any, and its cart saved into it at once.
    std::function<bool()> tableSessionActive;
    std::function<QCoro::Task<>()> flushTableSave;
    // The signed-in role is a waiter and waiters may not bill.
    std::function<bool()> waiterMayNotBill;
    // The manager's approval of an action ("Discount"); false when refused or dismissed.
    std::function<QCoro::Task<bool>(QWidget* context, QString action)> requireManagerPin;
    // The last-unit question while another counter is behind; true to go on.
    std::function<QCoro::Task<bool>(QWidget* context, QList<CartItem> cart)> confirmLastUnitSale;
    std::function<bool()> autoPrint;  // print-after-save with a printer or the relay to print on
    std::function<bool()> autoWhatsApp;
    // After a saved bill: the items, stock movements and bills load again.
    std::function<void()> reloadAfterSale;
    // A custom item kept in the catalogue as well.
    std::function<void(const Product& product)> saveToItems;
    // Where a saved bill is shown: a takeaway bill's preview replaces the screens; a table's goes
    // on top of the checkout, returning to the tables.
    std::function<void(const Bill& bill, bool autoPrint, bool autoWhatsApp)> showTakeawayPreview;
    std::function<void(const Bill& bill, bool autoPrint, bool autoWhatsApp)> showDineInPreview;
    std::function<void()> returnToTables;
    PageNavigation navigation;
};

class CheckoutPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCustomerDebounceMs = 280;
    static constexpr int kSettleDebounceMs = 200;
    static constexpr int kDesktopMaxWidth = 1480;
    static constexpr int kNarrowMaxWidth = 900;

    explicit CheckoutPage(CheckoutServices services, QWidget* parent = nullptr);
    ~CheckoutPage() override;

    // The save road: the guards in their order, the inputs pushed into the sale, then the save.
    QCoro::Task<> complete(Shop shop);
    // Back: the cart stays unless the bill was saved, which clears it.
    void leaveCheckout();
    bool isSaving() const { return m_saving; }
    // The loaded shop; none while the shop state is anything else.
    std::optional<Shop> loadedShop() const;

    QString footerNotes() const;
    QString saveLabel() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Layout.
    QWidget* buildItemsColumn();
    QWidget* buildPayColumn();
    QWidget* buildBottomBar();
    void placeColumns();
    // Every text of the screen from the sale as it is now; the open sheets follow.
    void refresh();
    void refreshItems();
    void refreshBottomBar();
    double total() const;
    const BillingState& sale() const;
    BillTotals totals() const;

    // Sale states.
    void onBillingState();
    void onSaleCompleted(const Bill& bill);
    void onSaleError(const BillingState& sale);

    // Sheets and keys.
    QCoro::Task<> openSection(QWidget* card, QString title, bool focusMobile = false);
    bool coveredByAnother() const;
    bool onPayKey(LogicalKey key);
    // The save that F12 and Return in the amount taken ask for: only with a shop and a line.
    void saveFromKeyboard();
    QString payKey(PosShortcutAction action) const;

    // Customer.
    QWidget* buildCustomerCard();
    void openCustomerSheet(bool focusMobile = false);
    void revealCustomer() { openCustomerSheet(true); }
    void scheduleCustomer();
    void applyCustomer();
    void syncInterstate();
    void fillFromSavedCustomer();
    void refreshDue();
    QCoro::Task<> pickCustomer();
    void upsertCustomerProfile();
    bool customerIsSet() const;
    QString customerDetail() const;
    void refreshCustomerCard();

    // Bill options.
    QWidget* buildOptionGrid();
    QWidget* buildDiscountCard();
    QWidget* buildServiceCard();
    QWidget* buildNoteCard();
    QWidget* buildGstCard();
    void refreshOptions();
    QString discountDetail() const;
    QString noteDetail() const;
    void setDiscountType(DiscountType type);
    QCoro::Task<> applyDiscount();
    void pushDiscount();
    bool needsDiscountPin() const;
    QCoro::Task<bool> ensureDiscountPin();
    bool discountWipesBill() const;
    void pushService();
    void applyGst(bool syncPay = true);
    QString composedBillNote() const;

    // Items.
    QWidget* buildItemsCard();
    QCoro::Task<> editLinePrice(CartItem line);
    QCoro::Task<> removeLine(CartItem line);
    QCoro::Task<> addCustomItem();
    void openLineEditor(const QString& lineId);

    // Payment.
    QWidget* buildPayCard();
    void refreshPayCard();
    void writePay(double due, double cash = 0, double card = 0, double upi = 0);
    void syncSimplePay();
    void applyReceived(double total);
    void setReceivedText(double total);
    void syncSplitFromFields();
    void scheduleSettlement();
    SplitResult splitNow() const;
    double dueNow() const;
    std::optional<QString> changeLine() const;
    bool receivedFull() const;
    TenderAmounts tenderForSave() const;
    void selectPay(SettleQuick quick);
    void toggleReceived(bool ticked);
    void toggleSplit();
    void seedSettlementIfNeeded();
    void onSplitFieldEdited();
    QCoro::Task<> showUpiQr();

    CheckoutServices m_services;
    CheckoutSwitches m_switches;
    HardwareKeyboard::HandlerId m_keyHandler = 0;
    std::size_t m_keyMapListener = 0;
    BillingState m_seen;  // the last sale state this screen reacted to

    // Fields of the screen, owned by their cards.
    QLineEdit* m_discountCtrl = nullptr;
    QLineEdit* m_servicePctCtrl = nullptr;
    QLineEdit* m_serviceAmtCtrl = nullptr;
    QLineEdit* m_noteCtrl = nullptr;
    QLineEdit* m_payRefCtrl = nullptr;
    QLineEdit* m_gstPctCtrl = nullptr;
    QLineEdit* m_nameCtrl = nullptr;
    QLineEdit* m_mobileCtrl = nullptr;
    QLineEdit* m_gstinCtrl = nullptr;
    QLineEdit* m_addressCtrl = nullptr;
    QLineEdit* m_customerNotesCtrl = nullptr;
    QLineEdit* m_splitCashCtrl = nullptr;
    QLineEdit* m_splitCardCtrl = nullptr;
    QLineEdit* m_splitUpiCtrl = nullptr;
    QLineEdit* m_splitDueCtrl = nullptr;
    QLineEdit* m_receivedCtrl = nullptr;

    DiscountType m_discountType = DiscountType::none;
    SettleQuick m_settleQuick = SettleQuick::cash;
    bool m_seeded = false;
    std::unique_ptr<TimerSource::Pending> m_customerTimer;
    std::unique_ptr<TimerSource::Pending> m_settleTimer;
    bool m_discountPinOk = false;
    std::shared_ptr<OneShot<bool>> m_pinAnswer;  // the approval under way: later asks share its answer
    bool m_split = false;
    bool m_partReceived = false;
    bool m_saving = false;
    bool m_leaving = false;
    bool m_payBehindTotal = false;  // the total changed while another page stood over this one
    bool m_saleEnded = false;       // the sale it was opened for is saved: it sets no payment again
    bool m_knownCustomer = false;
    std::optional<double> m_customerDue;
    bool m_built = false;  // every card is made: texts may be refreshed
    int m_overlays = 0;  // sheets, editors and dialogs over the screen

    // Views.
    QScrollArea* m_scroll = nullptr;
    QBoxLayout* m_columns = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_cardHolder = nullptr;  // keeps the sheets' cards while no sheet shows them
    QWidget* m_sheetHost = nullptr;   // the title bar and the body, which a section sheet covers
    QVBoxLayout* m_itemRows = nullptr;
    QWidget* m_itemsCard = nullptr;
    QList<CartItem> m_shownCart;
    bool m_itemsShown = false;
    QWidget* m_customerCard = nullptr;
    QLabel* m_customerDueLine = nullptr;
    QLabel* m_gstinError = nullptr;
    QWidget* m_discountCard = nullptr;
    QList<AppSelectChip*> m_discountChips;
    QWidget* m_discountValueRow = nullptr;
    QLabel* m_discountValueLabel = nullptr;
    QLabel* m_discountApplied = nullptr;
    QWidget* m_serviceCard = nullptr;
    QLabel* m_serviceAdded = nullptr;
    QWidget* m_noteCard = nullptr;
    QWidget* m_gstCard = nullptr;
    QLabel* m_gstSummary = nullptr;
    QCheckBox* m_interstateSwitch = nullptr;
    CheckoutOptionTile* m_discountTile = nullptr;
    CheckoutOptionTile* m_serviceTile = nullptr;
    CheckoutOptionTile* m_noteTile = nullptr;
    CheckoutOptionTile* m_customerTile = nullptr;
    CheckoutOptionTile* m_gstTile = nullptr;
    QList<AppSelectChip*> m_payChips;  // cash, phone pay, card, pay later, split
    QWidget* m_receivedRow = nullptr;
    QCheckBox* m_receivedBox = nullptr;
    QLabel* m_payDueLine = nullptr;
    QLabel* m_payChangeLine = nullptr;
    QWidget* m_splitFields = nullptr;
    QLabel* m_splitDueHint = nullptr;
    QLabel* m_splitChangeLine = nullptr;
    QLabel* m_toPay = nullptr;
    QLabel* m_footer = nullptr;
    QLabel* m_barChange = nullptr;
    QPushButton* m_upiQrButton = nullptr;
    PrimaryButton* m_save = nullptr;
    QList<QPointer<ModalSheet>> m_openSheets;
};

}  // namespace morvane

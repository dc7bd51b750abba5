/*
 * Shows one bill as a receipt beside a column of actions: print, send, save, edit, void and start
 * the next bill. The constructor takes a snapshot of the sale's state, builds the widgets and then
 * follows the sale, so followSale can tell a new print result from an old one. Work that waits
 * runs as coroutines, which hold a QPointer to the page and check it before touching the page
 * again. A filter on the whole application feeds keys to onKey, which tells a scanned code from a
 * person's typing. The ways out meet in exit, which picks the destination from returnTo and
 * clearCart.
 */
#include "features/billing/presentation/preview/bill_preview_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/i18n/shown_time.h"
#include "core/printer/receipt/receipt_layout.h"
#include "core/printer/share/receipt_share_helper.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/utils/money_text.h"
#include "core/utils/phone_number.h"
#include "core/utils/timer_source.h"
#include "core/whatsapp/whatsapp_bill_exception.h"
#include "core/whatsapp/whatsapp_bill_sender.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/primary_button.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/bloc/shop_texts.h"
#include "features/billing/presentation/preview/kot_bill_tally_banner.h"
#include "features/order/domain/credit_note.h"
#include "features/order/domain/order_repository.h"
#include "features/order/domain/walk_in_customer.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/order/presentation/widgets/bill_actions.h"
#include "features/restaurant/domain/table_caption.h"
#include "features/restaurant/presentation/kot_history/kot_history_page.h"

namespace morvane {

// The texts live outside the coroutines: GCC 12 cannot keep a string literal in a coroutine frame.
namespace {

constexpr int kActionsWidth = 360;
constexpr int kReceiptWidth = 440;

QString printerTitle() {
    return t(QStringLiteral("Printer"));
}

QString printerErrorTitle() {
    return t(QStringLiteral("Printer error"));
}

QString sentToPrinter() {
    return t(QStringLiteral("Sent to printer"));
}

QString whatsAppTitle() {
    return t("WhatsApp");
}

QString whatsAppSent() {
    return t("Bill sent on WhatsApp");
}

QString whatsAppFailed() {
    return t("Could not send the bill on WhatsApp");
}

QString pdfSaved() {
    return t(QStringLiteral("PDF saved to Receipts"));
}

QString pdfFailed() {
    return t(QStringLiteral("Download failed"));
}

QString notVoided() {
    return t(QStringLiteral("The bill was not voided."));
}

// Plain text format matters here: names, table labels and bill numbers come from data and must
// show as written, not as markup.
QLabel* text(const QString& shown, int size, int weight = QFont::Normal, const char* colour = "#1f2328") {
    auto* label = new QLabel(shown);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(size);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(colour)));
    return label;
}

// Quantities are floating point, so a return is compared with this small margin instead of with
// zero.
constexpr double kReturnedAbove = 0.0000001;

// `colours`: the text colour, then the fill, each dark or pale enough to read on the other.
QLabel* chip(const QString& shown, const char* name, const char* colours) {
    QLabel* chip = text(shown, 12, QFont::Bold);
    chip->setObjectName(QLatin1String(name));
    // Replaces the style sheet that text() set. The colours string is spliced in after "color: ",
    // so "#a51d1d; background: #fdecec" becomes two declarations. The selector is the object name,
    // which therefore has to be set to the same name.
    chip->setStyleSheet(QStringLiteral("#%1 { color: %2; border-radius: 10px; padding: 3px 10px; }")
                            .arg(QLatin1String(name), QLatin1String(colours)));
    return chip;
}

// Void red, due amber, paid green; a credit note is a refund, in blue.
QLabel* statusChip(const Bill& bill) {
    // The margin ignores rounding residue: 0.01 still owed counts as due, 0.005 does not.
    const bool due = bill.dueAmount > 0.009;
    // The order of these tests is the priority: a voided bill shows Void even if it is a credit
    // note or has an amount due, and a credit note shows Refund before its due amount is looked
    // at.
    if (bill.isVoided) return chip(t(QStringLiteral("Void")), "billStatusChip", "#a51d1d; background: #fdecec");
    if (isCreditNote(bill)) return chip(t(QStringLiteral("Refund")), "billStatusChip", "#1e4fa8; background: #e7eefb");
    if (due) return chip(t(QStringLiteral("Due")), "billStatusChip", "#8a4b00; background: #fff3dc");
    return chip(t(QStringLiteral("Paid")), "billStatusChip", "#1b6e2a; background: #e6f4ea");
}

// A sale whose lines came back, all of them or some; none for a sale without a return.
QLabel* returnChip(const Bill& bill) {
    bool any = false, all = true;
    for (const BillLineItem& line : bill.items) {
        any = any || line.returnedQty > kReturnedAbove;
        // A line counts as fully back when nothing of it is left. With 2 of 2 returned on one line
        // and 0 of 1 on another, any is true and all is false, which gives "Part returned".
        all = all && line.quantity - line.returnedQty <= kReturnedAbove;
    }
    if (!any) return nullptr;
    return chip(all ? t(QStringLiteral("Returned")) : t(QStringLiteral("Part returned")), "billReturnChip",
                "#5b3a8c; background: #efe8f8");
}

QPushButton* plainButton(const QString& label, const char* name) {
    auto* button = new QPushButton(label);
    button->setObjectName(QLatin1String(name));
    button->setMinimumHeight(44);
    return button;
}

}  // namespace

BillPreviewPage::BillPreviewPage(Services services, Args args, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_args(std::move(args)) {
    setObjectName(QStringLiteral("billPreviewPage"));
    m_shop = m_services.loadedShop();
    // Taken before the signal is connected, so a message or error left over from before this page
    // opened is not reported as news.
    const BillingState& sale = m_services.sale.state();
    m_saleWasPrinting = sale.isPrinting;
    m_saleMessage = sale.printMessage;
    m_saleError = sale.error;
    build();
    connect(&m_services.sale, &BillingBloc::stateChanged, this, &BillPreviewPage::followSale);
    maybeAutoSendWhatsApp();
    // Runs once control is back in the event loop; with the page as context, the call is dropped
    // if the page is deleted first.
    QTimer::singleShot(0, this, &BillPreviewPage::afterFirstFrame);
    // The receipt has no field to type in: the keys are the page's wherever the focus is.
    qApp->installEventFilter(this);
}

// Matches parts of words, whatever their case: "Connection lost" counts through "connect", while
// "Cart is empty" does not. followSale uses this to keep the sale's other errors from appearing as
// printer errors.
bool BillPreviewPage::isPrintError(const std::optional<QString>& text) {
    if (!text) return false;
    const QString lower = text->toLower();
    for (const char* word : {"printer", "print", "bluetooth", "duplicate", "select a printer", "not ready",
                             "write failed", "connect"})
        if (lower.contains(QLatin1String(word))) return true;
    return false;
}

// Falls back in steps: the shop kept by the page, then whatever is loaded now, then a placeholder,
// so callers always get a Shop. A shop found in the second step is not stored here.
Shop BillPreviewPage::shop() const {
    if (m_shop) return *m_shop;
    if (std::optional<Shop> loaded = m_services.loadedShop()) return *loaded;
    return Shop{.name = QStringLiteral("Shop"), .invoicePrefix = QStringLiteral("INV")};
}

void BillPreviewPage::build() {
    const Bill& bill = m_args.bill;
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#billPreviewPage { background: #f3f4f6; } #billPreviewBar, #billPreviewActions "
                                 "{ background: white; } #billPreviewBar { border-bottom: 1px solid #e3e5e8; }"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("billPreviewBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(72);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 0, 24, 0);
    barRow->setSpacing(14);
    // The back arrow of every page bar.
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("billPreviewBack"));
    back->setToolTip(t(QStringLiteral("Back")));
    back->setAccessibleName(back->toolTip());
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setIconSize(QSize(28, 28));
    back->setIcon(appIcon(AppIconKind::chevronLeft, AppPalette::primary(), 28));
    connect(back, &QToolButton::clicked, this, &BillPreviewPage::exit);
    barRow->addWidget(back);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(2);
    const QString kind = isCreditNote(bill) ? t(QStringLiteral("Credit note ")) : t(QStringLiteral("Bill "));
    QLabel* title = text(kind + bill.billNo, 18, QFont::Bold);
    title->setObjectName(QStringLiteral("billPreviewTitle"));
    heading->addWidget(title);
    // The customer's receipt may still read the number the bill was printed with offline.
    if (!bill.provisionalNo.isEmpty() && bill.provisionalNo != bill.billNo) {
        QLabel* printedAs = text(t(QStringLiteral("Printed as ")) + bill.provisionalNo, 12, QFont::DemiBold, "#5f6368");
        printedAs->setObjectName(QStringLiteral("billPreviewPrintedAs"));
        heading->addWidget(printedAs);
    }
    heading->addWidget(text(shownDateTime(bill.createdAt),
                            12, QFont::Normal, "#5f6368"));
    barRow->addLayout(heading);
    barRow->addWidget(statusChip(bill), 0, Qt::AlignVCenter);
    if (QLabel* returned = returnChip(bill)) barRow->addWidget(returned, 0, Qt::AlignVCenter);
    if (bill.isDineIn() && !bill.tableLabel.trimmed().isEmpty())
        barRow->addWidget(text(shownTableCaption(bill.tableLabel), 13, QFont::DemiBold));
    if (!bill.tokenNo.trimmed().isEmpty()) barRow->addWidget(text(t(QStringLiteral("Token %1")).arg(bill.tokenNo), 13, QFont::DemiBold));
    barRow->addStretch(1);
    {
        auto* next = new PrimaryButton(t(QStringLiteral("New bill")), [this] { startNewBill(); });
        next->setObjectName(QStringLiteral("billPreviewNewBill"));
        next->setFixedWidth(160);
        barRow->addWidget(next);
    }
    page->addWidget(bar);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("billPreviewReceiptScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The child selectors reach the content widget two levels down, under the viewport, and stop
    // there, so the receipt and the banner inside it are not recoloured.
    scroll->setStyleSheet(QStringLiteral("#billPreviewReceiptScroll, #billPreviewReceiptScroll > QWidget > QWidget "
                                         "{ background: #f3f4f6; }"));
    auto* centre = new QWidget;
    auto* centred = new QVBoxLayout(centre);
    centred->setContentsMargins(24, 24, 24, 24);
    centred->setSpacing(16);
    if (m_services.floor && bill.isDineIn()) {
        // The click comes long after build() returns, so the callback keeps its own copies of the
        // session and the day.
        const QString session = bill.sessionId;
        const QDate day = bill.createdAt.date();
        auto* tally = new KotBillTallyBanner(bill, *m_services.floor, [this, session, day] {
            if (m_services.push) m_services.push(KotHistoryPage::locationFor(session, day));
        });
        tally->setFixedWidth(kReceiptWidth);
        centred->addWidget(tally, 0, Qt::AlignHCenter);
    }
    auto* paper = new ReceiptPaper(bill, shop(), m_services.receiptLook());
    paper->setFixedWidth(kReceiptWidth);
    centred->addWidget(paper, 0, Qt::AlignHCenter);
    centred->addStretch(1);
    scroll->setWidget(centre);
    body->addWidget(scroll, 1);
    body->addWidget(buildActions());
    page->addLayout(body, 1);
    // Has to come after buildActions(), which creates the two buttons it writes to.
    refreshButtons();
}

QWidget* BillPreviewPage::buildActions() {
    const Bill& bill = m_args.bill;
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("billPreviewActions"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setFixedWidth(kActionsWidth);
    // The shared filled button keeps 24 pixels free at its sides; every other row keeps them too,
    // so that the column's edges line up.
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(0);
    // Adds an indented group at the column's current end, so the place of each call among the
    // other additions decides where its rows appear.
    const auto inset = [column] {
        auto* rows = new QVBoxLayout;
        rows->setContentsMargins(24, 0, 24, 0);
        rows->setSpacing(10);
        column->addLayout(rows);
        return rows;
    };
    QVBoxLayout* summary = inset();
    // A credit note is what went back and how, not a bill of a negative amount.
    const bool creditNote = isCreditNote(bill);
    summary->addWidget(text(creditNote ? t(QStringLiteral("RETURNED")) : t(QStringLiteral("BILL TOTAL")), 12, QFont::Bold,
                            "#5f6368"));
    // A credit note's total is stored negative and shown positive: -120 appears as 120 under the
    // "RETURNED" caption.
    QLabel* total = text(moneyText(creditNote ? -bill.total : bill.total, 2), 34, QFont::Black);
    total->setObjectName(QStringLiteral("billPreviewTotal"));
    summary->addWidget(total);
    summary->addWidget(text(creditNote ? creditNoteStatus(bill) : bill.settlementSummary(), 13, QFont::DemiBold));
    summary->addWidget(text(Qty::counted(bill.items.size(), t(QStringLiteral("item")), t(QStringLiteral("items"))), 13,
                            QFont::Normal, "#5f6368"));
    if (!bill.customerName.trimmed().isEmpty())
        summary->addWidget(text(shownCustomerName(bill.customerName.trimmed()), 14, QFont::DemiBold));
    if (!bill.customerMobile.trimmed().isEmpty()) summary->addWidget(text(bill.customerMobile.trimmed(), 13));
    column->addSpacing(8);

    m_print = new PrimaryButton(t(QStringLiteral("Print bill")), [this] { printReceipt(); });
    m_print->setObjectName(QStringLiteral("billPreviewPrint"));
    m_print->button()->setMinimumHeight(64);
    column->addWidget(m_print);
    // Created without a handler; one is set below just for a bill that is not voided.
    // sendWhatsApp() repeats the check, because the automatic send does not pass through this
    // button.
    m_whatsAppButton = new PrimaryButton(t("WhatsApp bill"), {});
    m_whatsAppButton->setObjectName(QStringLiteral("billPreviewWhatsApp"));
    m_whatsAppButton->button()->setMinimumHeight(52);
    if (!bill.isVoided) m_whatsAppButton->setOnPressed([this] { sendWhatsApp(shop()); });
    column->addWidget(m_whatsAppButton);

    QVBoxLayout* more = inset();
    auto* files = new QHBoxLayout;
    QPushButton* saveAs = plainButton(t(QStringLiteral("Save as…")), "billPreviewSaveAs");
    QPushButton* download = plainButton(t(QStringLiteral("Download")), "billPreviewDownload");
    connect(saveAs, &QPushButton::clicked, this, [this] { saveAsPdf(); });
    connect(download, &QPushButton::clicked, this, [this] {
        const QPointer<BillPreviewPage> self(this);
        // The lambda captures nothing and takes its values as parameters, because parameters are
        // copied into the coroutine's frame while captures would die with the temporary lambda at
        // the first suspension. The bill and shop copies therefore survive the page; the receipts
        // helper is a reference and has to outlive the download.
        [](QPointer<BillPreviewPage> page, ReceiptShareHelper& receipts, Bill bill, Shop shop) -> QCoro::Task<> {
            try {
                co_await receipts.downloadReceiptPdf(std::move(bill), std::move(shop));
                // The download may end after the page has closed; the result then goes
                // unannounced.
                if (page) AppToast::success(page, pdfSaved());
            } catch (const std::exception&) {
                if (page) AppToast::error(page, pdfFailed(), printerErrorTitle());
            }
        }(self, m_services.receipts, m_args.bill, shop());
    });
    files->addWidget(saveAs);
    files->addWidget(download);
    more->addLayout(files);
    // A voided bill can be neither edited nor voided again; the store takes neither for a credit note.
    if (!bill.isVoided && !isCreditNote(bill)) {
        auto* changes = new QHBoxLayout;
        QPushButton* edit = plainButton(t(QStringLiteral("Edit bill")), "billPreviewEdit");
        QPushButton* remove = plainButton(t(QStringLiteral("Delete bill")), "billPreviewDelete");
        connect(edit, &QPushButton::clicked, this, [this] { m_services.actions.edit(this, m_args.bill); });
        connect(remove, &QPushButton::clicked, this, [this] { voidBill(); });
        changes->addWidget(edit);
        changes->addWidget(remove);
        more->addLayout(changes);
    }
    column->addStretch(1);
    // Offered for a sale that was just completed; a bill opened again has just the button in the
    // bar.
    if (m_args.clearCart) {
        QPushButton* next = plainButton(t(QStringLiteral("New bill")), "billPreviewNewBillBottom");
        next->setProperty("buttonStyle", QStringLiteral("outlined"));
        next->setIcon(appIcon(AppIconKind::receipt, AppFixedColors::color(AppFixedColors::kText), 20));
        connect(next, &QPushButton::clicked, this, [this] { startNewBill(); });
        inset()->addWidget(next);
    }
    return panel;
}

// Takes the printing state from the sale, so it shows a print sent through the relay, while a
// direct print in printReceipt() leaves the label alone. The WhatsApp state is the page's own
// flag, so whoever changes that flag has to call this afterwards.
void BillPreviewPage::refreshButtons() {
    const bool relayPrinting = m_services.sale.state().isPrinting;
    m_print->setLabel(relayPrinting ? t(QStringLiteral("Printing…")) : t(QStringLiteral("Print bill")));
    m_print->setBusy(relayPrinting);
    m_whatsAppButton->setLabel(m_sendingWhatsApp ? t("Sending on WhatsApp") : t("WhatsApp bill"));
    m_whatsAppButton->setBusy(m_sendingWhatsApp);
}

void BillPreviewPage::afterFirstFrame() {
    // The shop may have finished loading since the constructor ran; printing and the automatic
    // send below both use it.
    if (!m_shop) m_shop = m_services.loadedShop();
    AppToast::dismiss();
    // The focus comes to the receipt's own next step, not to whatever the window held before (the
    // side navigation's hotline, whose Return would ring it): Return prints, a scan starts anew.
    if (m_print && m_print->isVisible() && m_print->button()->isEnabled())
        m_print->button()->setFocus(Qt::OtherFocusReason);
    // The flag is set before printing starts, so a repeated call cannot print a second copy by
    // itself.
    if (m_args.autoPrint && !m_autoPrinted) {
        m_autoPrinted = true;
        printReceipt();
    }
    // The second try, for when the constructor's call found no shop. If that call got as far as a
    // decision, m_autoWhatsAppChecked makes this one do nothing.
    maybeAutoSendWhatsApp();
}

// Called from the constructor and again after the first frame. The tests before the flag leave the
// question open for the next call; those after it settle it for this page.
void BillPreviewPage::maybeAutoSendWhatsApp() {
    if (!m_services.whatsAppOn() || !m_args.autoWhatsApp || m_autoWhatsAppChecked) return;
    if (m_args.bill.isVoided) return;
    if (!m_shop) m_shop = m_services.loadedShop();
    if (!m_shop) return;  // decided again once the shop is known
    m_autoWhatsAppChecked = true;
    if (PhoneNumber::normalize(m_args.bill.customerMobile).isEmpty()) return;
    // Asked last, so a bill without a usable number does not make a claim. A refused claim ends
    // the attempt, which keeps a bill already claimed from being sent automatically again.
    if (!m_services.whatsApp.claimAutoSend(m_args.bill.id)) return;
    // Deferred so that the send does not start inside the constructor. Reading m_shop later is
    // fine, as nothing resets it once it is set.
    QTimer::singleShot(0, this, [this] { sendWhatsApp(*m_shop); });
}

// Runs on each change of the sale and reports when printing ended, a message appeared or changed,
// or a new printer error came. A message that is merely cleared counts as no news.
void BillPreviewPage::followSale() {
    const BillingState& now = m_services.sale.state();
    const bool finished = m_saleWasPrinting && !now.isPrinting;
    const bool newMessage = now.printMessage != m_saleMessage && now.printMessage;
    const bool newError = now.error != m_saleError && now.error && isPrintError(now.error);
    // The snapshot is renewed before the early return, so the next change is compared with this
    // state and the same message is not shown twice.
    m_saleWasPrinting = now.isPrinting;
    m_saleMessage = now.printMessage;
    m_saleError = now.error;
    refreshButtons();
    if (!finished && !newMessage && !newError) return;
    // Success needs both the flag and a message. Otherwise a toast appears only for a printer
    // error, and isPrintError() being true also proves that the error holds a value to read.
    if (now.printSuccess && now.printMessage)
        AppToast::success(this, *now.printMessage);
    else if (isPrintError(now.error))
        showPrintFeedback(*now.error, true);
}

void BillPreviewPage::showPrintFeedback(const QString& message, bool error) {
    if (error)
        AppToast::error(this, message, printerErrorTitle());
    else
        AppToast::success(this, message);
}

// The first print is the customer's original if the sale was just made or the receipt is still
// due; everything else is a duplicate. With clearCart set, the first successful print is
// "customer" and the next one a duplicate, because m_printed is set by then.
QString BillPreviewPage::nextCopyType() const {
    const bool original = !m_printed && (m_args.clearCart || (m_services.receiptDue && m_services.receiptDue(m_args.bill.id)));
    return original ? QStringLiteral("customer") : QString(kDuplicateCopy);
}

// QCoro tasks start at once and keep running when the returned Task is dropped, so the callers may
// ignore it.
QCoro::Task<> BillPreviewPage::printReceipt() {
    const Shop printed = shop();
    // Chosen before m_printed changes, since nextCopyType() reads that flag.
    QString copy = nextCopyType();
    if (m_services.sendsToCounterPrinter()) {
        // The relay's answer comes later; a second tap meanwhile is a second copy all the same.
        m_printed = true;
        // Nothing is awaited on this path; the outcome comes back as a change of the sale's state
        // and is shown by followSale().
        m_services.sale.add(PrintReceiptEvent{.shop = shopTextsOf(printed), .bill = m_args.bill, .copyType = copy});
        co_return;
    }
    const QPointer<BillPreviewPage> self(this);
    const PrintJobResult result = co_await m_services.printReceipt(m_args.bill, printed, std::move(copy));
    // The page may have been closed while the printer worked, and from here on its members and
    // toasts are used.
    if (!self) co_return;
    if (result.status == PrintJobStatus::dataSent || result.status == PrintJobStatus::completed) {
        // Set on success alone, so a failed attempt leaves the next print as the original.
        m_printed = true;
        AppToast::success(this, sentToPrinter());
    } else {
        AppToast::error(this, result.message, printerTitle());
    }
}

// The shop is taken by value so that the coroutine's frame owns it while the send is suspended.
QCoro::Task<> BillPreviewPage::sendWhatsApp(Shop shop) {
    // A second tap, or an automatic send during a manual one, ends here instead of sending the
    // bill twice.
    if (m_sendingWhatsApp || m_args.bill.isVoided) co_return;
    const QPointer<BillPreviewPage> self(this);
    m_sendingWhatsApp = true;
    refreshButtons();
    // Held in the coroutine's frame, not in the page, so both handlers can fill it even if the
    // page is gone; the single check of self below then covers success and failure alike.
    std::optional<QString> failure;
    try {
        co_await m_services.whatsApp.send(m_args.bill, std::move(shop));
    } catch (const WhatsAppBillException& refused) {
        failure = refused.message();
    } catch (const std::exception&) {
        failure = whatsAppFailed();
    }
    if (!self) co_return;
    m_sendingWhatsApp = false;
    refreshButtons();
    if (failure)
        AppToast::error(this, *failure, whatsAppTitle());
    else
        AppToast::success(this, whatsAppSent(), whatsAppTitle());
}

// A failure is the one outcome this method announces; when the save returns normally it shows
// nothing.
QCoro::Task<> BillPreviewPage::saveAsPdf() {
    const QPointer<BillPreviewPage> self(this);
    try {
        co_await m_services.receipts.saveReceiptAs(this, m_args.bill, shop());
    } catch (const std::exception&) {
        if (self) AppToast::error(this, pdfFailed(), printerErrorTitle());
    }
}

QCoro::Task<> BillPreviewPage::voidBill() {
    const QPointer<BillPreviewPage> self(this);
    // The order matters: self is looked at after the wait, when the page may already have been
    // deleted. A false answer ends here without a message.
    if (!co_await m_services.actions.voidBill(this, m_args.bill) || !self) co_return;
    // The void was only asked for: what the store now holds says whether it happened.
    const std::expected<Bill, Failure> stored = m_services.orders.getBillById(m_args.bill.id);
    // Left as the page is left otherwise: the preview of a sale just made is the only page, with
    // nothing under it to go back to, and would stand on the voided bill.
    if (stored && stored->isVoided) {
        exit();
        co_return;
    }
    // Also reached when the bill could not be read back. The order list's own message is
    // preferred, with the general text as fallback.
    AppToast::error(this, m_services.orderList.state().message.value_or(notVoided()));
}

// The code is empty when a button was pressed, and holds the scanned text when onKey() calls.
void BillPreviewPage::startNewBill(const QString& scanned) {
    // A table's bill goes back to the floor, where the table's next order starts.
    if (m_args.returnTo || !m_services.openCounter) {
        exit();
        // Shown after exit(), because exit() dismisses toasts and would remove the warning at
        // once.
        if (!scanned.isEmpty())
            AppToast::warning(this, t("{code} was not added. Open a new bill on the counter to add it.",
                                      {{QStringLiteral("code"), scanned}}));
        return;
    }
    AppToast::dismiss();
    // The sale this page follows is over; a bill opened again leaves the sale in progress alone.
    if (m_args.clearCart) m_services.sale.add(ClearCartEvent{});
    // The clearing event is added before the counter opens, so the scanned code is handed over
    // after the old sale was told to go.
    m_services.openCounter(scanned);
}

// While a dialog, a popup or an open overlay is up, keys belong to it: Escape must close that and
// not leave the page. An overlay already closed but still visible does not count.
bool BillPreviewPage::takesKeys() const {
    if (!isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
    const QList<ModalOverlay*> overlays = window()->findChildren<ModalOverlay*>();
    return std::none_of(overlays.begin(), overlays.end(),
                        [](const ModalOverlay* overlay) { return overlay->isVisible() && !overlay->isClosed(); });
}

bool BillPreviewPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    // Each key once, where it is delivered first: the focused widget, else the window. Not again
    // on its way on to that widget's parents.
    QWidget* focus = QApplication::focusWidget();
    const QObject* first = focus ? static_cast<QObject*>(focus) : window();
    // Keys for a widget in another window are passed on untouched. The cheap comparison comes
    // first, so the search for overlays in takesKeys() runs just for keys that could be the
    // page's.
    if (watched != first || (focus && focus->window() != window()) || !takesKeys())
        return QWidget::eventFilter(watched, event);
    // A true result swallows the key; with false it goes on to the focused widget as usual.
    return onKey(*static_cast<QKeyEvent*>(event));
}

bool BillPreviewPage::onKey(const QKeyEvent& key) {
    const std::int64_t now = m_services.timers.nowMs();
    if (key.key() == Qt::Key_Escape) {
        exit();
        return true;
    }
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        const std::optional<int> scanned = m_wedge.enter(now);
        // The wedge returns how many of the last characters belong to a scan, and that many are
        // cut from the end. If a person typed "x" before a scan of "8901", m_typed is "x8901", the
        // count is 4 and the code is "8901".
        const QString code = scanned ? m_typed.right(*scanned).trimmed() : QString();
        // Emptied at every Enter, scan or not, so the next code starts from nothing.
        m_typed.clear();
        // A person's Enter is the focused button's.
        if (code.isEmpty()) return false;
        // Returning true afterwards keeps the scanner's Enter from also pressing the focused
        // button, which would print the bill.
        startNewBill(code);
        return true;
    }
    const QString text = key.text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
        // Timing and text are recorded together for each key, so the wedge's count can be applied
        // to m_typed.
        m_wedge.typed(now);
        m_typed += text;
    } else {
        // A key without printable text breaks the run. Both are reset together, or a later count
        // would no longer match the end of m_typed.
        m_wedge.reset();
        m_typed.clear();
    }
    return false;
}

void BillPreviewPage::clearFollowedSale() {
    if (!m_args.clearCart) return;
    const BillingState& sale = m_services.sale.state();
    // Only while the cart still is that sale: a bill loaded for editing from here is new work.
    if (sale.billCompleted && sale.lastCompletedBill && sale.lastCompletedBill->id == m_args.bill.id)
        m_services.sale.add(ClearCartEvent{});
}

// Minimising the window arrives as a spontaneous event and leaves the cart as it is, since the
// page is still the current one.
void BillPreviewPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Another page took this one's place in the window: the side navigation, a tab, the bottom
    // bar or any other way than the page's own buttons. A window that closes hides its pages too;
    // the program is ending then, and the sale is left to it.
    if (!event->spontaneous() && window()->isVisible()) clearFollowedSale();
}

// False means the page handles the step back itself: a sale just made has to leave through exit(),
// which clears the cart. Once m_leaving is set, back is allowed, so the departure is not started a
// second time.
bool BillPreviewPage::allowsBack() {
    if (m_args.clearCart && !m_leaving) {
        exit();
        return false;
    }
    return true;
}

// Chooses between three ways out: returnTo leads to the tables, a sale just made leads to "/", and
// a bill opened again is simply popped. The first two clear the cart when clearCart is set, before
// navigating.
void BillPreviewPage::exit() {
    AppToast::dismiss();
    if (m_args.returnTo) {
        if (m_args.clearCart) m_services.sale.add(ClearCartEvent{});
        // A second call while the first is still waiting for its timer pops at once.
        if (m_leaving) {
            m_services.popToTables();
            return;
        }
        m_leaving = true;
        // Leaves on the next turn of the event loop, after the current click or key has been dealt
        // with. The timer is dropped if the page is deleted before then.
        QTimer::singleShot(0, this, [this] { m_services.popToTables(); });
        return;
    }
    if (m_args.clearCart) {
        m_services.sale.add(ClearCartEvent{});
        m_services.go(QStringLiteral("/"));
        return;
    }
    m_services.pop();
}

}  // namespace morvane

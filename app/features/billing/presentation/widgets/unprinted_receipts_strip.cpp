#include "features/billing/presentation/widgets/unprinted_receipts_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "core/i18n/app_language_settings.h"
#include "core/printer/outbox/pending_receipts.h"
#include "core/widgets/app_toast.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/bloc/shop_texts.h"
#include "features/billing/presentation/widgets/clear_layout_later.h"

namespace morvane {

UnprintedReceiptsStrip::UnprintedReceiptsStrip(Services services, QWidget* parent)
    : QWidget(parent),
      m_services(std::move(services)),
      m_scroll(new QScrollArea(this)),
      m_list(new QWidget(m_scroll)),
      m_rows(new QVBoxLayout(m_list)) {
    setObjectName(QStringLiteral("unprintedReceiptsStrip"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#unprintedReceiptsStrip { background: #FEF3C7; border-bottom: 1px solid #F59E0B; }"
                                 "#unprintedReceiptsList { background: transparent; }"));
    // As tall as its rows, never a share of the counter's room below it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    m_scroll->setObjectName(QStringLiteral("unprintedReceiptsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_list->setObjectName(QStringLiteral("unprintedReceiptsList"));
    m_scroll->setWidget(m_list);
    frame->addWidget(m_scroll);
    m_rows->setContentsMargins(12, 6, 12, 6);
    m_rows->setSpacing(4);
    m_salePrinting = m_services.sale.state().isPrinting;
    connect(&m_services.pending, &PendingReceipts::changed, this, &UnprintedReceiptsStrip::rebuild);
    connect(&m_services.sale, &BillingBloc::stateChanged, this, &UnprintedReceiptsStrip::onSale);
    rebuild();
}

void UnprintedReceiptsStrip::rebuild() {
    clearLayoutLater(m_rows);
    int shown = 0;
    for (const QString& id : m_services.pending.leftOver()) {
        const std::optional<Bill> bill = m_services.storedBill(id);
        if (!bill) continue;
        auto* row = new QHBoxLayout;
        // A receipt sent as the program stopped may be in the printer's tray: the cashier looks
        // before a second one prints.
        const QString said =
            m_services.pending.mayHavePrinted(id)
                ? t("Bill {billNo} was saved as the program stopped, while its receipt was going to "
                    "the printer. Look for it there before you print it.",
                    {{QStringLiteral("billNo"), bill->billNo}})
                : t("Bill {billNo} was saved, but its receipt did not print.",
                    {{QStringLiteral("billNo"), bill->billNo}});
        auto* text = new QLabel(said, m_list);
        text->setWordWrap(true);
        text->setObjectName(QStringLiteral("unprintedReceipt_") + id);
        text->setTextFormat(Qt::PlainText);
        text->setStyleSheet(QStringLiteral("color: #92400E; font-weight: 600;"));
        auto* button = new QPushButton(t("Print"), m_list);
        button->setObjectName(QStringLiteral("unprintedReceiptPrint_") + id);
        button->setCursor(Qt::PointingHandCursor);
        // One receipt at a time, whoever prints it: a second tap is no second receipt.
        button->setEnabled(!m_salePrinting && !m_printing);
        connect(button, &QPushButton::clicked, this, [this, printed = *bill] { print(printed); });
        row->addWidget(text, 1);
        row->addWidget(button);
        m_rows->addLayout(row);
        ++shown;
    }
    setVisible(shown > 0);
    fitHeight();
    // The new rows show at the next turn of the event loop, and only then take their room.
    QMetaObject::invokeMethod(this, &UnprintedReceiptsStrip::fitHeight, Qt::QueuedConnection);
}

void UnprintedReceiptsStrip::fitHeight() {
    m_rows->activate();
    // The strip's own width: the viewport takes it only after this turn's layout, and a row
    // measured at the viewport's first few pixels wraps into many lines.
    const int width = this->width();
    const int rows = m_list->hasHeightForWidth() && width > 0 ? m_list->heightForWidth(width) : m_list->sizeHint().height();
    m_scroll->setFixedHeight(std::min(rows, kMostHeight));
}

void UnprintedReceiptsStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitHeight();  // rows that wrap at a new width take another height
}

void UnprintedReceiptsStrip::print(const Bill& bill) {
    if (m_printing || m_services.sale.state().isPrinting) return;
    m_printing = bill.id;
    rebuild();
    const std::optional<Shop> shop = m_services.loadedShop();
    m_services.sale.add(PrintReceiptEvent{.shop = shopTextsOf(shop.value_or(Shop{})), .bill = bill});
}

void UnprintedReceiptsStrip::onSale() {
    const BillingState& now = m_services.sale.state();
    bool changed = m_salePrinting != now.isPrinting;
    // The print this strip sent has ended once the sale stops printing, or was refused before it
    // started (no printer), which says so as an error.
    if (m_printing && !now.isPrinting && (m_salePrinting || now.error)) {
        m_printing.reset();
        changed = true;
        // A failure is the counter's to say, as every sale error is; the bill stays here.
        if (now.printSuccess && now.printMessage) AppToast::success(this, *now.printMessage);
    }
    m_salePrinting = now.isPrinting;
    if (changed) rebuild();
}

}  // namespace morvane

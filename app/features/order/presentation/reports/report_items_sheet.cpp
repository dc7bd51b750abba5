/*
 * Builds a bottom sheet that lists a bill's items between a heading and a foot, both of which stay
 * in place while the list scrolls. The constructor does all the work from top to bottom: it sums
 * the items, adds the heading with its count, fills the scroll area with one row per item, adds
 * the foot, and calls present() once the whole layout stands. panelHeight() then reads that same
 * layout to size the panel. The items are read during construction and not kept, so a sheet shows
 * one fixed list.
 */
#include "features/order/presentation/reports/report_items_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/utils/money_text.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// Plain text format matters here: item names and notes are free text, and a name such as
// "<b>Tea</b>" must show as typed rather than be read as markup. The label belongs to `parent`.
QLabel* text(const QString& value, int pixels, QFont::Weight weight, QWidget* parent, const char* color = "#212121") {
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(color)));
    return label;
}

}  // namespace

double ReportItemsSheet::total(const QList<ReportDrillItem>& items) {
    double sum = 0;
    // Amounts are added unrounded: 2 at 45.50 and 0.5 at 120 give 91 + 60 = 151. An empty list
    // gives 0.
    for (const ReportDrillItem& item : items) sum += item.price * item.qty;
    return sum;
}

ReportItemsSheet::ReportItemsSheet(QWidget* host, const QString& title, const QString& subtitle,
                                   const QList<ReportDrillItem>& items, std::function<void()> viewBill)
    : ModalOverlay(host, Placement::bottomSheet) {
    setObjectName(QStringLiteral("reports_items_sheet"));
    const double sum = total(items);
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(20, 28, 20, 16);
    auto* heading = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    names->addWidget(text(title, 20, QFont::ExtraBold, panel()));
    names->addWidget(text(subtitle, 12, QFont::Normal, panel(), "#616161"));
    heading->addLayout(names, 1);
    // Counts lines, not quantities: a single line of 5 pieces reads "1 item". An empty list takes
    // the plural, "0 items".
    QLabel* count = text(t(items.size() == 1 ? QStringLiteral("1 item") : QStringLiteral("{count} items"),
                           {{QStringLiteral("count"), QString::number(items.size())}}),
                         13,
                         QFont::DemiBold, panel(), "#424242");
    count->setObjectName(QStringLiteral("reports_items_count"));
    heading->addWidget(count);
    column->addLayout(heading);

    auto* scroll = new QScrollArea(panel());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 8, 0, 8);
    if (items.isEmpty()) rows->addWidget(text(t(QStringLiteral("No items on this bill")), 14, QFont::Normal, list, "#757575"));
    for (const ReportDrillItem& item : items) {
        auto* line = new QHBoxLayout;
        auto* left = new QVBoxLayout;
        left->addWidget(text(item.name, 14, QFont::Bold, list));
        // The quantity is shown through unitLabel, but the amount on the right comes from qty, so
        // whoever fills the item must keep the two in step.
        QString detail = item.unitLabel + QStringLiteral(" \u00D7 ") + moneyText(item.price);
        if (!item.note.isEmpty()) detail += QStringLiteral(" \u00B7 ") + item.note;
        left->addWidget(text(detail, 12, QFont::Normal, list, "#616161"));
        line->addLayout(left, 1);
        line->addWidget(text(moneyText(item.price * item.qty), 14, QFont::ExtraBold, list));
        rows->addLayout(line);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    rows->addStretch();
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    auto* foot = new QHBoxLayout;
    QLabel* totalLabel =
        text(t(QStringLiteral("Total  \u20B9{amount}"), {{QStringLiteral("amount"), groupedAmountText(sum, 2)}}), 16, QFont::ExtraBold, panel());
    totalLabel->setObjectName(QStringLiteral("reports_items_total"));
    foot->addWidget(totalLabel, 1);
    if (viewBill) {
        auto* view = new QPushButton(t(QStringLiteral("View bill")), panel());
        view->setObjectName(QStringLiteral("reports_items_view_bill"));
        view->setFlat(true);
        // The callback is moved into the click handler, so the check for an empty one has to come
        // before this.
        connect(view, &QPushButton::clicked, this, [this, viewBill = std::move(viewBill)] {
            if (closeOverlay()) viewBill();
        });
        foot->addWidget(view);
    }
    column->addLayout(foot);
    present();
}

int ReportItemsSheet::panelHeight(int) const {
    // The sheet is as tall as its content plus 40, up to 70% of the host's height. On a host 1000
    // high, content of 500 gives 540, while content of 800 stops at 700 and the list scrolls.
    return std::min(panel()->layout()->sizeHint().height() + 40, int(parentWidget()->height() * 0.7));
}

}  // namespace morvane

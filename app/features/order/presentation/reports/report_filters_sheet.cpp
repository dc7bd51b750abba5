/*
 * Shows the report filters as a row of pills and edits them in a bottom sheet. The sheet works on
 * its own copy, m_f: a chip, a combo box or a picked date goes through change(), which merges it
 * and has showWorking() set the widgets from the copy again. The customer text stays in its field
 * until apply() merges it. Picked dates are also kept in m_start and m_end, which feed the two
 * date buttons. Apply closes the sheet and then emits the merged filters for the owner to use.
 */
#include "features/order/presentation/reports/report_filters_sheet.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/i18n/shown_time.h"
#include "core/theme/app_palette.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/date_choice_calendar.h"

namespace morvane {

namespace {

// The chips are created in this order and showWorking() pairs m_presets[i] with kPresets[i], so
// both must keep the same order and length.
constexpr ReportDatePreset kPresets[] = {ReportDatePreset::today, ReportDatePreset::yesterday,
                                         ReportDatePreset::thisWeek, ReportDatePreset::thisMonth,
                                         ReportDatePreset::custom};

// An entry without a method is stored in the combo box as an invalid QVariant, which the handler
// reads as "clear the payment filter".
struct PaymentChoice {
    const char* label;
    std::optional<PaymentMethod> method;
};
// No entry offers split: a split bill is found by its parts.
constexpr PaymentChoice kPayments[] = {{"All", std::nullopt},
                                       {"Cash", PaymentMethod::cash},
                                       {"UPI", PaymentMethod::upi},
                                       {"Card", PaymentMethod::card},
                                       {"Credit", PaymentMethod::due}};
// The order of the entries on screen. Each carries its enum value as item data, so the order can
// change without changing what is chosen.
constexpr InvoiceStatusFilter kStatuses[] = {InvoiceStatusFilter::all, InvoiceStatusFilter::completed,
                                             InvoiceStatusFilter::cancelled};

QWidget* pill(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("reportFilterPill"));
    // Pills also show customer and product names, so the text is kept plain and any markup in a
    // name appears as typed.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("QLabel#reportFilterPill { background: #EEF1F5; color: #263238;"
                                        " border-radius: 12px; padding: 4px 12px; }"));
    return label;
}

QLabel* sectionLabel(AppIconKind icon, const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    // The label is rich text for the sake of the bold tag, so the text itself is escaped: an
    // ampersand or angle bracket in it would otherwise be read as HTML.
    label->setText(QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped()));
    label->setStyleSheet(QStringLiteral("color: #546E7A; padding-top: 8px;"));
    Q_UNUSED(icon);
    return label;
}

QString dayText(const std::optional<QDateTime>& when, const QString& none) {
    return when ? shownDate(when->date()) : none;
}

}  // namespace

QStringList reportFilterPills(const ReportFilters& filters, const QList<Product>& products) {
    // These two are added without a condition, so the list has at least two entries: default
    // filters give "Today" and "Completed".
    QStringList pills{reportDatePresetLabel(filters.datePreset), invoiceStatusFilterLabel(filters.invoiceStatus)};
    if (filters.paymentMethod) pills.append(paymentFilterLabel(*filters.paymentMethod));
    if (filters.hasCategory()) pills.append(*filters.category);
    // Trimmed for display only: "  Asha " gives the pill "Asha", and a query of nothing but spaces
    // gives no pill. The filter keeps its spaces.
    if (const QString customer = filters.customerQuery.trimmed(); !customer.isEmpty()) pills.append(customer);
    if (filters.productId) {
        QString name = QStringLiteral("Product");
        for (const Product& product : products)
            if (product.id == *filters.productId) {
                name = product.name;
                break;
            }
        pills.append(name);
    }
    return pills;
}

ReportFilterBar::ReportFilterBar(QWidget* parent) : QPushButton(parent), m_row(new QHBoxLayout) {
    setObjectName(QStringLiteral("reports_filter_bar"));
    setAccessibleName(t(QStringLiteral("Filters")));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(44);
    setStyleSheet(QStringLiteral("QPushButton#reports_filter_bar { background: white; border: 1px solid #E0E0E0;"
                                 " border-radius: 12px; text-align: left; }"
                                 "QPushButton#reports_filter_bar:disabled { background: #F5F5F5; }"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 4, 12, 4);
    auto* icon = new QLabel(this);
    icon->setPixmap(appIcon(AppIconKind::tune, AppPalette::primary(), 20).pixmap(20, 20));
    line->addWidget(icon);
    m_row->setSpacing(8);
    // m_row was created without a parent; adding it here gives it an owner. Its stretch of 1 takes
    // the width left over and pushes the chevron to the right edge.
    line->addLayout(m_row, 1);
    auto* chevron = new QLabel(this);
    chevron->setPixmap(appIcon(AppIconKind::chevronRight, QColor(0x75, 0x75, 0x75), 20).pixmap(20, 20));
    line->addWidget(chevron);
    // Lets a press on the icon or chevron through to the button underneath, so that the whole bar
    // is one target. Pills are made later and get the same attribute in showFilters().
    for (QLabel* label : findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Rebuilds the row from nothing on each call, so it can be called again whenever the filters or
// the products change.
void ReportFilterBar::showFilters(const ReportFilters& filters, const QList<Product>& products) {
    m_pills = reportFilterPills(filters, products);
    // takeAt() only detaches the item, so the widget and the item are deleted one by one. The
    // closing stretch has no widget, and deleting its null pointer does nothing.
    while (QLayoutItem* item = m_row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& text : m_pills) {
        // Translated only for the label: m_pills, and so pills(), keeps the texts as
        // reportFilterPills() gave them.
        QWidget* made = pill(t(text), this);
        made->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_row->addWidget(made);
        // A child added to a parent that is already on screen starts hidden, as happens on each
        // refresh after the first.
        made->show();
    }
    // Keeps the pills together at the left. It is an item of the row like the pills, so the next
    // call removes it with them.
    m_row->addStretch();
}

// Returns at once, with the dialog still open. The answer comes later through `picked`: the
// selected date on OK, and no date when the dialog is rejected.
void pickDateInDialog(QWidget* over, QDate shown, QDate first, QDate last,
                      std::function<void(std::optional<QDate>)> picked) {
    auto* dialog = new QDialog(over);
    // The dialog is a child of `over`, so without this each pick would leave a hidden dialog
    // behind for as long as `over` lives.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(t(QStringLiteral("Pick a date")));
    auto* column = new QVBoxLayout(dialog);
    auto* calendar = new DateChoiceCalendar(dialog);
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(shown);
    column->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    column->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Listening to finished covers both outcomes in one place. Deletion on close is deferred, so
    // the calendar can still be read here.
    QObject::connect(dialog, &QDialog::finished, dialog, [calendar, picked = std::move(picked)](int code) {
        picked(code == QDialog::Accepted ? std::optional(calendar->selectedDate()) : std::nullopt);
    });
    dialog->open();
}

// Builds the fields from top to bottom, sets them from the working copy and only then presents the
// overlay. Products and categories are copied into the combo boxes here and not kept, so a later
// change to either list does not reach an open sheet.
ReportFiltersSheet::ReportFiltersSheet(QWidget* host, const ReportFilters& filters, const QList<Product>& products,
                                       const QStringList& categories, QDate today, ReportDatePicker pickDate)
    : ModalOverlay(host, Placement::bottomSheet), m_f(filters), m_start(filters.customStart),
      m_end(filters.customEnd), m_today(today), m_pickDate(std::move(pickDate)) {
    setObjectName(QStringLiteral("reports_filters_sheet"));
    auto* outer = new QVBoxLayout(panel());
    // panelHeight() counts the top and bottom margins, 28 and 16, again as plain numbers, so a
    // change here needs the same change there.
    outer->setContentsMargins(20, 28, 20, 16);
    auto* scroll = new QScrollArea(panel());
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the width of the viewport, so the fields fill the sheet and only the height
    // scrolls.
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    m_body = body;
    body->setObjectName(QStringLiteral("reports_filters_body"));
    // The white background is tied to the body's object name; a plain QWidget rule would also
    // apply to the widgets inside it.
    body->setStyleSheet(QStringLiteral("QWidget#reports_filters_body { background: white; }"
                                       "QComboBox { background: #F2F4F6; color: #212121; border: none;"
                                       " border-radius: 10px; padding: 0 12px; }"
                                       "QComboBox::drop-down { border: none; width: 28px; }"
                                       "QLineEdit#filters_customer { background: #F2F4F6; color: #212121;"
                                       " border: none; border-radius: 10px; padding: 0 8px; }"
                                       "QPushButton#filters_from, QPushButton#filters_to { background: #F2F4F6;"
                                       " color: #212121; border: none; border-radius: 10px; text-align: left;"
                                       " padding: 0 12px; }"));
    scroll->viewport()->setStyleSheet(QStringLiteral("background: white;"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* title = new QLabel(t(QStringLiteral("Filters")), body);
    QFont bold = title->font();
    bold.setPixelSize(20);
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);

    column->addWidget(sectionLabel(AppIconKind::calendar, QStringLiteral("Date Range"), body));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (const ReportDatePreset preset : kPresets) {
        // Each chip starts unselected; showWorking() marks the right one at the end of the
        // constructor and after each change.
        auto* chip = new AppSelectChip(reportDatePresetLabel(preset), false,
                                       [this, preset] { change({.datePreset = preset}); }, std::nullopt, body);
        // The name ends in the enum's number, so "filters_preset_4" is Custom. Reordering
        // ReportDatePreset would change which chip a name finds.
        chip->setObjectName(QStringLiteral("filters_preset_%1").arg(int(preset)));
        m_presets.append(chip);
        chips->addWidget(chip);
    }
    chips->addStretch();
    column->addLayout(chips);

    // Both date buttons sit in one widget, so showWorking() can show or hide them together and a
    // hidden row takes no space.
    m_dates = new QWidget(body);
    auto* dates = new QHBoxLayout(m_dates);
    dates->setContentsMargins(0, 0, 0, 0);
    m_from = new QPushButton(appIcon(AppIconKind::calendar, AppPalette::primary(), 18), {}, m_dates);
    m_from->setObjectName(QStringLiteral("filters_from"));
    m_to = new QPushButton(appIcon(AppIconKind::calendar, AppPalette::primary(), 18), {}, m_dates);
    m_to->setObjectName(QStringLiteral("filters_to"));
    for (QPushButton* button : {m_from, m_to}) {
        button->setMinimumHeight(40);
        dates->addWidget(button, 1);
    }
    // The `this->` is needed: inside the constructor the bare name means the parameter pickDate,
    // which has already been moved into m_pickDate, and not the method.
    connect(m_from, &QPushButton::clicked, this, [this] { this->pickDate(true); });
    connect(m_to, &QPushButton::clicked, this, [this] { this->pickDate(false); });
    column->addWidget(m_dates);

    column->addWidget(sectionLabel(AppIconKind::person, QStringLiteral("Customer"), body));
    // Not connected to change(): typing leaves m_f as it is, and apply() reads the text once.
    m_customer = new QLineEdit(filters.customerQuery, body);
    m_customer->setObjectName(QStringLiteral("filters_customer"));
    m_customer->setPlaceholderText(t(QStringLiteral("Search by name or mobile")));
    m_customer->setMinimumHeight(40);
    m_customer->addAction(appIcon(AppIconKind::search, QColor(0x75, 0x75, 0x75), 18), QLineEdit::LeadingPosition);
    column->addWidget(m_customer);

    column->addWidget(sectionLabel(AppIconKind::tune, QStringLiteral("More Filters"), body));
    // Adds a caption and an empty box below it to the column and returns the box, so the order of
    // the calls is the order on screen.
    const auto combo = [body, column](const QString& name, const QString& label) {
        auto* caption = new QLabel(label, body);
        caption->setStyleSheet(QStringLiteral("color: #616161;"));
        column->addWidget(caption);
        auto* box = new QComboBox(body);
        box->setObjectName(name);
        box->setMinimumHeight(40);
        column->addWidget(box);
        return box;
    };
    m_category = combo(QStringLiteral("filters_category"), t(QStringLiteral("Category")));
    // The first entry is added without item data. That invalid QVariant means "no filter" to the
    // handler below, and choose() in showWorking() counts on it being at index 0.
    m_category->addItem(t(QStringLiteral("All categories")));
    // The name is both text and data, because showWorking() finds the current entry with
    // findData().
    for (const QString& name : categories) m_category->addItem(name, name);
    m_product = combo(QStringLiteral("filters_product"), t(QStringLiteral("Product / Item")));
    m_product->addItem(t(QStringLiteral("All products")));
    // The id is the data, so two products with the same name remain separate choices.
    for (const Product& product : products) m_product->addItem(product.name, product.id);
    m_payment = combo(QStringLiteral("filters_payment"), t(QStringLiteral("Payment Method")));
    for (const PaymentChoice& choice : kPayments)
        m_payment->addItem(t(QString::fromLatin1(choice.label)),
                           choice.method ? QVariant(int(*choice.method)) : QVariant());
    m_status = combo(QStringLiteral("filters_status"), t(QStringLiteral("Invoice Status")));
    for (const InvoiceStatusFilter status : kStatuses) m_status->addItem(invoiceStatusFilterLabel(status), int(status));

    // activated is emitted for a user's choice but not for setCurrentIndex(). With
    // currentIndexChanged, the refresh in showWorking() would call change() again from within
    // itself.
    connect(m_category, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_category->itemData(index);
        // A field left out of ReportFiltersChange keeps its old value, so removing a filter needs
        // the separate clear flag.
        change(value.isValid() ? ReportFiltersChange{.category = value.toString()}
                               : ReportFiltersChange{.clearCategory = true});
    });
    connect(m_product, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_product->itemData(index);
        change(value.isValid() ? ReportFiltersChange{.productId = value.toString()}
                               : ReportFiltersChange{.clearProduct = true});
    });
    connect(m_payment, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_payment->itemData(index);
        change(value.isValid() ? ReportFiltersChange{.paymentMethod = PaymentMethod(value.toInt())}
                               : ReportFiltersChange{.clearPayment = true});
    });
    // Needs no clear flag: "all" is an enum value of its own, and each entry here carries data.
    connect(m_status, &QComboBox::activated, this, [this](int index) {
        change({.invoiceStatus = InvoiceStatusFilter(m_status->itemData(index).toInt())});
    });
    column->addStretch();
    // The body has its layout by now, which QScrollArea requires before setWidget().
    scroll->setWidget(body);
    // Only the body is inside the scroll area. The buttons are added to the outer layout below it
    // and so remain in view on a short window.
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    auto* resetButton = new QPushButton(t(QStringLiteral("Reset")), panel());
    resetButton->setObjectName(QStringLiteral("filters_reset"));
    auto* applyButton = new QPushButton(t(QStringLiteral("Apply Filters")), panel());
    applyButton->setObjectName(QStringLiteral("filters_apply"));
    for (QPushButton* button : {resetButton, applyButton}) button->setMinimumHeight(44);
    resetButton->setStyleSheet(QStringLiteral("QPushButton#filters_reset { background: white; color: #37474F;"
                                              " border: 1px solid #B0BEC5; border-radius: 10px; }"));
    applyButton->setStyleSheet(QStringLiteral("QPushButton#filters_apply { background: %1; color: white;"
                                              " font-weight: bold; border: none; border-radius: 10px; }")
                                   .arg(AppPalette::primaryDark().name()));
    buttons->addWidget(resetButton, 1);
    buttons->addWidget(applyButton, 2);
    outer->addLayout(buttons);
    connect(resetButton, &QPushButton::clicked, this, &ReportFiltersSheet::reset);
    connect(applyButton, &QPushButton::clicked, this, &ReportFiltersSheet::apply);

    showWorking();
    present();
}

int ReportFiltersSheet::panelHeight(int) const {
    // The margins, the body as tall as its fields want and the row of buttons; within the window
    // below its top 48 pixels, where the body scrolls.
    const int wanted = 28 + m_body->sizeHint().height() + 12 + 44 + 16;
    // The fixed parts add up to 100. In a window 800 high the limit is 752: a body of 600 gives a
    // panel of 700, while a body of 700 would want 800 and gets 752.
    return std::min(wanted, parentWidget()->height() - 48);
}

void ReportFiltersSheet::change(const ReportFiltersChange& change) {
    m_f = m_f.copyWith(change);
    showWorking();
}

// Sets the chips, date buttons and combo boxes from the working state. The customer field is left
// out on purpose of order: m_f does not hold the typed text before Apply, so writing it back here
// would wipe what was typed.
void ReportFiltersSheet::showWorking() {
    for (qsizetype i = 0; i < m_presets.size(); ++i) m_presets[i]->setSelected(kPresets[i] == m_f.datePreset);
    m_dates->setVisible(m_f.datePreset == ReportDatePreset::custom);
    m_from->setText(dayText(m_start, QStringLiteral("From date")));
    m_to->setText(dayText(m_end, QStringLiteral("To date")));
    const auto choose = [](QComboBox* box, const QVariant& value) {
        // No value selects entry 0, the one for "no filter". With the categories Dairy and Snacks,
        // "Dairy" is found at index 1. A value that is not offered still stays in m_f until
        // another entry is chosen.
        const int at = value.isValid() ? box->findData(value) : 0;
        box->setCurrentIndex(at);  // -1 for a value not offered: the field shows no entry
    };
    choose(m_category, m_f.hasCategory() ? QVariant(*m_f.category) : QVariant());
    choose(m_product, m_f.productId ? QVariant(*m_f.productId) : QVariant());
    choose(m_payment, m_f.paymentMethod ? QVariant(int(*m_f.paymentMethod)) : QVariant());
    choose(m_status, int(m_f.invoiceStatus));
}

// The start opens on its own date or on today. The end opens on its own date, then on the start,
// then on today, so a range can be picked without leafing back to its month.
void ReportFiltersSheet::pickDate(bool start) {
    const QDate shown = start ? (m_start ? m_start->date() : m_today)
                              : (m_end ? m_end->date() : (m_start ? m_start->date() : m_today));
    // The picker may answer long after this call, when the sheet could be gone, so the callback
    // holds a QPointer and not a bare `this`.
    QPointer<ReportFiltersSheet> self(this);
    // Offers 1 January 2020 up to 365 days from today: with today at 14 December 2026 the last day
    // is 14 December 2027.
    m_pickDate(this, shown, QDate(2020, 1, 1), m_today.addDays(365), [self, start](std::optional<QDate> day) {
        // A cancelled pick returns before anything is stored, so an earlier date stays.
        if (!self || !day) return;
        (start ? self->m_start : self->m_end) = QDateTime(*day, QTime(0, 0));
        // Sends both dates held so far, not only the new one, and leaves out one that was not
        // picked: an end alone carries no start. Either date is stored as 00:00 of its day.
        ReportFiltersChange change{.datePreset = ReportDatePreset::custom};
        if (self->m_start) change.customStart = self->m_start;
        if (self->m_end) change.customEnd = self->m_end;
        self->change(change);
    });
}

// Changes only the sheet; the owner hears of it when Apply is pressed. State sits in four places
// and each has to be cleared: an old m_start, for one, would still show on its button and go out
// with the next picked date.
void ReportFiltersSheet::reset() {
    m_f = ReportFilters{};
    m_customer->clear();
    m_start.reset();
    m_end.reset();
    showWorking();
}

// The customer text is merged here as typed, spaces included.
void ReportFiltersSheet::apply() {
    const ReportFilters chosen = m_f.copyWith({.customerQuery = m_customer->text()});
    // The filters were copied into `chosen` beforehand, and the signal follows the closing, so a
    // receiver does not find the sheet still open. If closeOverlay() returns false, nothing is
    // emitted.
    if (!closeOverlay()) return;
    emit applied(chosen);
}

}  // namespace morvane

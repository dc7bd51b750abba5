/*
 * Builds the form for entering a supplier's invoice, keeps its totals current while it is edited
 * and stores it through the purchase repository. The constructor makes the widgets that outlive a
 * failed load and calls bootstrap, which shows either the form or an error with a retry. Edits to
 * the lines live in m_drafts, and the tax settings are read from the widgets by currentGst;
 * refreshTotals and save both compute from these two, so the screen and the stored invoice follow
 * the same rules. Changing the number of lines means rebuilding the cards. A successful save
 * leaves the page.
 */
#include "features/purchase/presentation/pages/purchase_entry_page.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

#include "core/i18n/shown_time.h"
#include "core/theme/app_color_theme_settings.h"
#include "core/theme/app_fonts.h"
#include "core/utils/clock.h"
#include "core/utils/gstin.h"
#include "core/utils/money_text.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/input_label.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "core/widgets/whole_text_entry.h"
#include "features/inventory/presentation/widgets/clear_layout.h"
#include "features/product/domain/product_repository.h"
#include "features/purchase/domain/purchase_entry_check.h"
#include "features/purchase/domain/purchase_repository.h"
#include "features/purchase/domain/supplier_repository.h"
#include "features/purchase/presentation/widgets/purchase_line_card.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

constexpr int kFormWidth = 760;

// The first text is translated for display; the second is stored as the item's data and saved as
// the invoice's payment mode, so it must not change with the language.
const std::pair<const char*, const char*> kModes[] = {
    {"Cash", "cash"}, {"UPI", "upi"}, {"Card", "card"}, {"Credit", "credit"}};

// A label on the left and its amount in large bold type on the right.
QHBoxLayout* amountRow(const QString& label, QLabel* amount, bool bold) {
    auto* row = new QHBoxLayout;
    auto* title = new QLabel(label);
    QFont font = title->font();
    font.setWeight(bold ? QFont::Bold : QFont::Medium);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: #6B7280;"));
    QFont big = AppFonts::scaled(amount->font(), 1.35);
    big.setBold(true);
    amount->setFont(big);
    row->addWidget(title);
    row->addStretch();
    row->addWidget(amount);
    return row;
}

}  // namespace

// Makes only the parts that need no loaded data. bootstrap runs last, as buildForm and buildError
// both need m_body, m_save and the three kept fields to exist.
PurchaseEntryPage::PurchaseEntryPage(Setup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)), m_invoiceId(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    setObjectName(QStringLiteral("purchaseEntryPage"));
    m_date = today();
    m_drafts.emplace_back();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new ChoicePageBar(t(QStringLiteral("Purchase Entry")), [this] { m_setup.navigation.popIfPossible(); },
                                       this));
    m_body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_body, 1);

    m_save = new PrimaryButton(t(QStringLiteral("Save purchase")), [this] { save(); }, this);
    m_save->setObjectName(QStringLiteral("purchase_save"));
    m_save->setMaximumWidth(kFormWidth);
    auto* saveRow = new QHBoxLayout;
    saveRow->setContentsMargins(16, 8, 16, 16);
    saveRow->addWidget(m_save);
    auto* saveBar = new QWidget(this);
    saveBar->setLayout(saveRow);
    saveBar->setMaximumWidth(kFormWidth + 32);
    outer->addWidget(saveBar, 0, Qt::AlignHCenter);
    saveBar->setMinimumWidth(0);
    saveRow->setAlignment(Qt::AlignHCenter);
    m_save->setMinimumWidth(320);

    // A page opened on 31 March 2027 at 14:05 suggests PUR-20270331-1405, which can be
    // overwritten. This field, m_paid and m_notes have no parent until buildForm places them.
    m_invoiceNo = new QLineEdit(
        QStringLiteral("PUR-") + QDateTime::fromMSecsSinceEpoch(m_setup.clock.nowMs()).toString(QStringLiteral("yyyyMMdd-HHmm")));
    m_invoiceNo->setObjectName(QStringLiteral("purchase_invoice_no"));
    m_paid = new QLineEdit(QStringLiteral("0"));
    m_paid->setObjectName(QStringLiteral("purchase_paid"));
    auto* validator = new QDoubleValidator(m_paid);
    // Standard notation keeps exponents such as 1e5 from being typed. Unfinished text still
    // reaches refreshTotals, because textChanged does not wait for acceptable input.
    validator->setNotation(QDoubleValidator::StandardNotation);
    m_paid->setValidator(validator);
    selectWholeTextOnEntry(m_paid);
    connect(m_paid, &QLineEdit::textChanged, this, [this] { refreshTotals(); });
    m_notes = new QPlainTextEdit;
    m_notes->setObjectName(QStringLiteral("purchase_notes"));
    bootstrap();
}

PurchaseEntryPage::~PurchaseEntryPage() {
    // The kept fields belong to no layout while an error shows.
    for (QWidget* kept : std::initializer_list<QWidget*>{m_invoiceNo, m_paid, m_notes})
        if (!kept->parent()) delete kept;
}

QDate PurchaseEntryPage::today() const {
    return QDateTime::fromMSecsSinceEpoch(m_setup.clock.nowMs()).date();
}

// Runs from the constructor and again on each Retry. Both lists are read before either result is
// checked; if both fail, only the suppliers' message is shown.
void PurchaseEntryPage::bootstrap() {
    const auto suppliers = m_setup.suppliers.getAll();
    const auto products = m_setup.products.getProducts();
    if (!suppliers) return buildError(suppliers.error().message);
    if (!products) return buildError(products.error().message);
    m_suppliers = *suppliers;
    m_products.clear();
    for (const Product& product : *products)
        if (product.isActive) m_products.push_back(product);
    // By name, as the shop looks for them; the store's order is the order they were added in.
    std::stable_sort(m_products.begin(), m_products.end(), [](const Product& a, const Product& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    buildForm();
}

// m_save sits outside the body that is replaced here, so it stays visible and has to be disabled;
// buildForm decides whether it is enabled again.
void PurchaseEntryPage::buildError(const QString& message) {
    // Detached first, so that clearing the layout does not take these widgets and their text with
    // it. Until the form is built they have no owner, which the destructor handles.
    for (QWidget* kept : std::initializer_list<QWidget*>{m_invoiceNo, m_paid, m_notes}) kept->setParent(nullptr);
    clearLayout(m_body->layout());
    auto* layout = static_cast<QVBoxLayout*>(m_body->layout());
    layout->addStretch();
    auto* text = new QLabel(message, m_body);
    text->setObjectName(QStringLiteral("purchase_load_error"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* retry = new QPushButton(t(QStringLiteral("Retry")), m_body);
    retry->setObjectName(QStringLiteral("purchase_retry"));
    layout->addWidget(retry, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(retry, &QPushButton::clicked, this, [this] { bootstrap(); });
    m_save->setEnabled(false);
}

// Creates the widgets first and fills them at the end: chooseSupplier and rebuildLines reach the
// GSTIN field, the labels and the totals, so they may run only once these exist. Without suppliers
// the form still appears, but saving stays disabled.
void PurchaseEntryPage::buildForm() {
    for (QWidget* kept : std::initializer_list<QWidget*>{m_invoiceNo, m_paid, m_notes}) kept->setParent(nullptr);
    clearLayout(m_body->layout());
    const ScrollingColumn scroll = scrollingColumn(m_body, kFormWidth, 10);
    m_body->layout()->addWidget(scroll.scroll);
    QVBoxLayout* column = scroll.column;
    QWidget* form = column->parentWidget();

    if (m_suppliers.empty()) {
        auto* notice = new QLabel(t(QStringLiteral("Add a supplier first from the Suppliers screen.")), form);
        notice->setObjectName(QStringLiteral("purchase_no_supplier"));
        notice->setWordWrap(true);
        const AppAccentColors accent = AppColorThemeSettings::accent();
        notice->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 10px;")
                                  .arg(accent.primarySoft.name(), accent.primaryDark.name()));
        column->addWidget(notice);
    }
    m_supplier = new QComboBox(form);
    column->addWidget(captionFor(m_supplier, t(QStringLiteral("Supplier")), form));
    m_supplier->setObjectName(QStringLiteral("purchase_supplier"));
    // Adding the first item selects it, but the box is not connected yet, so nothing else happens;
    // the explicit chooseSupplier call at the end does that work.
    for (const Supplier& supplier : m_suppliers) m_supplier->addItem(supplier.name);
    column->addWidget(m_supplier);

    // The supplier's GSTIN decides the input tax: from the supplier's record, and typed here for
    // one whose record has none. A supplier without one charges no GST.
    m_supplierGstin = new QLineEdit(form);
    column->addWidget(captionFor(m_supplierGstin, t(QStringLiteral("Supplier GSTIN (blank if not registered)")), form));
    m_supplierGstin->setObjectName(QStringLiteral("purchase_supplier_gstin"));
    m_supplierGstin->setPlaceholderText(t(QStringLiteral("e.g. 27AAPFU0939F1ZV")));
    m_supplierGstin->setMaxLength(20);
    column->addWidget(m_supplierGstin);
    m_supply = new QLabel(form);
    m_supply->setObjectName(QStringLiteral("purchase_supply"));
    m_supply->setWordWrap(true);
    m_supply->setStyleSheet(QStringLiteral("color: #4B5563;"));
    column->addWidget(m_supply);
    m_costIncludesGst = new QCheckBox(t(QStringLiteral("Cost includes GST")), form);
    m_costIncludesGst->setObjectName(QStringLiteral("purchase_cost_includes_gst"));
    column->addWidget(m_costIncludesGst);
    connect(m_supplierGstin, &QLineEdit::textChanged, this, [this] { refreshTotals(); });
    connect(m_costIncludesGst, &QCheckBox::toggled, this, [this] { refreshTotals(); });
    connect(m_supplier, &QComboBox::currentIndexChanged, this, [this](int row) { chooseSupplier(row); });

    column->addWidget(captionFor(m_invoiceNo, t(QStringLiteral("Invoice no")), form));
    m_invoiceNo->setParent(form);
    column->addWidget(m_invoiceNo);

    column->addWidget(new InputLabel(t(QStringLiteral("Date")), form));
    m_dateButton = new QPushButton(form);
    m_dateButton->setObjectName(QStringLiteral("purchase_date"));
    m_dateButton->setText(shownDate(m_date) + QStringLiteral("   \U0001F4C5"));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { pickDate(); });
    column->addWidget(m_dateButton);

    auto* linesHeader = new QHBoxLayout;
    auto* linesTitle = new QLabel(t(QStringLiteral("Lines")), form);
    QFont titleFont = linesTitle->font();
    titleFont.setBold(true);
    linesTitle->setFont(titleFont);
    auto* add = new QPushButton(t(QStringLiteral("+ Add line")), form);
    add->setObjectName(QStringLiteral("purchase_add_line"));
    connect(add, &QPushButton::clicked, this, [this] { addLine(); });
    linesHeader->addWidget(linesTitle);
    linesHeader->addStretch();
    linesHeader->addWidget(add);
    column->addLayout(linesHeader);
    // Nested in the column at once, so that rebuildLines can find the form through
    // m_lines->parentWidget().
    m_lines = new QVBoxLayout;
    m_lines->setSpacing(10);
    column->addLayout(m_lines);

    auto* summary = new QFrame(form);
    summary->setObjectName(QStringLiteral("purchase_summary"));
    summary->setFrameShape(QFrame::StyledPanel);
    auto* summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(12, 12, 12, 12);
    m_tax = new QLabel(summary);
    m_tax->setObjectName(QStringLiteral("purchase_tax"));
    m_tax->setWordWrap(true);
    summaryColumn->addWidget(m_tax);
    // refreshTotals takes a non-null m_subtotal as the sign that the form is ready, though m_due
    // is only made further down; nothing in between may change the paid amount, the GSTIN or the
    // GST box.
    m_subtotal = new QLabel(summary);
    m_subtotal->setObjectName(QStringLiteral("purchase_subtotal"));
    summaryColumn->addLayout(amountRow(t(QStringLiteral("Invoice total")), m_subtotal, true));
    summaryColumn->addWidget(captionFor(m_paid, t(QStringLiteral("Paid amount")), summary));
    auto* paidRow = new QHBoxLayout;
    paidRow->addWidget(new QLabel(QStringLiteral("\u20b9 "), summary));
    m_paid->setParent(summary);
    paidRow->addWidget(m_paid, 1);
    summaryColumn->addLayout(paidRow);
    m_mode = new QComboBox(summary);
    summaryColumn->addWidget(captionFor(m_mode, t(QStringLiteral("Payment mode")), summary));
    m_mode->setObjectName(QStringLiteral("purchase_mode"));
    for (const auto& [label, value] : kModes) m_mode->addItem(t(QString::fromLatin1(label)), QString::fromLatin1(value));
    summaryColumn->addWidget(m_mode);
    m_due = new QLabel(summary);
    m_due->setObjectName(QStringLiteral("purchase_due"));
    summaryColumn->addLayout(amountRow(t(QStringLiteral("Due")), m_due, false));
    m_due->setStyleSheet(QStringLiteral("color: %1;").arg(AppColorThemeSettings::accent().primaryDark.name()));
    summaryColumn->addWidget(captionFor(m_notes, t(QStringLiteral("Notes (optional)")), summary));
    m_notes->setParent(summary);
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 2 + 20);
    summaryColumn->addWidget(m_notes);
    column->addWidget(summary);
    column->addStretch();

    // Fills in the GSTIN of the row the box already shows. Setting an empty text on an empty field
    // signals nothing, so the totals rely on rebuildLines, which ends with refreshTotals.
    chooseSupplier(m_supplier->currentIndex());
    rebuildLines();
    m_save->setEnabled(!m_suppliers.empty() && !m_saving);
}

// Replaces the GSTIN field with the one on the supplier's record, including anything typed for the
// supplier chosen before. The row is -1 when the box is empty, which leaves the field alone.
void PurchaseEntryPage::chooseSupplier(int row) {
    if (row < 0 || row >= static_cast<int>(m_suppliers.size())) return;
    m_supplierGstin->setText(m_suppliers[static_cast<std::size_t>(row)].gstin);
}

// Reads the GST settings afresh from the widgets, so there is no copy to keep in step. Before the
// form exists it returns the default. Only a valid GSTIN is taken over; with a half-typed one the
// supplier counts as unregistered.
PurchaseGst PurchaseEntryPage::currentGst() const {
    PurchaseGst gst;
    if (!m_supplierGstin) return gst;
    const QString gstin = Gstin::clean(m_supplierGstin->text());
    if (Gstin::isValid(gstin)) gst.supplierGstin = gstin;
    gst.costIncludesGst = gst.registered() && m_costIncludesGst->isChecked();
    // shopStateCode may be unset, so it is tested before the call and an empty code is passed on
    // instead.
    gst.interstate = isInterstateSupply(gst.supplierGstin, m_setup.shopStateCode ? m_setup.shopStateCode() : QString());
    return gst;
}

// Makes one card per draft. Each card's onRemove keeps the position it was built with, so after
// any change to the size of m_drafts the old cards no longer match and this must run.
void PurchaseEntryPage::rebuildLines() {
    clearLayout(m_lines);
    QWidget* form = m_lines->parentWidget();
    const bool batches = m_setup.batches && m_setup.batches();
    for (std::size_t i = 0; i < m_drafts.size(); ++i) {
        m_lines->addWidget(new PurchaseLineCard({.draft = m_drafts[i],
                                                 .products = m_products,
                                                 .index = static_cast<int>(i),
                                                 .removable = m_drafts.size() > 1,
                                                 .batches = batches,
                                                 .today = today(),
                                                 .pickDate = m_setup.pickDate,
                                                 .onChanged = [this] { refreshTotals(); },
                                                 .onRemove = [this, i] { removeLine(i); }},
                                                form));
    }
    refreshTotals();
}

double PurchaseEntryPage::subtotal() const {
    return PurchaseInvoice::subtotalOf(draftedLines(m_drafts, currentGst()));
}

// Recomputes the figures and hints from the drafts and widgets. The paid field is connected before
// the labels exist, hence the early return.
void PurchaseEntryPage::refreshTotals() {
    if (!m_subtotal) return;
    const PurchaseGst gst = currentGst();
    const std::vector<PurchaseLine> lines = draftedLines(m_drafts, gst);
    const double total = PurchaseInvoice::subtotalOf(lines);
    const bool typed = !m_supplierGstin->text().trimmed().isEmpty();
    if (gst.registered()) {
        m_supply->setText(gst.interstate ? t(QStringLiteral("Supplier in another state: the tax is IGST."))
                                         : t(QStringLiteral("Supplier in the shop's state: the tax is CGST + SGST.")));
    } else {
        m_supply->setText(typed ? t(QStringLiteral("Not a valid GSTIN yet: no input tax is counted."))
                                : t(QStringLiteral("Supplier not registered for GST: no input tax.")));
    }
    // Follows the GSTIN as it is typed. A disabled box keeps its tick, which currentGst ignores
    // until the GSTIN is valid again.
    m_costIncludesGst->setEnabled(gst.registered());
    PurchaseLineTax sum;
    // Adds up the lines' own tax amounts instead of taxing the total, so the summary agrees with
    // the lines. tax is read without a check, so draftedLines must set it on each line it returns.
    for (const PurchaseLine& line : lines) {
        sum.taxable += line.tax->taxable;
        sum.cgst += line.tax->cgst;
        sum.sgst += line.tax->sgst;
        sum.igst += line.tax->igst;
    }
    QString tax = t(QStringLiteral("Taxable %1")).arg(moneyText(sum.taxable));
    if (gst.registered())
        tax += gst.interstate ? QStringLiteral("  \u00b7  IGST ") + moneyText(sum.igst)
                              : QStringLiteral("  \u00b7  CGST ") + moneyText(sum.cgst) +
                                    QStringLiteral("  \u00b7  SGST ") + moneyText(sum.sgst);
    m_tax->setText(tax);
    m_subtotal->setText(moneyText(total));
    // save works out the due from the same subtotalOf and paidWithin, so the figure here is the
    // one stored: a total of 1000 with 400 paid shows 600.
    m_due->setText(moneyText(total - paidWithin(m_paid->text(), total)));
}

// The cards are rebuilt, not just one added, because with a second line the first becomes
// removable as well.
void PurchaseEntryPage::addLine() {
    m_drafts.emplace_back();
    rebuildLines();
}

void PurchaseEntryPage::removeLine(std::size_t index) {
    // Until the queued rebuild runs, the old cards are still there with positions from the longer
    // list. After three lines shrink to two, a call with position 2 is refused here.
    if (m_drafts.size() < 2 || index >= m_drafts.size()) return;
    m_drafts.erase(m_drafts.begin() + static_cast<std::ptrdiff_t>(index));
    // The card that asked is still running its click: let it go before the cards are rebuilt.
    QMetaObject::invokeMethod(this, [this] { rebuildLines(); }, Qt::QueuedConnection);
}

// Offers dates from 1 January 2020 to 365 days after today, starting at the current choice.
void PurchaseEntryPage::pickDate() {
    const std::optional<QDate> picked =
        pickWithin(m_setup.pickDate, this, m_date, QDate(2020, 1, 1), today().addDays(365));
    if (!picked) return;
    m_date = *picked;
    m_dateButton->setText(shownDate(m_date) + QStringLiteral("   \U0001F4C5"));
}

// Each failed check warns and returns before m_saving is set, so the page is ready for another
// attempt at once.
void PurchaseEntryPage::save() {
    if (m_saving) return;
    // m_supplier is null when the lists never loaded, and the index is -1 with no suppliers; both
    // make chosen false.
    const int supplierRow = m_supplier ? m_supplier->currentIndex() : -1;
    const bool chosen = supplierRow >= 0 && supplierRow < static_cast<int>(m_suppliers.size());
    const QString typedGstin = Gstin::clean(m_supplierGstin ? m_supplierGstin->text() : QString());
    // currentGst treats an invalid GSTIN as none, so without this check a typing mistake would
    // store the purchase without its input tax. A blank field passes, as the supplier may be
    // unregistered.
    if (chosen && !typedGstin.isEmpty())
        if (const std::optional<QString> problem = Gstin::problem(typedGstin))
            return AppToast::warning(this, t(QStringLiteral("Supplier GSTIN: ")) + *problem + QLatin1Char('.'));
    const PurchaseGst gst = currentGst();
    const auto lines = checkPurchaseEntry(chosen, m_invoiceNo->text(), m_drafts, gst);
    if (!lines) return AppToast::warning(this, lines.error());
    // Indexing relies on checkPurchaseEntry refusing the entry when chosen is false, as
    // supplierRow may be -1 then.
    const Supplier& supplier = m_suppliers[static_cast<std::size_t>(supplierRow)];
    const double total = PurchaseInvoice::subtotalOf(*lines);
    const double paid = paidWithin(m_paid->text(), total);
    // The id was made with the page and is the same on each attempt, which lets the repository
    // finish a partly stored invoice instead of posting its lines twice. The date is local
    // midnight of the chosen day, while createdAt is the moment of saving.
    const PurchaseInvoice invoice{.id = m_invoiceId,
                                  .invoiceNo = m_invoiceNo->text().trimmed(),
                                  .supplierId = supplier.id,
                                  .supplierName = supplier.name,
                                  .date = QDateTime(m_date, QTime(0, 0)),
                                  .lines = *lines,
                                  .subtotal = total,
                                  .paidAmount = paid,
                                  .dueAmount = total - paid,
                                  .paymentMode = m_mode->currentData().toString(),
                                  .notes = m_notes->toPlainText().trimmed(),
                                  .createdAt = QDateTime::fromMSecsSinceEpoch(m_setup.clock.nowMs()),
                                  .gst = gst};
    // Set around create only, and cleared before the result is looked at, so a failure does not
    // leave the button busy.
    m_saving = true;
    m_save->setBusy(true);
    const auto saved = m_setup.purchases.create(invoice);
    m_saving = false;
    m_save->setBusy(false);
    // After a failure the page stays open with its entries and its id, ready for a retry; save
    // closes it only once the invoice is stored.
    if (!saved) return AppToast::error(this, saved.error().message);
    AppToast::success(this, t(QStringLiteral("Purchase saved")));
    m_setup.navigation.popIfPossible();
}

}  // namespace morvane

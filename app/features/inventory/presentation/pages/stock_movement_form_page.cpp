/*
 * Records one manual stock movement: a person picks a product, fills in the fields its kind calls
 * for, sees the resulting stock and saves. The constructor builds the widgets once; after that
 * refreshChosen brings the card, picker, hints and preview into line with m_chosen and m_query,
 * the state the search and picker handlers change. Saving is asynchronous: submit only checks and
 * hands an event to the inventory bloc, and onInventoryState later closes the page or shows the
 * error. Fields that a kind lacks are never built, so code that runs after the build tests their
 * pointers or asks showsLotFields first.
 */
#include "features/inventory/presentation/pages/stock_movement_form_page.h"

#include <QDateTime>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/clock.h"
#include "core/utils/number_text.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/input_label.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/product_thumbnail.h"
#include "core/widgets/scrolling_column.h"
#include "features/inventory/presentation/bloc/inventory_bloc.h"
#include "features/inventory/presentation/widgets/clear_layout.h"
#include "features/inventory/presentation/widgets/stock_after_preview.h"
#include "features/inventory/presentation/widgets/stock_movement_texts.h"
#include "features/product/presentation/bloc/product_bloc.h"

namespace morvane {

namespace {

QLineEdit* lineField(const QString& hint, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(hint);
    return field;
}

// Standard notation keeps exponents such as "1e5" from being typed. The validator still lets
// unfinished text such as a lone "-" stand and does not check setText, so readers of the field
// must parse it themselves.
QLineEdit* numberField(const QString& hint, QWidget* parent) {
    QLineEdit* field = lineField(hint, parent);
    auto* validator = new QDoubleValidator(field);
    validator->setNotation(QDoubleValidator::StandardNotation);
    field->setValidator(validator);
    return field;
}

// The field behind a "₹ " prefix, as one row.
QWidget* rupeeRow(QLineEdit* field, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel(QStringLiteral("₹ "), row));
    // The layout reparents the field from the form body to this row, so the row owns it from here
    // on.
    line->addWidget(field, 1);
    return row;
}

// A field's number, or 0 when its text is none.
double numberOf(const QLineEdit* field) {
    return parseFiniteNumber(field->text().trimmed()).value_or(0);
}

// No zero padding: 5 March 2026 reads "5/3/2026".
QString dayMonthYear(const QDate& date) {
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

// Midnight at the start of the day in local time; no date gives a null QDateTime.
QDateTime startOf(const std::optional<QDate>& date) {
    return date ? QDateTime(*date, QTime(0, 0)) : QDateTime();
}

}  // namespace

// m_chosen and m_lastStatus read m_setup, not the moved-from parameter, so m_setup must be
// declared before both. Starting from the bloc's current status keeps a success left over from an
// earlier save from counting as a change and closing this form.
StockMovementFormPage::StockMovementFormPage(Setup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)), m_chosen(m_setup.product),
      m_lastStatus(m_setup.inventory.state().status) {
    setObjectName(QStringLiteral("stockMovementForm"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new ChoicePageBar(shownMovementKind(m_setup.type), [this] { m_setup.navigation.popIfPossible(); },
                                  this);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    outer->addWidget(bar);

    auto* scroll = plainScrollArea(nullptr, this);
    auto* body = new QWidget(scroll);
    body->setMaximumWidth(720);
    auto* column = new QVBoxLayout(body);
    buildForm(column);
    column->addStretch();
    scroll->setWidget(body);
    scroll->setAlignment(Qt::AlignHCenter);
    outer->addWidget(scroll, 1);

    // Sits outside the scroll area, so it stays in view however long the form grows; its 720 limit
    // matches the form body.
    m_save = new PrimaryButton(t("Save %1").arg(shownMovementKind(m_setup.type)), [this] { submit(); }, this);
    m_save->setObjectName(QStringLiteral("stock_save"));
    m_save->setMaximumWidth(720);
    auto* saveRow = new QHBoxLayout;
    saveRow->setContentsMargins(16, 8, 16, 16);
    saveRow->addWidget(m_save, 0, Qt::AlignHCenter);
    outer->addLayout(saveRow);

    // Connected once the widgets exist, because both handlers use them without a null check.
    connect(&m_setup.inventory, &InventoryBloc::stateChanged, this, &StockMovementFormPage::onInventoryState);
    connect(&m_setup.products, &ProductBloc::stateChanged, this, [this] { buildPicker(); });
    // Sets the first visibility of card, picker and Clear button and fills the preview, none of
    // which buildForm does.
    refreshChosen();
}

StockMovementFormPage::~StockMovementFormPage() = default;

// buildForm creates the batch widgets on this answer and submit dereferences them on it, so it
// must not change during the page's life.
bool StockMovementFormPage::showsLotFields() const {
    using T = StockMovementType;
    return m_setup.batches && (m_setup.type == T::stockIn || m_setup.type == T::purchase || m_setup.type == T::opening);
}

// Builds top to bottom in display order. The order also matters for signals: nothing may trigger
// refreshPreview before m_preview is created.
void StockMovementFormPage::buildForm(QVBoxLayout* column) {
    QWidget* body = column->parentWidget();
    const bool purchaseKind = isPurchaseKind(m_setup.type);
    const bool adjustment = m_setup.type == StockMovementType::adjustment;

    auto* searchRow = new QHBoxLayout;
    m_search = lineField(t(QStringLiteral("Search by name or barcode")), body);
    column->addWidget(captionFor(m_search, t(QStringLiteral("Select Product")), body));
    m_search->setObjectName(QStringLiteral("stock_search"));
    m_search->addAction(appIcon(AppIconKind::search, palette().color(QPalette::PlaceholderText), 18),
                        QLineEdit::LeadingPosition);
    m_clearSearch = new QPushButton(t(QStringLiteral("Clear")), body);
    m_clearSearch->setObjectName(QStringLiteral("stock_search_clear"));
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_clearSearch);
    column->addLayout(searchRow);
    // textEdited fires for typing only, so the setText and clear calls in this class do not start
    // a search.
    connect(m_search, &QLineEdit::textEdited, this, [this] { scheduleSearch(); });
    // Drops the waiting timer and empties the query at once, so the full list returns without the
    // search delay. A chosen product stays chosen.
    connect(m_clearSearch, &QPushButton::clicked, this, [this] {
        m_search->clear();
        m_searchTimer.reset();
        m_query.clear();
        refreshChosen();
    });

    m_chosenCard = new QFrame(body);
    m_chosenCard->setObjectName(QStringLiteral("stockChosenProduct"));
    auto* card = new QHBoxLayout(m_chosenCard);
    auto* thumb = new ProductThumbnail(m_chosen && m_chosen->imagePath ? *m_chosen->imagePath : QString(),
                                       {.side = 48, .cornerRadius = 8, .listCopyEnough = true}, m_chosenCard);
    thumb->setObjectName(QStringLiteral("stockChosenThumb"));
    card->addWidget(thumb);
    auto* texts = new QVBoxLayout;
    m_chosenName = new QLabel(m_chosenCard);
    m_chosenLine = new QLabel(m_chosenCard);
    texts->addWidget(m_chosenName);
    texts->addWidget(m_chosenLine);
    card->addLayout(texts, 1);
    auto* change = new QPushButton(t(QStringLiteral("Change")), m_chosenCard);
    change->setObjectName(QStringLiteral("stock_change_product"));
    card->addWidget(change);
    // Leaves m_query as it is. After a product handed in by the caller it still holds that
    // product's name, so the picker opens narrowed to it; after a pick from the list it is empty
    // and the picker opens unfiltered.
    connect(change, &QPushButton::clicked, this, [this] {
        m_chosen.reset();
        refreshChosen();
    });
    column->addWidget(m_chosenCard);

    m_picker = new QWidget(body);
    m_pickerRows = new QVBoxLayout(m_picker);
    m_pickerRows->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_picker);

    // An adjustment states the stock as it should be, the other kinds an amount to move, so
    // exactly one of m_newStock and m_quantity is built.
    if (adjustment) {
        m_newStock = numberField(t(QStringLiteral("New stock quantity")), body);
        column->addWidget(captionFor(m_newStock, t(QStringLiteral("Set Stock To")), body));
        m_newStock->setObjectName(QStringLiteral("stock_set_to"));
        // Filled before the connection below: textChanged fires on setText too, and refreshPreview
        // would then use m_preview before it exists.
        if (m_chosen) m_newStock->setText(Qty::format(m_chosen->stock, m_chosen->unit));
        column->addWidget(m_newStock);
        connect(m_newStock, &QLineEdit::textChanged, this, [this] { refreshPreview(); });
    } else {
        m_quantity = numberField(QStringLiteral("0"), body);
        column->addWidget(captionFor(m_quantity, t(QStringLiteral("Quantity")), body));
        m_quantity->setObjectName(QStringLiteral("stock_qty"));
        column->addWidget(m_quantity);
        // Its text and visibility come from refreshChosen, as they depend on the chosen product.
        m_packHelp = new QLabel(body);
        column->addWidget(m_packHelp);
        connect(m_quantity, &QLineEdit::textChanged, this, [this] { refreshPreview(); });
    }
    m_preview = new QLabel(body);
    m_preview->setObjectName(QStringLiteral("stock_preview"));
    column->addWidget(m_preview);

    if (purchaseKind) {
        m_price = numberField(QStringLiteral("0.00"), body);
        column->addWidget(captionFor(m_price, t(QStringLiteral("Purchase Price (per unit)")), body));
        m_price->setObjectName(QStringLiteral("stock_price"));
        column->addWidget(rupeeRow(m_price, body));
    }
    // Plain stock in shares these two fields with the purchase kinds, but its captions mark both
    // as optional.
    if (purchaseKind || m_setup.type == StockMovementType::stockIn) {
        m_supplier = lineField(t(QStringLiteral("Supplier name")), body);
        column->addWidget(captionFor(
            m_supplier, purchaseKind ? t(QStringLiteral("Supplier")) : t(QStringLiteral("Supplier (Optional)")), body));
        m_supplier->setObjectName(QStringLiteral("stock_supplier"));
        column->addWidget(m_supplier);
        m_reference = lineField(purchaseKind ? t(QStringLiteral("Optional reference")) : t(QStringLiteral("Challan / Ref no.")),
                                body);
        column->addWidget(captionFor(
            m_reference, purchaseKind ? t(QStringLiteral("Invoice / PO No.")) : t(QStringLiteral("Reference No. (Optional)")),
            body));
        m_reference->setObjectName(QStringLiteral("stock_reference"));
        column->addWidget(m_reference);
    }
    m_note = new QPlainTextEdit(body);
    column->addWidget(captionFor(m_note, t(QStringLiteral("Note (Optional)")), body));
    m_note->setObjectName(QStringLiteral("stock_note"));
    m_note->setPlaceholderText(m_setup.type == StockMovementType::stockOut ? t(QStringLiteral("e.g. Damaged / Wastage"))
                                                                           : t(QStringLiteral("Optional note")));
    // Room for two lines of text plus 24 pixels. With the scroll bar off, a longer note still
    // scrolls with the cursor.
    m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * 2 + 24);
    m_note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_note);

    if (showsLotFields()) {
        m_batch = lineField(t(QStringLiteral("Supplier batch / lot — not a barcode")), body);
        column->addWidget(captionFor(m_batch, t(QStringLiteral("Batch number (optional)")), body));
        m_batch->setObjectName(QStringLiteral("stock_batch"));
        column->addWidget(m_batch);
        auto* dates = new QHBoxLayout;
        m_mfgButton = new QPushButton(t(QStringLiteral("Mfg date")), body);
        m_mfgButton->setObjectName(QStringLiteral("stock_mfg_date"));
        m_expiryButton = new QPushButton(t(QStringLiteral("Expiry date")), body);
        m_expiryButton->setObjectName(QStringLiteral("stock_expiry_date"));
        dates->addWidget(m_mfgButton);
        dates->addWidget(m_expiryButton);
        column->addLayout(dates);
        connect(m_mfgButton, &QPushButton::clicked, this, [this] { pickManufactured(); });
        connect(m_expiryButton, &QPushButton::clicked, this, [this] { pickExpiry(); });
        column->addWidget(new InputLabel(t(QStringLiteral("Batch selling / MRP (optional)")), body));
        auto* prices = new QHBoxLayout;
        m_selling = numberField(t(QStringLiteral("Selling")), body);
        m_selling->setObjectName(QStringLiteral("stock_selling"));
        m_mrp = numberField(QStringLiteral("MRP"), body);
        m_mrp->setObjectName(QStringLiteral("stock_mrp"));
        // One caption above both: each is named by what it holds.
        m_selling->setAccessibleName(t(QStringLiteral("Batch selling price")));
        m_mrp->setAccessibleName(t(QStringLiteral("Batch MRP")));
        // One row per price, each with its own rupee sign, side by side under the shared caption.
        for (QLineEdit* field : {m_selling, m_mrp}) prices->addWidget(rupeeRow(field, body));
        column->addLayout(prices);
    }

    if (m_chosen) {
        m_search->setText(m_chosen->name);
        // setText does not emit textEdited, so the query is set by hand, in the same trimmed
        // lower-case form that scheduleSearch makes.
        m_query = m_chosen->name.trimmed().toLower();
    }
}

// Call this after any change to m_chosen or m_query. The card and the picker are never shown
// together, and the preview comes last because it depends on the chosen product.
void StockMovementFormPage::refreshChosen() {
    m_chosenCard->setVisible(m_chosen.has_value());
    m_picker->setVisible(!m_chosen.has_value());
    m_clearSearch->setVisible(!m_query.isEmpty());
    if (m_chosen) {
        m_chosenName->setText(m_chosen->name);
        m_chosenLine->setText(m_chosen->category + t(QStringLiteral(" · Stock: ")) + shortestNumberText(m_chosen->stock));
        // The thumbnail was built for the first product, if there was one, so a later choice has
        // to replace its path; no image gives an empty path.
        if (auto* thumb = m_chosenCard->findChild<ProductThumbnail*>())
            thumb->setPath(m_chosen->imagePath.value_or(QString()));
    } else {
        buildPicker();
    }
    if (m_newStock)
        m_newStock->setPlaceholderText(m_chosen ? t(QStringLiteral("Current: ")) + shortestNumberText(m_chosen->stock)
                                                : t(QStringLiteral("New stock quantity")));
    if (m_packHelp) {
        // Needs a purchase kind and a product bought in packs: with purchase unit "Box" and 12
        // units per purchase the line reads "1 Box = " and then the formatted 12.
        const bool packs = m_chosen && isPurchaseKind(m_setup.type) && m_chosen->hasPurchasePack();
        m_packHelp->setVisible(packs);
        if (packs)
            m_packHelp->setText(QStringLiteral("1 ") + m_chosen->purchaseUnit + QStringLiteral(" = ") +
                                Qty::format(m_chosen->unitsPerPurchase, m_chosen->unit));
    }
    refreshPreview();
}

void StockMovementFormPage::buildPicker() {
    // The picker is hidden while a product is chosen. Catalogue changes in that time are not lost,
    // since refreshChosen rebuilds the rows from the current state once the choice is dropped.
    if (m_chosen) return;
    clearLayout(m_pickerRows);
    int shown = 0;
    for (const Product& product : m_setup.products.state().products) {
        // Counts matches, not products looked at, so a match far down the catalogue still shows
        // while there is room.
        if (shown == kPickerRows) break;
        // m_query is already lower case, so only the product side is lowered here. An empty query
        // lets every product through.
        if (!m_query.isEmpty() && !product.name.toLower().contains(m_query) &&
            !product.barcode.toLower().contains(m_query))
            continue;
        ++shown;
        auto* row = new QPushButton(m_picker);
        row->setObjectName(QStringLiteral("stock_product_") + product.id);
        row->setFlat(true);
        row->setMinimumHeight(56);
        auto* line = new QHBoxLayout(row);
        auto* thumb = new ProductThumbnail(product.imagePath.value_or(QString()),
                                           {.side = 40, .cornerRadius = 6, .listCopyEnough = true}, row);
        // Lets clicks on the picture fall through to the row button; the label below needs the
        // same.
        thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(thumb);
        auto* text = new QLabel(product.name + QLatin1Char('\n') + t(QStringLiteral("Stock: ")) +
                                    shortestNumberText(product.stock) + QStringLiteral(" · ") + product.category,
                                row);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(text, 1);
        // The label's line break becomes a comma for screen readers, as in "Rice, Stock: 10 ·
        // Grocery". text() returns a copy, so the label keeps its two lines.
        row->setAccessibleName(text->text().replace(QLatin1Char('\n'), QStringLiteral(", ")));
        // Captures the product by value, because the reference into the bloc's list may not
        // outlive the next state.
        connect(row, &QPushButton::clicked, this, [this, product] { choose(product); });
        m_pickerRows->addWidget(row);
    }
    // Also covers a catalogue that is still empty; the next product state rebuilds the rows and
    // removes the message.
    if (shown == 0) {
        auto* none = new QLabel(t(QStringLiteral("No products found")), m_picker);
        none->setObjectName(QStringLiteral("stockNoProducts"));
        m_pickerRows->addWidget(none);
    }
}

// Each edit replaces the held timer. The text is read when the timer fires, not when it is set, so
// the query is whatever the field holds by then.
void StockMovementFormPage::scheduleSearch() {
    m_searchTimer = m_setup.timers.startOneShot(kSearchDelayMs, [this] {
        m_query = m_search->text().trimmed().toLower();
        refreshChosen();
    });
}

// Runs from a row's own click handler, with the reference pointing into that handler's capture. As
// m_chosen is set first, refreshChosen hides the picker instead of rebuilding it, so the row is
// not cleared away during its click.
void StockMovementFormPage::choose(const Product& product) {
    m_chosen = product;
    // Emits textChanged and so refreshes the preview, which already sees the new product because
    // m_chosen was set above.
    if (m_newStock) m_newStock->setText(shortestNumberText(product.stock));
    m_query.clear();
    // Drops a search still waiting from the typing that led to this choice; the full refresh below
    // makes it needless.
    m_searchTimer.reset();
    m_search->clear();
    refreshChosen();
}

// Empty when there is no preview, because refreshPreview clears the text as well as hiding the
// label.
QString StockMovementFormPage::previewText() const {
    return m_preview->text();
}

void StockMovementFormPage::refreshPreview() {
    // The field that this kind lacks is passed as empty text.
    const std::optional<QString> line = stockAfterPreview(m_setup.type, m_chosen, m_quantity ? m_quantity->text() : QString(),
                                                          m_newStock ? m_newStock->text() : QString());
    m_preview->setText(line.value_or(QString()));
    m_preview->setVisible(line.has_value());
}

// Offers 1 January 2000 up to today, by the page's clock, and opens on the earlier pick if there
// is one. Cancelling keeps that pick.
void StockMovementFormPage::pickManufactured() {
    const QDate today = QDateTime::fromMSecsSinceEpoch(m_setup.clock.nowMs()).date();
    const std::optional<QDate> picked =
        m_setup.pickDate(this, m_manufactured.value_or(today), QDate(2000, 1, 1), today);
    if (!picked) return;
    m_manufactured = picked;
    m_mfgButton->setText(t(QStringLiteral("Mfg ")) + dayMonthYear(*picked));
}

void StockMovementFormPage::pickExpiry() {
    const QDate today = QDateTime::fromMSecsSinceEpoch(m_setup.clock.nowMs()).date();
    // Opens a year ahead on first use and allows up to 3650 days from today. The lower bound lies
    // in the past, so stock that has already expired can be entered too.
    const std::optional<QDate> picked =
        m_setup.pickDate(this, m_expiry.value_or(today.addDays(365)), QDate(2000, 1, 1), today.addDays(3650));
    if (!picked) return;
    m_expiry = picked;
    m_expiryButton->setText(t(QStringLiteral("Exp ")) + dayMonthYear(*picked));
}

// Checks run in order and the first that fails ends the call with the form untouched. A purchase
// kind needs both the stock and the purchases permission.
void StockMovementFormPage::submit() {
    if (!m_chosen) {
        AppToast::warning(this, t(QStringLiteral("Please select a product first.")));
        return;
    }
    if (!m_setup.permissions.allows(this, AppPermission::stock)) return;
    if (isPurchaseKind(m_setup.type) && !m_setup.permissions.allows(this, AppPermission::purchases)) return;
    const bool lots = showsLotFields();
    // Blank or unreadable quantity and prices become 0, but a blank new stock stays nullopt, so
    // setting the stock to 0 differs from entering nothing. Values of fields not built go out as
    // 0, empty or none.
    CreateStockMovementParams params{
        .productId = m_chosen->id,
        .type = m_setup.type,
        .quantity = m_quantity ? numberOf(m_quantity) : 0,
        .newStock = m_newStock ? parseFiniteNumber(m_newStock->text().trimmed()) : std::nullopt,
        .unitCost = m_price ? numberOf(m_price) : 0,
        .supplier = m_supplier ? m_supplier->text() : QString(),
        .referenceNo = m_reference ? m_reference->text() : QString(),
        .note = m_note->toPlainText(),
        .batchNo = lots ? m_batch->text().trimmed() : QString(),
        .expiry = lots && m_expiry ? std::optional(startOf(m_expiry)) : std::nullopt,
        .manufactured = lots && m_manufactured ? std::optional(startOf(m_manufactured)) : std::nullopt,
        .sellingPrice = lots ? numberOf(m_selling) : 0,
        .mrp = lots ? numberOf(m_mrp) : 0,
        .lotId = {},
    };
    // Nothing is closed or cleared here; the outcome arrives through onInventoryState.
    m_setup.inventory.add(CreateInventoryMovement{std::move(params)});
}

void StockMovementFormPage::onInventoryState() {
    const InventoryState& state = m_setup.inventory.state();
    // Set on every state, before the check for a change, so the button always matches the bloc.
    m_save->setBusy(state.status == InventoryStatus::saving);
    const bool changed = state.status != m_lastStatus;
    // Stored before acting, so a state raised while the toast or pop runs is compared with this
    // one. A repeated success then neither shows a second toast nor closes another page.
    m_lastStatus = state.status;
    if (!changed) return;
    if (state.status == InventoryStatus::success) {
        // The saved movement changes stock, so the product list is loaded again before the page
        // closes.
        m_setup.products.add(LoadProducts{false});
        AppToast::success(this, state.message.value_or(QStringLiteral("Saved")));
        m_setup.navigation.popIfPossible();
    } else if (state.status == InventoryStatus::error) {
        // The page stays open with its fields as typed, so the person can correct them and save
        // again.
        AppToast::error(this, state.message.value_or(QStringLiteral("Failed")));
    }
}

}  // namespace morvane

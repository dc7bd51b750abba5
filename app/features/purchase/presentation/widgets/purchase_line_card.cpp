/*
 * Lays out one purchase line as a grid of fields filled from the draft, then keeps the two in
 * step. Typing copies the raw text into the draft and calls `onChanged`; choosing a product goes
 * the other way, changing the draft first and then filling the fields from it. The dates are
 * picked through the caller's picker and follow the same path. The card holds no amounts of its
 * own and does no arithmetic, so the caller works from the draft whenever it is told of a change.
 */
#include "features/purchase/presentation/widgets/purchase_line_card.h"

#include <QComboBox>
#include <QCompleter>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/billing/qty.h"
#include "core/i18n/shown_time.h"
#include "core/widgets/input_label.h"
#include "core/widgets/whole_text_entry.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// The validator keeps out letters and exponents such as "1e3" but sets no range. Unfinished input,
// such as an empty field, still reaches the draft while the user types, so whoever reads the draft
// has to parse text that may not be a number yet.
QLineEdit* amountField(const QString& text, const QString& name, QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    auto* validator = new QDoubleValidator(field);
    validator->setNotation(QDoubleValidator::StandardNotation);
    field->setValidator(validator);
    selectWholeTextOnEntry(field);
    return field;
}

// A field under its label, with "₹ " before it when it holds money.
QWidget* labelled(const QString& label, QWidget* field, bool rupees, QWidget* parent, QLabel** labelOut = nullptr) {
    // Adding the field to this box's layout makes the box its parent, so the parent given when the
    // field was created holds only until then. Hiding or deleting the box takes caption and field
    // along.
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    InputLabel* title = captionFor(field, label, box);
    // Gives the caption back to a caller that has to change its text later; the box still owns it.
    if (labelOut) *labelOut = title;
    column->addWidget(title);
    if (rupees) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("₹ "), box));
        row->addWidget(field, 1);
        column->addLayout(row);
    } else {
        column->addWidget(field);
    }
    return box;
}

}  // namespace

PurchaseLineCard::PurchaseLineCard(Setup setup, QWidget* parent) : QFrame(parent), m_setup(std::move(setup)) {
    const QString prefix = QStringLiteral("purchase_line_%1_").arg(m_setup.index);
    setObjectName(prefix + QStringLiteral("card"));
    setFrameShape(QFrame::StyledPanel);
    // The draft belongs to the caller and the setup holds only a reference, so edits made here are
    // seen there at once.
    PurchaseLineDraft& draft = m_setup.draft;
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);

    m_product = new QComboBox(this);
    m_product->setObjectName(prefix + QStringLiteral("product"));
    // The width follows the twelve characters set below instead of the longest product name, so
    // one long name does not stretch the card.
    m_product->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_product->setMinimumContentsLength(12);
    // Typing narrows the list to the names that hold the text anywhere: a shop with hundreds of
    // items does not scroll a drop-down for one.
    m_product->setEditable(true);
    // By default an editable box adds unknown text as a new row when Enter is pressed. That would
    // break the match between rows and products on which chooseProduct relies.
    m_product->setInsertPolicy(QComboBox::NoInsert);
    m_product->lineEdit()->setPlaceholderText(t(QStringLiteral("Type to find a product")));
    // The focus lands in the box's own text field, which the label above the box does not name.
    m_product->lineEdit()->setAccessibleName(t(QStringLiteral("Product")));
    // The empty row 0 stands for no product, which puts the product at index 0 in row 1, index 1
    // in row 2 and so on.
    m_product->addItem(QString());
    for (const Product& product : m_setup.products) {
        m_product->addItem(product.name);
        // The row is preselected before currentIndexChanged is connected. Otherwise opening a
        // saved line would run chooseProduct and put the product's values over the cost and prices
        // the draft already holds.
        if (draft.product && draft.product->id == product.id) m_product->setCurrentIndex(m_product->count() - 1);
    }
    // The completer works on the box's own model, so its suggestions are the box's rows. It
    // replaces the built-in one, which matches only the start of a name: here "chai" finds "Masala
    // Chai".
    auto* finder = new QCompleter(m_product->model(), m_product);
    finder->setCaseSensitivity(Qt::CaseInsensitive);
    finder->setFilterMode(Qt::MatchContains);
    finder->setCompletionMode(QCompleter::PopupCompletion);
    m_product->setCompleter(finder);
    // Text that names no product goes back to the product chosen, so the box never shows one
    // name while the line holds another.
    connect(m_product->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Typing alone does not move the current index, so this is still the last product chosen.
        // With "Masala Chai" chosen and "Mas" left in the field, the full name returns; on row 0
        // leftover text is cleared.
        const QString chosen = m_product->itemText(m_product->currentIndex());
        if (m_product->currentText() != chosen) m_product->setEditText(chosen);
    });
    auto* productRow = new QHBoxLayout;
    productRow->addWidget(labelled(t(QStringLiteral("Product")), m_product, false, this), 1);
    if (m_setup.removable) {
        auto* remove = new QToolButton(this);
        remove->setObjectName(prefix + QStringLiteral("remove"));
        remove->setText(QStringLiteral("\u00d7"));
        remove->setToolTip(t(QStringLiteral("Remove line")));
        productRow->addWidget(remove, 0, Qt::AlignBottom);
        // The card does not remove itself; that is left to the caller. Calling an empty
        // std::function throws, so `onRemove` has to be set whenever `removable` is true, and
        // `onChanged` in every case.
        connect(remove, &QToolButton::clicked, this, [this] { m_setup.onRemove(); });
    }
    grid->addLayout(productRow, 0, 0, 1, 3);

    m_quantity = amountField(draft.quantity, prefix + QStringLiteral("qty"), this);
    m_cost = amountField(draft.unitCost, prefix + QStringLiteral("cost"), this);
    // The caption is kept because refreshQuantityLabel rewrites it when the product changes.
    auto* quantityBox = labelled(t(QStringLiteral("Qty")), m_quantity, false, this, &m_quantityLabel);
    m_packHint = new QLabel(quantityBox);
    m_packHint->setObjectName(prefix + QStringLiteral("pack_hint"));
    quantityBox->layout()->addWidget(m_packHint);
    // Aligned to the top because the pack hint can make this cell taller than its neighbours; the
    // three fields of the row stay level.
    grid->addWidget(quantityBox, 1, 0, Qt::AlignTop);
    grid->addWidget(labelled(t(QStringLiteral("Unit cost")), m_cost, true, this), 1, 1, Qt::AlignTop);
    m_gstRate = amountField(draft.gstRate, prefix + QStringLiteral("gst_rate"), this);
    m_gstRate->setPlaceholderText(QStringLiteral("0"));
    grid->addWidget(labelled(QStringLiteral("GST %"), m_gstRate, false, this), 1, 2, Qt::AlignTop);
    // textEdited fires for the user's typing and not for setText. chooseProduct can therefore fill
    // several fields and report one change at its end, instead of one for each field.
    connect(m_gstRate, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_setup.draft.gstRate = text;
        m_setup.onChanged();
    });
    connect(m_quantity, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_setup.draft.quantity = text;
        m_setup.onChanged();
    });
    connect(m_cost, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_setup.draft.unitCost = text;
        m_setup.onChanged();
    });

    // Without batches the two date buttons stay null, so later code has to test them before use.
    if (m_setup.batches) {
        auto* batch = new QLineEdit(draft.batchNo, this);
        batch->setObjectName(prefix + QStringLiteral("batch"));
        m_expiry = new QPushButton(this);
        m_expiry->setObjectName(prefix + QStringLiteral("expiry"));
        m_manufactured = new QPushButton(this);
        m_manufactured->setObjectName(prefix + QStringLiteral("mfg"));
        grid->addWidget(labelled(t(QStringLiteral("Batch no.")), batch, false, this), 2, 0);
        grid->addWidget(labelled(t(QStringLiteral("Expiry")), m_expiry, false, this), 2, 1, 1, 2);
        connect(batch, &QLineEdit::textEdited, this, [this](const QString& text) {
            m_setup.draft.batchNo = text;
            m_setup.onChanged();
        });
        connect(m_expiry, &QPushButton::clicked, this, [this] { pickExpiry(); });
        connect(m_manufactured, &QPushButton::clicked, this, [this] { pickManufactured(); });
    }
    // The prices are filled in from the product even when the batch fields are hidden.
    m_selling = amountField(draft.sellingPrice, prefix + QStringLiteral("selling"), this);
    m_mrp = amountField(draft.mrp, prefix + QStringLiteral("mrp"), this);
    if (m_setup.batches) {
        grid->addWidget(labelled(t(QStringLiteral("Mfg date")), m_manufactured, false, this), 3, 0);
        grid->addWidget(labelled(t(QStringLiteral("Selling")), m_selling, true, this), 3, 1);
        grid->addWidget(labelled(QStringLiteral("MRP"), m_mrp, true, this), 3, 2);
        connect(m_selling, &QLineEdit::textEdited, this, [this](const QString& text) {
            m_setup.draft.sellingPrice = text;
            m_setup.onChanged();
        });
        connect(m_mrp, &QLineEdit::textEdited, this, [this](const QString& text) {
            m_setup.draft.mrp = text;
            m_setup.onChanged();
        });
    } else {
        // These two are in no layout here and would otherwise be drawn over the card's top left
        // corner. They have to exist all the same, since chooseProduct sets their text without a
        // null check.
        m_selling->hide();
        m_mrp->hide();
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    // A choice from the list and one from the search both land here.
    connect(m_product, &QComboBox::currentIndexChanged, this, [this](int row) { chooseProduct(row); });
    // The preselected product did not pass through chooseProduct, so the caption and the pack hint
    // are set here once.
    refreshQuantityLabel();
    if (m_expiry) m_expiry->setText(draft.expiry ? shownDate(draft.expiry->date()) : t(QStringLiteral("Optional")));
    if (m_manufactured)
        m_manufactured->setText(draft.manufactured ? shownDate(draft.manufactured->date())
                                                   : t(QStringLiteral("Optional")));
}

// Row 0 and the -1 that Qt reports for no selection return before the draft is touched. The upper
// bound guards the index: with three products, rows 1 to 3 are valid and row 3 reads index 2.
void PurchaseLineCard::chooseProduct(int row) {
    if (row < 1 || row > static_cast<int>(m_setup.products.size())) return;
    PurchaseLineDraft& draft = m_setup.draft;
    // This has to come first, because the fields below are filled from what it leaves in the
    // draft. The quantity field is not refilled.
    draft.choose(m_setup.products[static_cast<std::size_t>(row - 1)]);
    m_cost->setText(draft.unitCost);
    m_gstRate->setText(draft.gstRate);
    m_selling->setText(draft.sellingPrice);
    m_mrp->setText(draft.mrp);
    refreshQuantityLabel();
    m_setup.onChanged();
}

// For a product bought by the "box", the caption reads "Qty (box)" and the hint starts with "1 box
// = ", followed by the units one box holds. Without a product, or without a purchase pack, the
// plain caption returns and the hint is hidden. `packs` is true only when a product is set, which
// makes reading its fields below valid.
void PurchaseLineCard::refreshQuantityLabel() {
    const std::optional<Product>& product = m_setup.draft.product;
    const bool packs = product && product->hasPurchasePack();
    m_quantityLabel->setText(packs ? t(QStringLiteral("Qty (")) + product->purchaseUnit + QLatin1Char(')')
                                   : t(QStringLiteral("Qty")));
    m_packHint->setVisible(packs);
    if (packs)
        m_packHint->setText(QStringLiteral("1 ") + product->purchaseUnit + QStringLiteral(" = ") +
                            Qty::format(product->unitsPerPurchase, product->unit));
}

// The picker starts at the date already chosen, or else at the day the card was given as today.
// The range ends 3650 days after that day, about ten years. A cancelled pick leaves draft and
// button as they were and reports nothing.
void PurchaseLineCard::pickExpiry() {
    const std::optional<QDate> picked =
        pickWithin(m_setup.pickDate, this, m_setup.draft.expiry ? m_setup.draft.expiry->date() : m_setup.today,
                   QDate(2020, 1, 1), m_setup.today.addDays(3650));
    if (!picked) return;
    // The draft stores a date with a time, so the picked day is saved as its midnight; the button
    // shows the day alone.
    m_setup.draft.expiry = QDateTime(*picked, QTime(0, 0));
    m_expiry->setText(shownDate(*picked));
    m_setup.onChanged();
}

// Works like pickExpiry with another range: it reaches back to 2000 for old stock and stops at
// today, since goods received cannot have been made later.
void PurchaseLineCard::pickManufactured() {
    const std::optional<QDate> picked = pickWithin(
        m_setup.pickDate, this, m_setup.draft.manufactured ? m_setup.draft.manufactured->date() : m_setup.today,
        QDate(2000, 1, 1), m_setup.today);
    if (!picked) return;
    m_setup.draft.manufactured = QDateTime(*picked, QTime(0, 0));
    m_manufactured->setText(shownDate(*picked));
    m_setup.onChanged();
}

}  // namespace morvane

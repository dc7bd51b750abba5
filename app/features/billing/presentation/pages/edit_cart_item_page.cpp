/*
 * Lets a cashier change one cart line on a page laid over its host widget. The constructor copies
 * the line out of the billing state by its id, and buildEditor fills the fields from that copy.
 * Nothing reaches the sale while the user types: save() first reads and checks the number fields,
 * and only if all of them pass does it send its events to the billing bloc, one per property.
 * Save, Remove, the bar's back action and Escape all end in close(), which hides the page and
 * leaves its deletion to the event loop.
 */
#include "features/billing/presentation/pages/edit_cart_item_page.h"

#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/billing/qty.h"
#include "core/i18n/shown_time.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"
#include "core/utils/plain_decimal.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/input_label.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "features/billing/domain/sale_guards.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/widgets/checkout_look.h"
#include "features/inventory/data/stock_lot_store.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {
namespace {

constexpr int kEditorWidth = 640;

// The stored percent as it stands (12.5, not 13), without trailing zeros.
QString percentText(double percent) {
    // Two decimals are written and then trimmed: 12.5 gives "12.50" and then "12.5"; 13 gives
    // "13.00", "13.0", "13." and then "13". The test for a dot ends the loop once the dot itself
    // is gone, so 100 does not shrink to "1".
    QString text = fixedNumberText(percent, 2);
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

// An override counts by being set, not by its size, so an override of 0 still wins over the
// catalogue price.
double unitPriceOf(const CartItem& line) {
    return line.priceOverride.value_or(line.product.price);
}

// Both widgets belong to the parent given to addField; this only hands back the pointers.
struct Field {
    QLineEdit* edit;
    QLabel* error;
};

// A labelled field with its hint line below and room for its error.
Field addField(QVBoxLayout* column, QWidget* parent, const QString& label, const QString& objectName,
               const QString& text, const QString& placeholder, const QString& hintLine = {}) {
    column->addWidget(new InputLabel(label, parent));
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(placeholder);
    column->addWidget(edit);
    if (!hintLine.isEmpty()) column->addWidget(checkoutNote(hintLine, parent));
    auto* error = checkoutNote(QString(), parent);
    // save() finds this label by the field's name plus "Error" under the same parent. Rename
    // either one alone and a bad field is still refused, but with no message below it.
    error->setObjectName(objectName + QStringLiteral("Error"));
    setLabelColor(error, AppFixedColors::kError);
    error->hide();
    column->addWidget(error);
    return {edit, error};
}

}  // namespace

QString EditCartItemPage::lotTitle(const StockLot& lot) {
    return lot.batchNo.isEmpty() ? t(QStringLiteral("Open stock"))
                                 : t(QStringLiteral("Batch {batch}"), {{QStringLiteral("batch"), lot.batchNo}});
}

// Joins only the parts that apply. A lot without its own selling price or MRP shows the product's,
// and the fallback is the catalogue price, not any override on the line. A lot of 4 at ₹145 with
// MRP 170 and no expiry reads "Qty 4 · ₹145.00 · MRP ₹170.00".
QString EditCartItemPage::lotSubtitle(const StockLot& lot, const CartItem& line) {
    QStringList parts;
    parts << t(QStringLiteral("Qty {qty}"), {{QStringLiteral("qty"), Qty::format(lot.qty, line.product.unit)}});
    if (lot.expiry) parts << t(QStringLiteral("Exp {date}"), {{QStringLiteral("date"), shownDate(lot.expiry->date())}});
    parts << moneyText(lot.ownSellingPrice().value_or(line.product.price), 2);
    const double mrp = lot.ownMrp().value_or(line.product.mrp);
    // An MRP of zero means none is known, so the part is left out instead of showing ₹0.00.
    if (mrp > kMoneyEpsilon) parts << t("MRP ₹%1").arg(groupedAmountText(mrp, 2));
    if (lot.isExpired()) parts << t(QStringLiteral("Expired"));
    if (lot.isNearExpiry()) parts << t(QStringLiteral("Near expiry"));
    return parts.join(QStringLiteral(" · "));
}

EditCartItemPage::EditCartItemPage(Setup setup, QWidget* host) : QWidget(host), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("editCartItemPage"));
    setAutoFillBackground(false);
    // Copies the line, because the cart can change while the page is open. If no line has the id,
    // m_line stays empty and the page offers only a message and the way back.
    for (const CartItem& line : m_setup.billing.state().cartItems) {
        if (line.lineId == m_setup.lineId) {
            m_line = line;
            break;
        }
    }
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("Edit item")), [this] { close(); }, this);
    page->addWidget(bar);
    if (!m_line) {
        auto* missing = new QLabel(t(QStringLiteral("Line not found")), this);
        missing->setObjectName(QStringLiteral("editCartItemMissing"));
        missing->setAlignment(Qt::AlignCenter);
        page->addWidget(missing, 1);
    } else {
        auto* remove = new QToolButton(bar);
        remove->setObjectName(QStringLiteral("editCartItemRemove"));
        remove->setToolTip(t(QStringLiteral("Remove")));
        remove->setIcon(appIcon(AppIconKind::deleteBin, AppFixedColors::color(AppFixedColors::kError), 22));
        remove->setIconSize({22, 22});
        remove->setAutoRaise(true);
        bar->layout()->addWidget(remove);
        // Remove sends the id held in the setup, so it does not depend on where the line now
        // stands in the cart.
        connect(remove, &QToolButton::clicked, this, [this] {
            m_setup.billing.add(RemoveProductFromCartEvent{m_setup.lineId});
            close();
        });
        auto* scroll = plainScrollArea(nullptr, this);
        // Every field is created with this widget as parent; save() relies on that when it looks
        // for a field's error label through parentWidget().
        auto* form = new QWidget;
        buildEditor(form);
        scroll->setWidget(centredColumn(form, kEditorWidth));
        page->addWidget(scroll, 1);
    }
    // The host's resize events are watched because a plain child widget placed without a layout
    // does not follow its parent's size. The host is dereferenced here, so it must not be null.
    host->installEventFilter(this);
    setGeometry(host->rect());
    // A child added to a host that is already visible stays hidden until show(), and raise() puts
    // it above its earlier siblings. Taking the focus lets Escape reach keyPressEvent.
    raise();
    show();
    setFocus();
}

// Needs m_line to be set; the constructor calls it only in that case. m_serial and m_lotChoices
// stay null when their switches are off, so later code has to test for that.
void EditCartItemPage::buildEditor(QWidget* form) {
    const CartItem& line = *m_line;
    const Product& product = line.product;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 16, 20, 24);
    column->setSpacing(8);
    auto* heading = new QLabel(product.saleTitle(), form);
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    QFont bold = AppFonts::scaled(heading->font(), 1.3);
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    // The amount after the equals sign comes from unitNet() and chargeableQty(), so it can differ
    // from the plain product of the two figures before it. The text is set once and does not
    // follow what is typed.
    auto* summary = new QLabel(moneyText(unitPriceOf(line), 2) + QStringLiteral(" × ") +
                                   Qty::format(line.quantity, product.unit) + QStringLiteral(" = ₹") +
                                   groupedAmountText(line.unitNet() * line.chargeableQty(), 2),
                               form);
    summary->setObjectName(QStringLiteral("editCartItemSummary"));
    column->addWidget(summary);

    const Field price =
        addField(column, form, t(QStringLiteral("Price for this bill")), QStringLiteral("editCartItemPrice"),
                 fixedNumberText(unitPriceOf(line), 2), QString(),
                 t(QStringLiteral("Saved price stays ₹{price}. This change is only for this bill."),
                   {{QStringLiteral("price"), groupedAmountText(product.price, 2)}}));
    m_price = price.edit;
    addFieldAffixes(m_price, QStringLiteral("₹"));
    QString stockHint;
    // With overselling off the hint tells how much can be sold, for example "In stock: 10 · MRP
    // ₹160.00". The MRP of the line's lot goes before the product's.
    if (!m_setup.switches.allowOversell) {
        stockHint = QStringLiteral("In stock: ") + Qty::format(product.stock, product.unit);
        const double mrp = line.lotMrp > kMoneyEpsilon ? line.lotMrp : product.mrp;
        if (mrp > kMoneyEpsilon) stockHint += QStringLiteral(" · MRP ₹") + groupedAmountText(mrp, 2);
    }
    m_qty = addField(column, form, t(QStringLiteral("Quantity")), QStringLiteral("editCartItemQty"),
                     Qty::format(line.quantity, product.unit), t(QStringLiteral("Qty")), stockHint)
                .edit;
    // Starts empty on each opening, since a line stores only a percent; the 200 is a placeholder
    // and is not read as a value.
    m_rupeesOff = addField(column, form, t(QStringLiteral("Amount off (₹)")), QStringLiteral("editCartItemRupeesOff"),
                           QString(), QStringLiteral("200"),
                           t(QStringLiteral("Rupees off this piece. Leave empty to use the percent.")))
                      .edit;
    addFieldAffixes(m_rupeesOff, QStringLiteral("₹"));
    m_discount = addField(column, form, t(QStringLiteral("Line discount %")), QStringLiteral("editCartItemDiscount"),
                          percentText(line.discountPercent), QStringLiteral("0"))
                     .edit;
    m_note = addField(column, form, t(QStringLiteral("Note")), QStringLiteral("editCartItemNote"), line.note,
                      t(QStringLiteral("Kitchen / packing note")))
                 .edit;
    // The hint only steers on-screen keyboards. Pasted or typed text of another kind still gets
    // in, which is why save() parses each field.
    for (QLineEdit* number : {m_price, m_qty, m_rupeesOff, m_discount})
        number->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    if (m_setup.switches.batches) {
        column->addWidget(new InputLabel(t(QStringLiteral("Batch (FEFO default)")), form));
        m_lots = m_setup.lots.lotsFor(product.id);
        // Orders the lots by compareFefo, so that the first one is the default shown below.
        std::sort(m_lots.begin(), m_lots.end(),
                  [](const StockLot& a, const StockLot& b) { return StockLot::compareFefo(a, b) < 0; });
        m_chosenLotId = line.lotId;
        if (m_lots.isEmpty()) {
            column->addWidget(checkoutNote(t(QStringLiteral("No batch lots — stock is treated as a single pool.")), form));
        } else {
            m_lotChoices = new QButtonGroup(form);
            // What is shown as checked and what is chosen are kept apart. A line without a lot
            // shows the first one checked, yet m_chosenLotId stays empty and save() sends no lot
            // event until the user clicks.
            const QString selected = m_chosenLotId.isEmpty() ? m_lots.first().id : m_chosenLotId;
            for (const StockLot& lot : m_lots) {
                auto* choice = new QRadioButton(lotTitle(lot) + QLatin1Char('\n') + lotSubtitle(lot, line), form);
                choice->setObjectName(QStringLiteral("editCartItemLot_") + lot.id);
                choice->setChecked(lot.id == selected);
                choice->setEnabled(!lot.isExpired());
                const QString id = lot.id;
                // Uses clicked, not toggled: setChecked above must not count as a choice, while a
                // click on the row already checked must. The id is captured by value because the
                // loop's reference ends with the loop.
                connect(choice, &QRadioButton::clicked, this, [this, id] { m_chosenLotId = id; });
                m_lotChoices->addButton(choice);
                column->addWidget(choice);
            }
        }
    }
    if (m_setup.switches.electronics) {
        m_serial = addField(column, form, t(QStringLiteral("Serial / IMEI")), QStringLiteral("editCartItemSerial"),
                            line.serialNumber, t(QStringLiteral("Optional")))
                       .edit;
        // textEdited fires for the user's edits only, so the setText below does not call this
        // again. setText also moves the caret to the end, hence the position is kept and put back;
        // otherwise typing in the middle would jump.
        connect(m_serial, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (text == text.toUpper()) return;
            const int cursor = m_serial->cursorPosition();
            m_serial->setText(text.toUpper());
            m_serial->setCursorPosition(cursor);
        });
    }
    auto* saveButton = new PrimaryButton(t(QStringLiteral("Save")), [this] { save(); }, form);
    saveButton->setObjectName(QStringLiteral("editCartItemSave"));
    saveButton->setIcon(AppIconKind::check);
    column->addSpacing(8);
    column->addWidget(saveButton);
    column->addStretch();
}

// Works in two phases: everything that can refuse the input comes before the first event, so a
// refused save leaves the sale as it was. A page without a line just closes.
void EditCartItemPage::save() {
    if (!m_line) {
        close();
        return;
    }
    // Refers to the copy taken at opening, so the comparisons below hold steady while the events
    // change the real cart.
    const CartItem& line = *m_line;
    const Product& product = line.product;
    // A field that holds text which is no plain decimal ("1e308", "NaN") is refused where it
    // stands; an empty one falls back to what the line has.
    bool refused = false;
    // Returns nothing both for an empty field and for a bad one; the refused flag tells them
    // apart. A field that is empty or now valid also loses its earlier error mark.
    const auto read = [&refused](QLineEdit* field, const PlainDecimalRules& rules) -> std::optional<double> {
        auto* error = field->parentWidget()->findChild<QLabel*>(field->objectName() + QStringLiteral("Error"));
        if (field->text().trimmed().isEmpty()) {
            markFieldError(field, false);
            if (error) error->hide();
            return std::nullopt;
        }
        const std::optional<double> value = parsePlainDecimal(field->text(), rules);
        markFieldError(field, !value);
        if (error) {
            error->setText(t(QStringLiteral("Enter a valid number")));
            error->setVisible(!value);
        }
        if (!value) refused = true;
        return value;
    };
    const PlainDecimalRules plainMoney{.maxMagnitude = moneyEntry().maxMagnitude};
    // All four fields are read before refused is tested, so each bad one is marked in the same
    // pass.
    const std::optional<double> typedQty = read(m_qty, {.maxMagnitude = quantityEntry().maxMagnitude});
    const std::optional<double> typedRupees = read(m_rupeesOff, plainMoney);
    const std::optional<double> typedPercent = read(m_discount, plainMoney);
    const std::optional<double> price = read(m_price, plainMoney);
    if (refused) return;

    const double quantity = typedQty.value_or(line.quantity);
    const double rupeesOff = typedRupees.value_or(0);
    // Untouched, the field keeps the stored percent exactly, whatever it shows.
    double percent = m_discount->text() == percentText(line.discountPercent) ? line.discountPercent
                                                                             : typedPercent.value_or(line.discountPercent);
    const double priceBefore = unitPriceOf(line);
    // Rupees off replace any typed percent. They are measured against the price before this edit:
    // 20 off a line at 150 is 13.33 %, even if 140 is typed as the new price. 200 off 150 would be
    // 133 % and is cut to 100. The second test keeps a free item from dividing by zero.
    if (rupeesOff > kMoneyEpsilon && priceBefore > kMoneyEpsilon)
        percent = std::clamp(rupeesOff / priceBefore * 100, 0.0, 100.0);
    if (price && *price < 0) {
        AppToast::error(this, t(QStringLiteral("Price cannot be negative")));
        return;
    }

    BillingBloc& billing = m_setup.billing;
    const QString& id = m_setup.lineId;
    // The quantity is rounded as the product's unit requires. A quantity of 0 takes the line off,
    // so the events after it may name a line that is gone.
    billing.add(UpdateQuantityEvent{id, Qty::round(product.unit, quantity)});
    // A typed percent has not been limited yet: 250 becomes 100 and -5 becomes 0.
    billing.add(SetLineDiscountEvent{id, std::clamp(percent, 0.0, 100.0)});
    billing.add(UpdateCartItemNoteEvent{id, m_note->text().trimmed()});
    if (m_setup.switches.electronics && m_serial) billing.add(SetLineSerialEvent{id, m_serial->text().trimmed()});
    if (m_setup.switches.batches && !m_chosenLotId.isEmpty()) {
        // The store is asked again instead of using m_lots, so the event carries the lot's present
        // data. If the lot has gone meanwhile, no event is sent and the line keeps the lot it had.
        for (const StockLot& lot : m_setup.lots.lotsFor(product.id)) {
            if (lot.id != m_chosenLotId) continue;
            billing.add(SetLineLotEvent{
                .id = id,
                .lotId = lot.id,
                .batchNo = lot.batchNo,
                .expiryMs = lot.expiry ? lot.expiry->toMSecsSinceEpoch() : 0,
                .sellingPrice = lot.ownSellingPrice(),
                .mrp = lot.ownMrp().value_or(product.mrp)});
            break;
        }
    }
    if (price) {
        // A price equal to the catalogue's within the tolerance clears the override, so 150.004 on
        // a product at 150 leaves none. An empty price field sends nothing and keeps whatever
        // override there was.
        if (std::fabs(*price - product.price) > kMoneyEpsilon) {
            billing.add(SetLinePriceEvent{id, *price});
        } else {
            billing.add(SetLinePriceEvent{id, std::nullopt});
        }
    }
    close();
}

// Runs inside click handlers of the page's own children, so deleting at once would destroy a
// button still emitting its signal; deleteLater waits for the event loop. The flag makes a second
// call harmless.
void EditCartItemPage::close() {
    if (m_closed) return;
    m_closed = true;
    hide();
    deleteLater();
}

// The event is only observed; it still goes on to the host.
bool EditCartItemPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void EditCartItemPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Paints the full area so that the host's own widgets do not show through.
void EditCartItemPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), AppFixedColors::color(AppFixedColors::kPageBackground));
}

}  // namespace morvane

/*
 * Builds the form for one scanned item and keeps its own copy of the row as the working state.
 * Each editor writes its value into that copy and then hands the whole row to the callback, so the
 * receiver gets a complete row and never a single field. The starting values are set without
 * calling the callback. Text and number fields share one builder, while the tick and the two
 * selectors are wired by hand.
 */
#include "features/product/presentation/widgets/menu_scan_row_card.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "core/i18n/app_language_settings.h"
#include "features/product/domain/product.h"

namespace morvane {

namespace {

// A labelled field over its editor.
QWidget* field(const QString& label, QWidget* editor, QWidget* parent) {
    // The editor arrives as a child of the card; adding it to this box's layout moves it under the
    // box.
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* caption = new QLabel(label, box);
    caption->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 11px;"));
    column->addWidget(caption);
    column->addWidget(editor);
    return box;
}

// Names, categories and brands are written with capitals at the start of words.
QString capitalisedWords(const QString& text) {
    // Only a letter at the very start or right after a space changes: "paneer tikka" becomes
    // "Paneer Tikka", while "7up" stays as it is because its first character is a digit. Capitals
    // typed inside a word are kept. Each character is replaced by one character, so the length
    // does not change.
    QString result = text;
    bool startOfWord = true;
    for (QChar& c : result) {
        if (startOfWord && c.isLetter()) c = c.toUpper();
        startOfWord = c.isSpace();
    }
    return result;
}

}  // namespace

// The callback is called without a check, so it must not be empty.
MenuScanRowCard::MenuScanRowCard(MenuScanDraftRow row, bool gstOnBills,
                                 std::function<void(const MenuScanDraftRow&)> onChange, QWidget* parent)
    : QFrame(parent), m_row(std::move(row)), m_onChange(std::move(onChange)) {
    setObjectName(QStringLiteral("menu_scan_row"));
    // As tall as its fields ask: a long list scrolls rather than squeezing them.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The selector uses the object name set above, which keeps the border off the labels,
    // themselves frames, inside the card.
    setStyleSheet(QStringLiteral("QFrame#menu_scan_row { background: white; border: 1px solid #E5E7EB;"
                                 " border-radius: 14px; }"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 12, 14, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);

    // Makes a line edit bound to one string member of the row, chosen by the member pointer.
    // Prices and quantities stay text here too; nothing is converted to a number.
    const auto text = [this](const char* name, QString MenuScanDraftRow::*member, bool capitalise,
                             bool decimal) {
        auto* edit = new QLineEdit(m_row.*member, this);
        edit->setObjectName(QLatin1String(name));
        if (decimal) {
            auto* numbers = new QDoubleValidator(0, 1e9, 3, edit);
            // Standard notation keeps out exponents such as "1e5", which the default notation
            // would accept.
            numbers->setNotation(QDoubleValidator::StandardNotation);
            edit->setValidator(numbers);
        }
        // textEdited comes from the user's typing only, so the setText() below does not start this
        // handler again.
        connect(edit, &QLineEdit::textEdited, this, [this, edit, member, capitalise](const QString& typed) {
            const QString shown = capitalise ? capitalisedWords(typed) : typed;
            if (shown != typed) {
                // setText() moves the cursor to the end. Putting it back lets the user go on
                // typing in the middle of a word, and the position still fits because the length
                // is the same.
                const int cursor = edit->cursorPosition();
                edit->setText(shown);
                edit->setCursorPosition(cursor);
            }
            m_row.*member = shown;
            m_onChange(m_row);
        });
        return edit;
    };

    auto* tick = new QCheckBox(this);
    tick->setObjectName(QStringLiteral("menu_scan_tick"));
    // Set before the connection is made, so the starting tick is not reported as a change.
    tick->setChecked(m_row.selected);
    connect(tick, &QCheckBox::toggled, this, [this](bool on) {
        m_row.selected = on;
        m_onChange(m_row);
    });
    grid->addWidget(tick, 0, 0, Qt::AlignBottom);
    grid->addWidget(field(t(QStringLiteral("Name")), text("menu_scan_name", &MenuScanDraftRow::name, true, false), this),
                    0, 1, 1, 4);

    grid->addWidget(
        field(t(QStringLiteral("Category")), text("menu_scan_category", &MenuScanDraftRow::category, true, false), this), 1,
        1);
    grid->addWidget(field(t(QStringLiteral("Price ₹")), text("menu_scan_price", &MenuScanDraftRow::price, false, true), this),
                    1, 2);
    grid->addWidget(field(t(QStringLiteral("Qty")), text("menu_scan_qty", &MenuScanDraftRow::quantity, false, true), this),
                    1, 3);
    if (gstOnBills) {
        auto* gst = new QComboBox(this);
        gst->setObjectName(QStringLiteral("menu_scan_gst"));
        for (const double rate : kGstRates) gst->addItem(QString::number(rate, 'f', 0), rate);
        // The rate must match an entry exactly: 18 selects index 3, while 7 is not found and falls
        // back to index 1, which is 5. The row itself keeps its 7.
        const auto* shown = std::find(std::begin(kGstRates), std::end(kGstRates), m_row.gstRate);
        gst->setCurrentIndex(shown == std::end(kGstRates) ? 1 : static_cast<int>(shown - std::begin(kGstRates)));
        // activated answers to the user's choice only, and also when the entry already shown is
        // picked again, so choosing the displayed 5 does store 5 in the row.
        connect(gst, &QComboBox::activated, this, [this, gst](int index) {
            m_row.gstRate = index < 0 ? 5 : gst->itemData(index).toDouble();
            m_onChange(m_row);
        });
        // Without GST this cell stays empty; the unit selector below still uses column 4, so the
        // other fields keep their places.
        grid->addWidget(field(QStringLiteral("GST %"), gst, this), 1, 4);
    }

    // The barcode takes the widest column: a 13-digit code is read whole.
    grid->addWidget(
        field(t(QStringLiteral("Barcode")), text("menu_scan_barcode", &MenuScanDraftRow::barcode, false, false), this), 2, 1);
    grid->addWidget(field(t(QStringLiteral("Brand")), text("menu_scan_brand", &MenuScanDraftRow::brand, true, false), this),
                    2, 2);
    grid->addWidget(field(QStringLiteral("MRP ₹"), text("menu_scan_mrp", &MenuScanDraftRow::mrp, false, true), this), 2,
                    3);
    auto* unit = new QComboBox(this);
    unit->setObjectName(QStringLiteral("menu_scan_unit"));
    unit->addItems(Product::unitChoices(m_row.unit));
    unit->setCurrentText(m_row.unit);
    connect(unit, &QComboBox::activated, this, [this, unit](int index) {
        m_row.unit = index < 0 ? QStringLiteral("pcs") : unit->itemText(index);
        m_onChange(m_row);
    });
    grid->addWidget(field(t(QStringLiteral("Unit")), unit, this), 2, 4);
    // Column 0 has no stretch and stays about as wide as the tick; the others share the remaining
    // width in the ratio 3:2:2:2.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(4, 2);
}

}  // namespace morvane

/*
 * Builds a form for one label element and turns its inputs back into a changed copy of that
 * element. The constructor makes only the controls the element's kind needs; the pointers of the
 * rest stay null, and save() then falls back on the stored element. For a QR element a switch
 * swaps the plain content row for payment fields, from which save() builds the link. Saving and
 * dismissing both end in finish(), which emits the result if the overlay did close.
 */
#include "features/label_print/presentation/widgets/label_field_sheet.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/i18n/app_language_settings.h"
#include "core/utils/number_text.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/input_label.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "features/label_print/domain/label_pay_qr.h"
#include "features/label_print/presentation/widgets/label_overlay_parts.h"

namespace morvane {

namespace {

// Millimetres. The slider counts in tenths, so its range becomes 12 to 140.
constexpr double kFontMin = 1.2;
constexpr double kFontMax = 14;

// False for the kinds whose content row is hidden. The row is still built for them, so save()
// carries their content through it.
bool showsContent(LabelFieldKind kind) {
    return kind != LabelFieldKind::line && kind != LabelFieldKind::rect && kind != LabelFieldKind::logo;
}

QString oneDecimal(double value) {
    return fixedNumberText(value, 1);
}

// The typed millimetres, or the old value when the text is no number.
double mmOf(const QLineEdit* field, double old) {
    bool ok = false;
    const double value = field->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : old;
}

AppSwitch* switchRow(QVBoxLayout* column, const QString& caption, bool on, const QString& name, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, parent), 1);
    auto* toggle = new AppSwitch(parent);
    toggle->setObjectName(name);
    toggle->setChecked(on);
    row->addWidget(toggle);
    column->addLayout(row);
    return toggle;
}

// A row of buttons of which one at a time is checked. Each button's id is its index in `labels`,
// and save() turns that id back into a value, so the order of the labels carries meaning.
QButtonGroup* segments(QVBoxLayout* column, const QStringList& labels, int checked, const QString& name, QWidget* parent) {
    auto* group = new QButtonGroup(parent);
    group->setExclusive(true);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto* button = new QPushButton(labels[i], parent);
        button->setObjectName(name + QLatin1Char('_') + QString::number(i));
        button->setCheckable(true);
        button->setProperty("buttonStyle", QStringLiteral("outlined"));
        button->setMinimumHeight(38);
        group->addButton(button, static_cast<int>(i));
        row->addWidget(button, 1);
    }
    if (QAbstractButton* button = group->button(checked)) button->setChecked(true);
    column->addLayout(row);
    return group;
}

// Two captioned fields side by side at equal width, returned in the order given so that the caller
// can unpack them with std::tie.
std::pair<QLineEdit*, QLineEdit*> mmPair(QVBoxLayout* column, const QString& a, double va, const QString& na,
                                         const QString& b, double vb, const QString& nb, QWidget* parent) {
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    QLineEdit* first = labelledField(left, a, oneDecimal(va), na, parent);
    QLineEdit* second = labelledField(right, b, oneDecimal(vb), nb, parent);
    first->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    second->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    row->addLayout(left, 1);
    row->addLayout(right, 1);
    column->addLayout(row);
    return {first, second};
}

}  // namespace

int LabelFieldSheet::shownRotation(int rotation) {
    // The remainder of a negative number is negative in C++, hence the added turn: -90 gives 270,
    // and 450 gives 90. An angle between the quarter turns, such as 45, ends as 0.
    const int turned = ((rotation % 360) + 360) % 360;
    return turned == 90 || turned == 180 || turned == 270 ? turned : 0;
}

QString LabelFieldSheet::shownSymbology(const LabelField& field) {
    if (field.kind == LabelFieldKind::qr) return QStringLiteral("qr");
    // Case and outer spaces don't matter: " EAN-13 " gives "ean13". An empty or unknown name gives
    // "code128".
    const QString s = field.symbology.trimmed().toLower();
    return s == QLatin1String("ean13") || s == QLatin1String("ean-13") || s == QLatin1String("ean_13")
               ? QStringLiteral("ean13")
               : QStringLiteral("code128");
}

// A stored font size of zero or less starts the sheet at 3.2 mm.
LabelFieldSheet::LabelFieldSheet(QWidget* host, const LabelField& field, std::function<ShopPayee()> shop)
    : ModalOverlay(host, Placement::bottomSheet),
      m_field(field),
      m_shop(std::move(shop)),
      m_font(field.fontMm > 0 ? field.fontMm : 3.2) {
    setObjectName(QStringLiteral("label_field_sheet"));
    auto* outer = new QVBoxLayout(panel());
    outer->setContentsMargins(0, 20, 0, 0);
    auto* form = new QWidget(panel());
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(24, 8, 24, 20);
    column->setSpacing(6);
    column->addWidget(overlayHeading(t(QStringLiteral("Properties")), form));

    const bool qr = field.kind == LabelFieldKind::qr;
    // Set only when a QR element's content reads as a payment link. It decides how the switch
    // starts and which of the two groups of rows is visible.
    const std::optional<LabelPayQrParts> pay = qr ? readLabelPayQr(field.content) : std::nullopt;
    if (qr) {
        m_payment = switchRow(column, t(QStringLiteral("Payment amount")), pay.has_value(),
                              QStringLiteral("label_sheet_payment"), form);
        m_paymentFields = new QWidget(form);
        auto* payColumn = new QVBoxLayout(m_paymentFields);
        payColumn->setContentsMargins(0, 0, 0, 0);
        payColumn->setSpacing(4);
        // A plain QR element starts with blank payment fields, which setPayment() may fill from
        // the shop.
        const LabelPayQrParts parts = pay.value_or(LabelPayQrParts{});
        m_upi = labelledField(payColumn, t(QStringLiteral("UPI ID")), parts.upiId, QStringLiteral("label_sheet_upi"),
                              m_paymentFields);
        m_payee = labelledField(payColumn, t(QStringLiteral("Name")), parts.payee, QStringLiteral("label_sheet_payee"),
                                m_paymentFields);
        m_amount = labelledField(payColumn, t(QStringLiteral("Amount")), parts.amount,
                                 QStringLiteral("label_sheet_amount"), m_paymentFields);
        m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        m_note = labelledField(payColumn, t(QStringLiteral("Note")), parts.note, QStringLiteral("label_sheet_note"),
                               m_paymentFields);
        m_payError = errorLine(QStringLiteral("label_sheet_pay_error"), m_paymentFields);
        payColumn->addWidget(m_payError);
        column->addWidget(m_paymentFields);
        connect(m_payment, &AppSwitch::clicked, this, &LabelFieldSheet::setPayment);
    }
    // Made for every kind, even where it stays hidden, because save() reads m_content without a
    // null check. For a payment QR it holds the link as stored, which is what appears when the
    // switch is turned off.
    m_contentRow = new QWidget(form);
    auto* contentColumn = new QVBoxLayout(m_contentRow);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    m_content = labelledField(contentColumn, t(QStringLiteral("Content")), field.content,
                              QStringLiteral("label_sheet_content"), m_contentRow);
    column->addWidget(m_contentRow);
    m_contentRow->setVisible(showsContent(field.kind) && !pay);
    if (m_paymentFields) m_paymentFields->setVisible(pay.has_value());

    std::tie(m_x, m_y) = mmPair(column, t(QStringLiteral("X mm")), field.xMm, QStringLiteral("label_sheet_x"),
                                t(QStringLiteral("Y mm")), field.yMm, QStringLiteral("label_sheet_y"), form);
    std::tie(m_w, m_h) = mmPair(column, t(QStringLiteral("Width mm")), field.wMm, QStringLiteral("label_sheet_w"),
                                t(QStringLiteral("Height mm")), field.hMm, QStringLiteral("label_sheet_h"), form);

    // Other kinds leave m_fontLine, m_bold and m_align null, which showFont() and save() check
    // for.
    if (isTextKind(field.kind)) {
        m_fontLine = new QLabel(form);
        m_fontLine->setObjectName(QStringLiteral("label_sheet_font_line"));
        column->addWidget(m_fontLine);
        m_fontSlider = new QSlider(Qt::Horizontal, form);
        m_fontSlider->setObjectName(QStringLiteral("label_sheet_font"));
        m_fontSlider->setRange(static_cast<int>(kFontMin * 10), static_cast<int>(kFontMax * 10));
        // Only the slider's position is clamped. A stored 20 mm puts the handle at 140 while
        // m_font stays 20, and is saved so unless the handle is dragged. Rounding keeps a product
        // just under a whole tenth from losing one.
        m_fontSlider->setValue(static_cast<int>(std::lround(std::clamp(m_font, kFontMin, kFontMax) * 10)));
        connect(m_fontSlider, &QSlider::sliderMoved, this, [this](int tenths) {
            m_font = tenths / 10.0;
            showFont();
        });
        column->addWidget(m_fontSlider);
        m_bold = switchRow(column, t(QStringLiteral("Bold")), field.bold, QStringLiteral("label_sheet_bold"), form);
        // The alignment's enum value serves as the button id and save() casts it back, so these
        // labels must follow the order of the TextAlignMode values.
        m_align = segments(column, {t(QStringLiteral("Left")), t(QStringLiteral("Center")), t(QStringLiteral("Right"))},
                           static_cast<int>(field.align), QStringLiteral("label_sheet_align"), form);
        showFont();
    }
    if (field.kind == LabelFieldKind::barcode || qr) {
        column->addWidget(new InputLabel(t(QStringLiteral("Barcode type")), form));
        m_symbology = new QComboBox(form);
        m_symbology->setObjectName(QStringLiteral("label_sheet_symbology"));
        // The item data, not the visible text, is what save() stores. A QR element gets a single
        // entry, so it can't become a barcode here.
        if (qr) {
            m_symbology->addItem(QStringLiteral("QR"), QStringLiteral("qr"));
        } else {
            m_symbology->addItem(QStringLiteral("Code 128"), QStringLiteral("code128"));
            m_symbology->addItem(QStringLiteral("EAN-13"), QStringLiteral("ean13"));
        }
        // findData() returns -1 for no match; the first entry is chosen then.
        m_symbology->setCurrentIndex(std::max(0, m_symbology->findData(shownSymbology(field))));
        column->addWidget(m_symbology);
    }
    if (field.kind == LabelFieldKind::barcode)
        m_showCode = switchRow(column, t(QStringLiteral("Show code text")), field.showCodeText,
                               QStringLiteral("label_sheet_show_code"), form);

    column->addWidget(new InputLabel(t(QStringLiteral("Rotate")), form));
    // Button ids count quarter turns: a stored 180 checks button 2, and save() multiplies it back
    // by 90.
    m_rotation = segments(column, {QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("180°"), QStringLiteral("270°")},
                          shownRotation(field.rotation) / 90, QStringLiteral("label_sheet_rotate"), form);
    column->addSpacing(8);
    auto* saveButton = new PrimaryButton(t(QStringLiteral("Save")), [this] { save(); }, form);
    saveButton->setObjectName(QStringLiteral("label_sheet_save"));
    column->addWidget(saveButton);

    // Must be set before panelHeight() runs, which measures the form through this scroll area.
    m_scroll = plainScrollArea(form, panel());
    m_scroll->viewport()->setAutoFillBackground(false);
    form->setAutoFillBackground(false);
    outer->addWidget(m_scroll);
    present();
    // The form's height is known once it is polished: place the sheet again then.
    QTimer::singleShot(0, this, [this] { place(); });
}

// The form's height at this width, or its size hint when its layout gives none, plus 48 px, and at
// most nine tenths of the parent. In a parent 600 px high, a form of 500 wants 548 but gets 540,
// and the rest scrolls.
int LabelFieldSheet::panelHeight(int width) const {
    const int wanted = m_scroll->widget()->heightForWidth(width);
    const int content = (wanted > 0 ? wanted : m_scroll->widget()->sizeHint().height()) + 48;
    return std::min(content, static_cast<int>(parentWidget()->height() * 0.9));
}

void LabelFieldSheet::showFont() {
    if (m_fontLine)
        m_fontLine->setText(t(QStringLiteral("Font size")) + QLatin1Char(' ') + oneDecimal(m_font) + QStringLiteral(" mm"));
}

// Does nothing for an element that isn't a QR code, whose payment widgets don't exist. An error
// from an earlier save is cleared, as it belongs to the fields as they were.
void LabelFieldSheet::setPayment(bool on) {
    if (!m_payment) return;
    m_payment->setChecked(on);
    showError(m_payError, {});
    // A typed UPI ID is kept; only a blank one brings in the shop's ID and name. m_shop is tested
    // because calling an empty std::function throws.
    if (on && m_upi->text().trimmed().isEmpty() && m_shop) {
        const ShopPayee shop = m_shop();
        m_upi->setText(shop.upiId);
        m_payee->setText(shop.name);
    }
    m_paymentFields->setVisible(on);
    m_contentRow->setVisible(!on);
    // The two groups differ in height, so the sheet is placed anew after the swap.
    place();
}

void LabelFieldSheet::save() {
    QString content = m_content->text().trimmed();
    if (m_payment && m_payment->isChecked()) {
        const std::optional<QString> link =
            buildLabelPayQr(m_amount->text(), m_payee->text(), m_note->text(), m_upi->text());
        // Returning before finish() keeps the sheet open with what was typed.
        if (!link) {
            showError(m_payError, labelPayQrError(m_amount->text(), m_upi->text()).value_or(QString()));
            return;
        }
        content = *link;
    }
    // Starting from the stored element preserves what the sheet has no control for, such as its
    // id, kind, visibility and lock.
    LabelField changed = m_field;
    changed.content = content;
    changed.xMm = mmOf(m_x, m_field.xMm);
    changed.yMm = mmOf(m_y, m_field.yMm);
    changed.wMm = mmOf(m_w, m_field.wMm);
    changed.hMm = mmOf(m_h, m_field.hMm);
    changed.fontMm = m_font;
    changed.bold = m_bold ? m_bold->isChecked() : m_field.bold;
    changed.showCodeText = m_showCode ? m_showCode->isChecked() : m_field.showCodeText;
    changed.rotation = m_rotation->checkedId() * 90;
    // Without a combo box the stored name is still normalised: "EAN_13" is saved as "ean13".
    changed.symbology = m_symbology ? m_symbology->currentData().toString() : shownSymbology(m_field);
    changed.align = m_align ? static_cast<TextAlignMode>(m_align->checkedId()) : m_field.align;
    finish(changed);
}

// Dismissal comes here with no element, save() with the changed one. The signal depends on
// closeOverlay() returning true.
void LabelFieldSheet::finish(const std::optional<LabelField>& field) {
    if (closeOverlay()) emit finished(field);
}

}  // namespace morvane

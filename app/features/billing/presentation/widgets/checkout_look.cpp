/*
 * Builds the checkout's styled labels, cards and number fields, and keeps a field's error look in
 * step with its text. moneyField ties the pieces together: it creates the line edit, hangs the
 * units in it through addFieldAffixes, and has every text change judged and passed to
 * markFieldError. Label colours go through setLabelColor. What is created here is parented to the
 * widget passed in, which frees it.
 */
#include "features/billing/presentation/widgets/checkout_look.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/theme/contrast.h"
#include "core/widgets/whole_text_entry.h"
#include "features/billing/presentation/pages/checkout_rules.h"

namespace morvane {

QLabel* checkoutHeading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont bold = AppFonts::scaled(label->font(), 1.15);
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QFrame* checkoutCard(QWidget* parent, const QString& objectName) {
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    // The rule is tied to the object name because QLabel is a QFrame too: a bare QFrame rule would
    // draw a border round each label in the card.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: #FFFFFF; border: 1px solid #E5E7EB; border-radius: 12px; }")
                            .arg(objectName));
    return card;
}

QLabel* checkoutNote(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    setLabelColor(label, AppFixedColors::kSecondaryText);
    return label;
}

void setLabelColor(QLabel* label, QRgb color) {
    QPalette palette = label->palette();
    // Contrast is worked out against kSurface, so a label on another background has no such
    // adjustment.
    palette.setColor(QPalette::WindowText,
                     readableOn(AppFixedColors::color(color), AppFixedColors::color(AppFixedColors::kSurface)));
    label->setPalette(palette);
}

QColor checkoutAccentText() {
    return AppPalette::text().primary;
}

namespace {

// A unit drawn inside the field, which keeps its text clear of it.
class FieldAffixes final : public QObject {
public:
    FieldAffixes(QLineEdit* field, const QString& prefix, const QString& suffix) : QObject(field), m_field(field) {
        if (!prefix.isEmpty()) m_prefix = makeLabel(prefix.trimmed());
        if (!suffix.isEmpty()) m_suffix = makeLabel(suffix.trimmed());
        field->installEventFilter(this);
        place();
    }

protected:
    // Returning false lets the field handle the event as usual; the filter only moves the labels
    // once a new size is known.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) place();
        return false;
    }

private:
    QLabel* makeLabel(const QString& text) {
        auto* label = new QLabel(text, m_field);
        label->setTextFormat(Qt::PlainText);
        // Clicks on the unit fall through to the field, so they still place the cursor.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        setLabelColor(label, AppFixedColors::kSecondaryText);
        label->adjustSize();
        return label;
    }
    // Reserves text margins and centres the labels vertically. For example, a prefix 10 wide and
    // 16 high in a field 36 high gives a left margin of 14 and sits at x 10, y 10; in a field 44
    // high it moves to x 15.
    void place() {
        const int left = m_prefix ? m_prefix->width() + 4 : 0;
        const int right = m_suffix ? m_suffix->width() + 4 : 0;
        m_field->setTextMargins(left, 0, right, 0);
        const int pad = m_field->height() > 40 ? 15 : 10;
        if (m_prefix) m_prefix->move(pad, (m_field->height() - m_prefix->height()) / 2);
        if (m_suffix) m_suffix->move(m_field->width() - pad - m_suffix->width(), (m_field->height() - m_suffix->height()) / 2);
    }

    QLineEdit* m_field;
    QLabel* m_prefix = nullptr;
    QLabel* m_suffix = nullptr;
};

}  // namespace

void addFieldAffixes(QLineEdit* field, const QString& prefix, const QString& suffix) {
    if (prefix.isEmpty() && suffix.isEmpty()) return;
    // The field becomes the parent of this object, so it needs no other owner and goes with the
    // field.
    new FieldAffixes(field, prefix, suffix);
}

void markFieldError(QLineEdit* field, bool error) {
    // Runs on every keystroke, so restyling is kept for a real change. A property never set reads
    // as false, so a first call with no error does nothing.
    if (field->property("error").toBool() == error) return;
    field->setProperty("error", error);
    field->setToolTip(error ? t("Enter a valid number") : QString());
    field->style()->unpolish(field);
    field->style()->polish(field);
}

QLineEdit* moneyField(const QString& objectName, QWidget* parent, const QString& prefix, const QString& suffix,
                      const QString& hint) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    addFieldAffixes(field, prefix, suffix);
    // The cash received starts as the total: a note typed after a click must replace it.
    selectWholeTextOnEntry(field);
    // textChanged also fires when code sets the text, so filled-in amounts are checked like typed
    // ones.
    QObject::connect(field, &QLineEdit::textChanged, field,
                     [field](const QString& text) { markFieldError(field, !isCheckoutMoney(text)); });
    return field;
}

}  // namespace morvane

/*
 * Draws the boxes of a code while one nearly invisible QLineEdit over them takes the typing. Typed
 * and pasted text goes through DigitsOnly, and a change then reaches onTextChanged(), which cuts
 * text that is too long, asks for a repaint and reports a full code. Painting reads the digits
 * back from the field, so the code is kept in one place; m_lastReported only holds back a repeated
 * report.
 */
#include "core/widgets/otp_digit_boxes.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QValidator>

#include <algorithm>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"

namespace morvane {
namespace {

constexpr int kGap = 6;

QString digitsOf(const QString& text) {
    QString digits;
    for (QChar c : text) {
        // Compared with ASCII digits, because QChar::isDigit() also accepts those of other
        // scripts.
        if (c >= u'0' && c <= u'9') digits += c;
    }
    return digits;
}

// What the user types or pastes keeps only its digits, at most six: a pasted "12-34 5678" gives
// "123456" rather than being refused whole.
class DigitsOnly final : public QValidator {
public:
    using QValidator::QValidator;

    // Corrects the input in place and accepts it. The cursor goes after the digits that stood
    // before it: in "12-3" with the cursor at 4, the text becomes "123" and the cursor 3.
    State validate(QString& input, int& position) const override {
        const QString kept = digitsOf(input).left(OtpDigitBoxes::kLength);
        if (kept != input) {
            position = std::min<int>(digitsOf(input.left(position)).size(), kept.size());
            input = kept;
        }
        return Acceptable;
    }
};

}  // namespace

OtpDigitBoxes::OtpDigitBoxes(Setup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)), m_field(new QLineEdit(this)) {
    m_field->setObjectName(QStringLiteral("otp_digits"));
    m_field->setAccessibleName(t(QStringLiteral("Enter OTP")));
    m_field->setValidator(new DigitsOnly(m_field));
    m_field->setInputMethodHints(Qt::ImhDigitsOnly);
    m_field->setContextMenuPolicy(Qt::NoContextMenu);
    m_field->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; color: transparent; "
                       "selection-background-color: transparent; selection-color: transparent; }"));
    // Dims what the field still paints beyond the style sheet's reach. An effect changes painting
    // alone, so the field keeps taking focus and keys.
    auto* faint = new QGraphicsOpacityEffect(m_field);
    faint->setOpacity(0.01);
    m_field->setGraphicsEffect(faint);
    m_field->setEnabled(m_setup.enabled);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this, &OtpDigitBoxes::onTextChanged);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString OtpDigitBoxes::digits() const {
    return digitsOf(m_field->text());
}

int OtpDigitBoxes::activeBox() const {
    if (!m_field->hasFocus()) return -1;
    // Two digits make the third box active; with all six entered the cap keeps the last box active
    // instead of pointing past it.
    return std::min<int>(digits().size(), kLength - 1);
}

void OtpDigitBoxes::setInputEnabled(bool enabled) {
    m_field->setEnabled(enabled);
}

QSize OtpDigitBoxes::sizeHint() const {
    // Six boxes of 48 and five gaps of 6 make 318.
    return {kLength * 48 + (kLength - 1) * kGap, m_setup.boxHeight};
}

void OtpDigitBoxes::onTextChanged() {
    const QString code = digits();
    if (code.size() > kLength) {
        // Text set by the screen passes no validator; this change comes back here.
        m_field->setText(code.left(kLength));
        // setText() has already run this method for the shortened text, so `code` is out of date
        // here.
        return;
    }
    update();
    if (code.size() < kLength) {
        m_lastReported.clear();  // the same code entered again is reported again
        return;
    }
    // Reached when the text changes but its digits don't, as when the screen sets "123 456" over
    // "123456".
    if (code == m_lastReported) return;
    m_lastReported = code;
    if (!m_setup.onCompleted) return;
    // After the boxes have drawn the sixth digit, and only if they are still there.
    QMetaObject::invokeMethod(
        this, [this, code] { m_setup.onCompleted(code); }, Qt::QueuedConnection);
}

bool OtpDigitBoxes::eventFilter(QObject* watched, QEvent* event) {
    // The field has the focus, not this widget, so the active box is redrawn on the field's focus
    // events.
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void OtpDigitBoxes::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Covers the boxes, so a click on one lands in the field.
    m_field->setGeometry(rect());
}

void OtpDigitBoxes::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing the boxes again later leaves the focus where it is.
    if (m_shownOnce) return;
    m_shownOnce = true;
    QMetaObject::invokeMethod(
        this, [this] { m_field->setFocus(); }, Qt::QueuedConnection);
}

void OtpDigitBoxes::paintEvent(QPaintEvent*) {
    using C = AppFixedColors;
    const QString code = digits();
    const int active = activeBox();
    // Divided as a double, so no pixels are lost to rounding: a width of 320 gives 290 / 6, about
    // 48.33 a box.
    const double boxWidth = (width() - (kLength - 1) * kGap) / double(kLength);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont digitFont = font();
    digitFont.setPixelSize(22);
    digitFont.setWeight(QFont::ExtraBold);
    painter.setFont(digitFont);
    for (int i = 0; i < kLength; ++i) {
        const bool filled = i < code.size();
        QColor border;
        double stroke = 1;
        // Tested before `filled`, as the last box is both once the code is complete.
        if (i == active) {
            border = m_setup.activeBorderColor.value_or(AppPalette::primary());
            stroke = 1.8;
        } else if (filled) {
            border = m_setup.borderColor.value_or(AppPalette::primaryBorder());
        } else {
            border = m_setup.borderColor.value_or(C::color(C::kBorder));
        }
        const QRectF box(i * (boxWidth + kGap), 0, boxWidth, height());
        // Half the pen's width, so a 1.8 stroke stays within the box just as a 1 stroke does.
        const double inset = stroke / 2;
        painter.setPen(QPen(border, stroke));
        painter.setBrush(C::color(C::kSurface));
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), 12, 12);
        if (filled) {
            painter.setPen(C::color(C::kText));
            painter.drawText(box, Qt::AlignCenter, code.mid(i, 1));
        }
    }
}

}  // namespace morvane

/*
 * Builds the country button and number field inside one bordered box and keeps the two in step.
 * setCountry picks the rule for edits: a validator that rewrites the text, or a pattern with a
 * length limit. Clicks on the country button and Return in the field go out through the callbacks,
 * which run only if set and while input is enabled. The border follows the field's focus, which an
 * event filter watches.
 */
#include "features/auth/presentation/widgets/wa_number_field.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/widgets/app_icon.h"
#include "features/auth/domain/mobile_entry.h"
#include "features/auth/presentation/widgets/wa_style.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// Room for ten digits and two blanks; a further character is refused by the field.
constexpr int kUngroupedMax = 12;

// Rewrites every edit, a paste included, before the field takes it. The field's own length limit
// would cut a pasted text before its digits are picked out, so grouping relies on this alone.
class GroupedMobileValidator final : public QValidator {
public:
    using QValidator::QValidator;

    // Qt passes both arguments by reference, so the regrouped text and the cursor written here are
    // what the field takes. Returning Acceptable lets Return emit returnPressed for a number of
    // any length, so a check for completeness belongs to whoever handles submit.
    State validate(QString& input, int& pos) const override {
        input = groupedIndianMobile(input);
        pos = static_cast<int>(input.size());
        return Acceptable;
    }
};

}  // namespace

WaNumberField::WaNumberField(Actions actions, QWidget* parent)
    : QWidget(parent),
      m_actions(std::move(actions)),
      m_box(new QFrame(this)),
      m_country(new QPushButton(m_box)),
      m_field(new QLineEdit(m_box)) {
    auto* label = new QLabel(t(QStringLiteral("Mobile number")), this);
    setWaText(label, 600, 14);

    // refreshBorder selects the box by this name, so the two must change together.
    m_box->setObjectName(QStringLiteral("waNumberBox"));
    m_box->setFixedHeight(56);

    m_country->setObjectName(QStringLiteral("waCountry"));
    m_country->setFlat(true);
    m_country->setCursor(Qt::PointingHandCursor);
    m_country->setFont(waSans(700, 16));
    m_country->setIcon(appIcon(AppIconKind::chevronDown, QColor::fromRgba(WaColors::kMuted), 16));
    m_country->setLayoutDirection(Qt::RightToLeft);  // the chevron after the prefix
    m_country->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 8px; }"));

    auto* divider = new QFrame(m_box);
    divider->setFixedSize(1, 28);
    divider->setStyleSheet(QStringLiteral("background: #D1D5DB;"));

    m_field->setObjectName(QStringLiteral("waMobile"));
    m_field->setPlaceholderText(t(QStringLiteral("Enter mobile number")));
    m_field->setAccessibleName(t(QStringLiteral("Mobile number")));
    m_field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_field->setFont(waSans(600, 16));
    m_field->setFrame(false);
    // Lets eventFilter see the field's focus changes without a QLineEdit subclass.
    m_field->installEventFilter(this);

    auto* row = new QHBoxLayout(m_box);
    row->setContentsMargins(4, 0, 12, 0);
    row->addWidget(m_country);
    row->addWidget(divider);
    row->addWidget(m_field, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(label);
    column->addWidget(m_box);

    connect(m_country, &QPushButton::clicked, this, [this] {
        if (m_enabled && m_actions.pickCountry) m_actions.pickCountry();
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (m_enabled && m_actions.submit) m_actions.submit();
    });
    refreshBorder();
}

void WaNumberField::setCountry(const QString& flag, const QString& dialPrefix, bool group) {
    m_country->setText(flag + QLatin1Char(' ') + dialPrefix);
    // The page calls this on every redraw, so an unchanged rule is left alone. The validator check
    // matters on the first call: m_group starts false, and an ungrouped country would otherwise
    // get no validator.
    if (m_group == group && m_field->validator()) return;
    m_group = group;
    if (group) {
        // Lifts the limit of twelve that an ungrouped country may have left behind.
        m_field->setMaxLength(32767);
        // The typed number stays as it is until the next edit, which the grouping then rewrites.
        m_field->setValidator(new GroupedMobileValidator(m_field));
    } else {
        m_field->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), m_field));
        m_field->setMaxLength(kUngroupedMax);
    }
}

void WaNumberField::setInputEnabled(bool enabled) {
    m_enabled = enabled;
    m_field->setEnabled(enabled);
    m_country->setEnabled(enabled);
}

// Only looks at the event and passes it on, so the field still handles its own focus.
bool WaNumberField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        refreshBorder();
    return QWidget::eventFilter(watched, event);
}

void WaNumberField::refreshBorder() {
    const QString border = m_field->hasFocus() ? QStringLiteral("2px solid #6D28D9") : QStringLiteral("1px solid #D1D5DB");
    // The name selector keeps the border off the child widgets, among them the divider, which is a
    // QFrame too.
    m_box->setStyleSheet(QStringLiteral("QFrame#waNumberBox { background: white; border: %1; border-radius: 14px; }")
                             .arg(border));
}

}  // namespace morvane

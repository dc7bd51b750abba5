/*
 * Asks for a number of copies in a bottom sheet and hands it back through one signal. The plus and
 * minus buttons go through step(), which updates the count, its text and the buttons together. The
 * print button and a dismissal both end in finish(), which closes the sheet before it emits.
 */
#include "features/label_print/presentation/widgets/label_print_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fonts.h"
#include "core/widgets/primary_button.h"
#include "features/label_print/presentation/widgets/label_overlay_parts.h"

namespace morvane {

namespace {

QToolButton* stepButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setMinimumSize(44, 44);
    return button;
}

}  // namespace

// A start value out of range is pulled to the nearest end, so 0 opens as 1 and 250 as 99.
LabelPrintSheet::LabelPrintSheet(QWidget* host, int copies)
    : ModalOverlay(host, Placement::bottomSheet), m_copies(std::clamp(copies, 1, 99)) {
    setObjectName(QStringLiteral("label_print_sheet"));
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 28, 24, 20);
    column->setSpacing(10);
    column->addWidget(overlayHeading(t(QStringLiteral("Print")), panel()));
    auto* line = new QLabel(t(QStringLiteral("The printer is given this sticker size, then each copy stops on the next gap.")),
                            panel());
    line->setWordWrap(true);
    column->addWidget(line);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(t(QStringLiteral("Copies")), panel()));
    row->addStretch();
    m_minus = stepButton(QStringLiteral("−"), QStringLiteral("label_print_minus"), panel());
    m_count = new QLabel(panel());
    m_count->setObjectName(QStringLiteral("label_print_copies"));
    m_count->setMinimumWidth(48);
    m_count->setAlignment(Qt::AlignCenter);
    QFont big = AppFonts::scaled(m_count->font(), 1.2);
    big.setBold(true);
    m_count->setFont(big);
    m_plus = stepButton(QStringLiteral("+"), QStringLiteral("label_print_plus"), panel());
    row->addWidget(m_minus);
    row->addWidget(m_count);
    row->addWidget(m_plus);
    column->addLayout(row);
    connect(m_minus, &QToolButton::clicked, this, [this] { step(-1); });
    connect(m_plus, &QToolButton::clicked, this, [this] { step(1); });

    // The handler reads m_copies when it is clicked, so it sends the count as last stepped.
    auto* print = new PrimaryButton(t(QStringLiteral("Print")), [this] { finish(m_copies); }, panel());
    print->setObjectName(QStringLiteral("label_print_go"));
    print->setIcon(AppIconKind::receipt);
    column->addWidget(print);
    // A step of nothing leaves the count alone but writes its text and sets both buttons, so the
    // first view follows the same code as later ones.
    step(0);
    present();
}

// Holds the count to 1..99 and switches off the button that would leave the range: at 99 plus is
// disabled, at 1 minus is. The limits here and in the constructor have to change together.
void LabelPrintSheet::step(int by) {
    m_copies = std::clamp(m_copies + by, 1, 99);
    m_count->setText(QString::number(m_copies));
    m_minus->setEnabled(m_copies > 1);
    m_plus->setEnabled(m_copies < 99);
}

// A real count is at least 1, which leaves 0 free to mean dismissed.
void LabelPrintSheet::finish(int copies) {
    if (closeOverlay()) emit finished(copies);
}

}  // namespace morvane

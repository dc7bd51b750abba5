/*
 * Lays out a barcode input with scan and create buttons and hands what happens in it to the
 * callbacks in Setup. Typed text and a scanned code both end in onChanged, so the owner handles
 * them in one place. The scan runs as a coroutine and can still be waiting when the widget is
 * destroyed. The busy bar and the credit line start hidden and are switched by the setters.
 */
#include "features/product/presentation/widgets/product_barcode_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/help_text.h"
#include "core/widgets/input_label.h"

namespace morvane {

namespace {

QLabel* greyLine(const QString& text, QWidget* parent) {
    QLabel* label = helpText(text, parent);
    label->setFont(AppFonts::scaled(label->font(), 0.9));
    return label;
}

QPushButton* outlined(const QString& label, AppIconKind icon, const char* name, QWidget* parent) {
    auto* button = new QPushButton(appIcon(icon, AppPalette::primaryDark(), 18), label, parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty("buttonStyle", QStringLiteral("outlined"));
    return button;
}

}  // namespace

ProductBarcodeField::ProductBarcodeField(Setup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)), m_input(new QLineEdit(this)), m_busy(new QProgressBar(this)),
      m_credit(greyLine(t(QStringLiteral("Contains data from Open Food Facts, Open Products Facts, Open Beauty "
                                         "Facts, and Open Pet Food Facts")),
                        this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* caption = new InputLabel(t(QStringLiteral("Barcode (optional)")), this);
    caption->setBuddy(m_input);  // names the field for a screen reader
    column->addWidget(caption);
    m_input->setObjectName(QStringLiteral("product_barcode"));
    m_input->setPlaceholderText(t(QStringLiteral("Scan or type the code on the packet")));
    column->addWidget(m_input);

    auto* buttons = new QHBoxLayout;
    QPushButton* scan = outlined(t(QStringLiteral("Scan")), AppIconKind::barcodeScan, "product_barcode_scan", this);
    QPushButton* create =
        outlined(t(QStringLiteral("Create barcode")), AppIconKind::addCircle, "product_barcode_create", this);
    buttons->addWidget(scan, 1);
    buttons->addWidget(create, 1);
    column->addLayout(buttons);
    column->addWidget(
        greyLine(t(QStringLiteral("Use Scan for a packed item. Create barcode for items you pack yourself.")), this));

    m_busy->setObjectName(QStringLiteral("product_barcode_busy"));
    // An equal minimum and maximum of 0 makes QProgressBar show a moving busy bar instead of a
    // percentage.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedHeight(2);
    // A hidden widget takes no room in the layout, so the column grows when the bar is shown.
    m_busy->hide();
    column->addWidget(m_busy);
    m_credit->setObjectName(QStringLiteral("product_barcode_credit"));
    m_credit->hide();
    column->addWidget(m_credit);

    // textEdited fires for the user's typing and not for setText(), so a form that fills the input
    // in code does not trigger onChanged.
    connect(m_input, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_setup.onChanged) m_setup.onChanged(text);
    });
    connect(create, &QPushButton::clicked, this, [this] {
        if (m_setup.onCreateBarcode) m_setup.onCreateBarcode();
    });
    // The returned task is dropped here; the coroutine starts at once and carries on after the
    // click handler returns.
    connect(scan, &QPushButton::clicked, this, [this] { this->scan(); });
}

void ProductBarcodeField::setLookupBusy(bool busy) {
    m_busy->setVisible(busy);
}

// The switch is asked anew on a call with true, and the line stays hidden if no lookupSwitchedOn
// was given.
void ProductBarcodeField::setFromCatalog(bool fromCatalog) {
    m_credit->setVisible(fromCatalog && m_setup.lookupSwitchedOn && m_setup.lookupSwitchedOn());
}

// isHidden() reflects the widget's own hide or show, so the answer is right even before the window
// itself is on screen.
bool ProductBarcodeField::showsCredit() const {
    return !m_credit->isHidden();
}

QCoro::Task<> ProductBarcodeField::scan() {
    if (!m_setup.scan) co_return;
    // The field may be deleted while the scanner is open. The guard must be taken before co_await,
    // because members cannot be touched afterwards until it is checked.
    const QPointer<ProductBarcodeField> self(this);
    const std::optional<QString> code = co_await m_setup.scan(this);
    if (!self || !code || code->isEmpty()) co_return;
    m_input->setText(*code);
    // setText() does not emit textEdited, so the handler is called by hand.
    if (m_setup.onChanged) m_setup.onChanged(*code);
}

}  // namespace morvane

/*
 * Asks for the weight of a loose item in a modal dialog and hands it to an awaiting coroutine.
 * Enter and the Add button read the field through weightOf, while Cancel and dismissal report 0.
 * These routes all end in finish, which closes the overlay and emits finished. promptCatchWeight
 * creates the dialog, waits for that signal and turns 0 or a missing answer into none.
 */
#include "features/billing/presentation/add_flow/catch_weight_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/billing/qty.h"
#include "core/billing/qty_tolerance.h"
#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fonts.h"
#include "core/widgets/input_label.h"
#include "core/widgets/layer_answer.h"

namespace morvane {

CatchWeightDialog::CatchWeightDialog(QWidget* host, const Product& product)
    : ModalOverlay(host, Placement::centredDialog), m_unit(product.unit), m_field(new QLineEdit(panel())) {
    setObjectName(QStringLiteral("catchWeightDialog"));
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(8);

    auto* title = new QLabel(product.name, panel());
    title->setObjectName(QStringLiteral("catchWeightTitle"));
    // Plain text keeps markup characters in a product name from being rendered as rich text.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    QFont bold = AppFonts::scaled(title->font(), 1.15);
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    column->addSpacing(6);

    column->addWidget(new InputLabel(t(QStringLiteral("Weight ({unit})"), {{QStringLiteral("unit"), product.unit}}), panel()));
    m_field->setObjectName(QStringLiteral("catchWeightField"));
    m_field->setPlaceholderText(t(QStringLiteral("e.g. 0.250")));
    // The hint only steers on-screen keyboards and rejects nothing, so weightOf still has to cope
    // with free text.
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_field->setMinimumHeight(44);
    connect(m_field, &QLineEdit::returnPressed, this, &CatchWeightDialog::add);
    column->addWidget(m_field);
    column->addSpacing(10);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(t(QStringLiteral("Cancel")), panel());
    cancel->setObjectName(QStringLiteral("catchWeightCancel"));
    cancel->setProperty("buttonStyle", QStringLiteral("outlined"));
    cancel->setMinimumSize(104, 42);
    connect(cancel, &QPushButton::clicked, this, [this] { finish(0); });
    auto* add = new QPushButton(t(QStringLiteral("Add")), panel());
    add->setObjectName(QStringLiteral("catchWeightAdd"));
    add->setMinimumSize(104, 42);
    connect(add, &QPushButton::clicked, this, &CatchWeightDialog::add);
    buttons->addWidget(cancel);
    buttons->addWidget(add);
    column->addLayout(buttons);
    present();
    m_field->setFocus();
}

std::optional<double> CatchWeightDialog::weightOf(const QString& typed, const QString& unit) {
    const double weight = Qty::parse(typed, unit);
    // Written as a negated comparison so that a NaN would be refused too.
    if (!(weight > kQtyTolerance)) return std::nullopt;
    return weight;
}

void CatchWeightDialog::add() {
    // Text that gives no weight closes the dialog with 0, the same answer as Cancel.
    finish(weightOf(m_field->text(), m_unit).value_or(0));
}

void CatchWeightDialog::dismissed() {
    finish(0);
}

void CatchWeightDialog::finish(double weight) {
    // The signal depends on closeOverlay returning true, which keeps it to one emission although
    // several routes end here.
    if (closeOverlay()) emit finished(weight);
}

QCoro::Task<std::optional<double>> promptCatchWeight(QWidget* context, Product product) {
    if (!context) co_return std::nullopt;
    auto* dialog = new CatchWeightDialog(context->window(), product);
    // `context` is not touched after this wait, since its window may be gone by then; in that case
    // there is no answer.
    const std::optional<double> weight = co_await answerOf(dialog, &CatchWeightDialog::finished);
    if (!weight || !(*weight > 0)) co_return std::nullopt;
    co_return weight;
}

}  // namespace morvane

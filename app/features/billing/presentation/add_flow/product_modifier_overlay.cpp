/*
 * Runs the bottom sheet that builds one modified line of a product. Chips and count rows are drawn
 * from the ModifierSheetState held by value; a click writes to that state and then draws the
 * groups again, which ends in refreshing the totals. Typing a note takes a shorter path, straight
 * to the totals. Every way of leaving meets in finish, with a priced quote after submit or with
 * none otherwise, and showProductModifierSheet turns the resulting signal into an awaited answer.
 */
#include "features/billing/presentation/add_flow/product_modifier_overlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/utils/money_text.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layer_answer.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/sheet_text.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {
namespace {

QPushButton* stepButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setProperty("buttonStyle", QStringLiteral("outlined"));
    button->setFixedSize(40, 36);
    return button;
}

}  // namespace

// The order matters at the end: rebuildGroups needs m_groupsHolder, and the refresh it ends in
// writes to m_summary and m_add, so all three must exist before it runs. The sheet is presented
// last, when it is already filled.
ProductModifierOverlay::ProductModifierOverlay(QWidget* host, const Product& product, int quantity)
    : ModalOverlay(host, Placement::bottomSheet), m_state(product, quantity) {
    setObjectName(QStringLiteral("productModifierSheet"));
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(20, 30, 20, 20);
    column->setSpacing(6);

    auto* title = sheetText(product.name, 1.3, true, panel());
    title->setObjectName(QStringLiteral("modifierSheetTitle"));
    title->setWordWrap(true);
    column->addWidget(title);
    m_summary = new QLabel(panel());
    m_summary->setObjectName(QStringLiteral("modifierSheetSummary"));
    makeSecondary(m_summary);
    column->addWidget(m_summary);

    auto* scroll = new QScrollArea(panel());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 8, 0, 8);
    bodyColumn->setSpacing(10);
    // The groups have a layout of their own above the note, so a redraw replaces them in place
    // while the note editor keeps its text, cursor and focus.
    m_groupsHolder = new QVBoxLayout;
    m_groupsHolder->setSpacing(0);
    bodyColumn->addLayout(m_groupsHolder);
    bodyColumn->addWidget(sheetText(t(QStringLiteral("Kitchen note")), 1.0, true, body));
    m_note = new QPlainTextEdit(body);
    m_note->setObjectName(QStringLiteral("modifierSheetNote"));
    m_note->setPlaceholderText(t(QStringLiteral("e.g. Less spicy, no onion\u2026")));
    m_note->setTabChangesFocus(true);
    // Room for two lines of text plus 18 pixels; with a line spacing of 16 that makes 50.
    m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * 2 + 18);
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        m_state.setNote(m_note->toPlainText());
        refreshTotals();
    });
    bodyColumn->addWidget(m_note);
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* cancel = new QPushButton(t(QStringLiteral("Cancel")), panel());
    cancel->setObjectName(QStringLiteral("modifierSheetCancel"));
    cancel->setProperty("buttonStyle", QStringLiteral("outlined"));
    cancel->setMinimumHeight(44);
    connect(cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
    // The label starts empty because refreshTotals writes it, quantity and amount included, before
    // the sheet is presented.
    m_add = new PrimaryButton(QString(), [this] { submit(); }, panel());
    m_add->setObjectName(QStringLiteral("modifierSheetAdd"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(m_add, 2);
    column->addLayout(buttons);

    rebuildGroups();
    present();
}

// The groups are drawn again after every pick: a sheet holds a handful of chips, and a count row
// comes and goes with its pick.
void ProductModifierOverlay::rebuildGroups() {
    // A redraw is usually started by a click on a chip or step button inside the old widget.
    // Deleting that widget at once would destroy the sender while its signal is still running, so
    // it is hidden now and deleted when control is back in the event loop.
    if (m_groups) {
        m_groups->hide();
        m_groups->deleteLater();
    }
    m_groups = new QWidget(panel());
    auto* column = new QVBoxLayout(m_groups);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    int index = 0;
    for (const ProductModifierGroup& group : m_state.groups()) {
        // The key is the position of the group, so equal choice names in two groups still get
        // distinct object names: "Large" in the second group becomes "modifierChip_1_Large".
        const QString key = QString::number(index++);
        auto* title = sheetText(ModifierSheetState::groupTitle(group), 1.0, true, m_groups);
        title->setObjectName(QStringLiteral("modifierGroupTitle_") + key);
        column->addWidget(title);
        auto* chips = new QWidget(m_groups);
        auto* flow = new FlowLayout(chips, 8);
        const QStringList picked = m_state.picksOf(group);
        for (const ProductModifierChoice& choice : group.sellable()) {
            // The handler copies the group and the name, since it runs long after the loop
            // variables are gone.
            auto* chip = new AppSelectChip(
                ModifierSheetState::choiceLabel(group, choice), picked.contains(choice.name),
                [this, group, name = choice.name] {
                    m_state.toggle(group, name);
                    rebuildGroups();
                },
                std::nullopt, chips);
            chip->setObjectName(QStringLiteral("modifierChip_%1_%2").arg(key, choice.name));
            flow->addWidget(chip);
        }
        column->addWidget(chips);
        if (!group.allowQty) continue;
        for (const QString& name : picked) {
            auto* row = new QHBoxLayout;
            auto* label = new QLabel(name, m_groups);
            // Without this, QLabel would guess the format and could render a name containing tags
            // as rich text.
            label->setTextFormat(Qt::PlainText);
            row->addWidget(label, 1);
            const int count = m_state.countOf(group, name);
            auto* minus = stepButton(QStringLiteral("\u2212"), QStringLiteral("modifierLess_%1_%2").arg(key, name), m_groups);
            auto* shown = new QLabel(QString::number(count), m_groups);
            shown->setObjectName(QStringLiteral("modifierCount_%1_%2").arg(key, name));
            shown->setMinimumWidth(28);
            shown->setAlignment(Qt::AlignCenter);
            auto* plus = stepButton(QStringLiteral("+"), QStringLiteral("modifierMore_%1_%2").arg(key, name), m_groups);
            // The count is read from the state at the click, not taken from the number drawn. At a
            // count of 1 this passes 0 to setCount, and the redraw shows what the state made of
            // it.
            connect(minus, &QPushButton::clicked, this, [this, group, name] {
                m_state.setCount(group, name, m_state.countOf(group, name) - 1);
                rebuildGroups();
            });
            connect(plus, &QPushButton::clicked, this, [this, group, name] {
                m_state.setCount(group, name, m_state.countOf(group, name) + 1);
                rebuildGroups();
            });
            row->addWidget(minus);
            row->addWidget(shown);
            row->addWidget(plus);
            column->addLayout(row);
        }
    }
    // Adding the widget to this layout also moves it from the panel into the scrolled body.
    m_groupsHolder->addWidget(m_groups);
    refreshTotals();
}

// Both texts come from one lineTotal, with two decimals in the summary and none on the button, so
// a fraction of a rupee shows only in the summary.
void ProductModifierOverlay::refreshTotals() {
    const double total = m_state.lineTotal();
    const QString count = QString::number(m_state.quantity());
    m_summary->setText(t(QStringLiteral("Qty ")) + count + QStringLiteral(" \u00b7 \u20b9") +
                       groupedAmountText(total, 2));
    m_add->setLabel(t(QStringLiteral("Add \u00d7")) + count + QStringLiteral(" \u00b7 \u20b9") +
                    groupedAmountText(total, 0));
}

// An empty name means no group is still waiting for a pick. Otherwise the sheet stays open with
// its picks, and the toast names the first group to complete.
void ProductModifierOverlay::submit() {
    const QString missing = m_state.firstMissingGroup();
    if (!missing.isEmpty()) {
        AppToast::warning(this, t(QStringLiteral("Please choose ")) + missing);
        return;
    }
    finish(m_state.quote());
}

// The signal depends on closeOverlay returning true; a call for which it returns false emits
// nothing.
void ProductModifierOverlay::finish(std::optional<ModifierQuote> quote) {
    if (closeOverlay()) emit finished(std::move(quote));
}

QCoro::Task<std::optional<ModifierQuote>> showProductModifierSheet(QWidget* context, Product product, int quantity) {
    if (!context) co_return std::nullopt;
    auto* sheet = new ProductModifierOverlay(context->window(), product, quantity);
    // The outer optional is empty when no answer came, the inner one when the sheet was closed
    // without a quote. The caller gets none in both cases.
    const std::optional<std::optional<ModifierQuote>> answer = co_await answerOf(sheet, &ProductModifierOverlay::finished);
    co_return answer ? *answer : std::nullopt;
}

}  // namespace morvane

/*
 * Builds the kitchen-note sheet and hands its answer back to a coroutine. The note field and m_qty
 * hold the state; chip taps, typing and the step buttons change them, and refresh() then sets the
 * count, chips and submit label to match. Submit, Return, remove, cancel and dismissal all go
 * through finish(), which closes the overlay and emits finished, the signal that
 * showKitchenNoteSheet() awaits.
 */
#include "features/restaurant/presentation/order/kitchen_note_sheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "core/widgets/app_select_chip.h"
#include "core/widgets/layer_answer.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/sheet_text.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {
namespace {

constexpr int kChipsPerRow = 4;

// The parent passed in owns the button, so callers can keep a plain pointer.
QPushButton* outlined(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setProperty("buttonStyle", QStringLiteral("outlined"));
    return button;
}

}  // namespace

// Raises a starting quantity below 1 to 1 but sets no upper limit: 0 opens at 1, while 150 stays
// 150 until a step brings it to 99.
KitchenNoteSheet::KitchenNoteSheet(QWidget* host, Input input)
    : ModalOverlay(host, Placement::bottomSheet), m_mode(input.mode), m_qty(std::max(1, input.qty)) {
    setObjectName(QStringLiteral("kitchenNoteSheet"));
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(20, 30, 20, 20);
    column->setSpacing(8);

    auto* heading = sheetText(m_mode == KitchenNoteMode::edit ? t(QStringLiteral("Kitchen note")) : t(QStringLiteral("Add with note")),
                              0.9, true, panel());
    heading->setObjectName(QStringLiteral("kitchenNoteHeading"));
    makeSecondary(heading);
    column->addWidget(heading);
    auto* name = sheetText(input.productName, 1.3, true, panel());
    name->setObjectName(QStringLiteral("kitchenNoteProduct"));
    name->setWordWrap(true);
    column->addWidget(name);
    auto* hint = sheetText(t(QStringLiteral("Customer request \u2014 prints on KOT (no product setup needed)")), 0.85, false, panel());
    makeSecondary(hint);
    hint->setWordWrap(true);
    column->addWidget(hint);

    auto* qtyRow = new QHBoxLayout;
    qtyRow->addWidget(sheetText(t(QStringLiteral("Qty")), 1.0, true, panel()));
    qtyRow->addStretch(1);
    m_less = outlined(QStringLiteral("\u2212"), QStringLiteral("kitchenNoteLess"), panel());
    m_less->setFixedSize(44, 40);
    m_qtyLabel = sheetText(QString(), 1.2, true, panel());
    m_qtyLabel->setObjectName(QStringLiteral("kitchenNoteQty"));
    m_qtyLabel->setMinimumWidth(44);
    m_qtyLabel->setAlignment(Qt::AlignCenter);
    auto* more = outlined(QStringLiteral("+"), QStringLiteral("kitchenNoteMore"), panel());
    more->setFixedSize(44, 40);
    connect(m_less, &QPushButton::clicked, this, [this] { stepQty(-1); });
    connect(more, &QPushButton::clicked, this, [this] { stepQty(1); });
    qtyRow->addWidget(m_less);
    qtyRow->addWidget(m_qtyLabel);
    qtyRow->addWidget(more);
    column->addLayout(qtyRow);

    column->addWidget(sheetText(t(QStringLiteral("Note for kitchen")), 0.9, true, panel()));
    // The starting text goes in before textChanged is connected, so refresh() can't run while the
    // submit button it needs is still unbuilt.
    m_note = new QLineEdit(input.initialNote, panel());
    m_note->setObjectName(QStringLiteral("kitchenNoteField"));
    m_note->setPlaceholderText(t(QStringLiteral("e.g. Less spicy, no cream\u2026")));
    m_note->setMinimumHeight(44);
    connect(m_note, &QLineEdit::textChanged, this, [this] { refresh(); });
    // Return gives the same answer as the submit button, in either mode.
    connect(m_note, &QLineEdit::returnPressed, this, [this] { finish(KitchenNoteResult{m_note->text().trimmed(), m_qty}); });
    column->addWidget(m_note);

    // Two even rows of four: the presets are fixed, and a sheet is never narrower than four chips.
    auto* chips = new QGridLayout;
    chips->setSpacing(8);
    for (const QString& preset : KitchenNoteRules::presets()) {
        auto* chip = new AppSelectChip(
            preset, false,
            [this, preset] {
                // The new text emits textChanged, and refresh() then updates the chips from it, so
                // the chip's selection is not set here.
                m_note->setText(KitchenNoteRules::togglePreset(m_note->text(), preset));
                // Leaves the cursor after the last character with nothing selected, so typing
                // carries on behind the preset.
                m_note->end(false);
            },
            std::nullopt, panel());
        chip->setObjectName(QStringLiteral("kitchenNoteChip_") + preset);
        chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        chip->setMinimumHeight(chip->sizeHint().height() + 8);
        // The list size before appending is this chip's index: the sixth chip has index 5 and
        // lands in row 1, column 1, counted from 0.
        const int index = static_cast<int>(m_chips.size());
        chips->addWidget(chip, index / kChipsPerRow, index % kChipsPerRow);
        m_chips.append(chip);
    }
    column->addLayout(chips);

    if (m_mode == KitchenNoteMode::edit) {
        auto* remove = new QPushButton(t(QStringLiteral("Remove from table")), panel());
        remove->setObjectName(QStringLiteral("kitchenNoteRemove"));
        remove->setFlat(true);
        remove->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
        // The step buttons stop at 1, so a quantity of 0 can stand for removal alone; whatever is
        // in the note field is dropped.
        connect(remove, &QPushButton::clicked, this, [this] { finish(KitchenNoteResult{QString(), 0}); });
        column->addWidget(remove, 0, Qt::AlignLeft);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* cancel = outlined(t(QStringLiteral("Cancel")), QStringLiteral("kitchenNoteCancel"), panel());
    cancel->setMinimumHeight(44);
    connect(cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
    m_submit = new PrimaryButton(QString(), [this] { finish(KitchenNoteResult{m_note->text().trimmed(), m_qty}); }, panel());
    m_submit->setObjectName(QStringLiteral("kitchenNoteSubmit"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(m_submit, 2);
    column->addLayout(buttons);

    // Needs all the widgets above in place, and fills the count and submit label, which were
    // created with empty text.
    refresh();
    present();
    m_note->setFocus();
}

void KitchenNoteSheet::stepQty(int by) {
    m_qty = KitchenNoteRules::steppedQty(m_qty, by);
    refresh();
}

void KitchenNoteSheet::refresh() {
    const QString note = m_note->text();
    m_qtyLabel->setText(QString::number(m_qty));
    // At 1 a further step down would change nothing, so the button is disabled there.
    m_less->setEnabled(m_qty > 1);
    // Selection follows the text, so typing "no onion" selects its chip just as a tap would.
    for (AppSelectChip* chip : m_chips) chip->setSelected(KitchenNoteRules::presetShown(note, chip->text()));
    m_submit->setLabel(KitchenNoteRules::submitLabel(m_mode, m_qty, note));
}

void KitchenNoteSheet::finish(std::optional<KitchenNoteResult> result) {
    // The answer goes out only if closeOverlay() returns true; a call that gets false emits
    // nothing.
    if (closeOverlay()) emit finished(std::move(result));
}

QCoro::Task<std::optional<KitchenNoteResult>> showKitchenNoteSheet(QWidget* context, KitchenNoteSheet::Input input) {
    // Without a context there is no window to show over, so the caller gets the same empty answer
    // as on cancel.
    if (!context) co_return std::nullopt;
    auto* sheet = new KitchenNoteSheet(context->window(), std::move(input));
    const std::optional<std::optional<KitchenNoteResult>> answer = co_await answerOf(sheet, &KitchenNoteSheet::finished);
    // The outer optional tells whether an answer came, the inner one is the answer itself. Both
    // kinds of empty become one nullopt, so a caller can't tell a cancelled sheet from one that
    // went away.
    co_return answer ? *answer : std::nullopt;
}

}  // namespace morvane

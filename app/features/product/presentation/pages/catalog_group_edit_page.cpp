/*
 * Shows the form for one group and keeps what the user enters in a draft, so the choice cards can
 * be thrown away and rebuilt at will. Field signals write straight into `m_draft`; adding or
 * removing a choice changes the draft first and then redraws the cards from it. Saving turns the
 * draft into a group for the store, while a confirmed delete removes the stored one. Both set
 * `m_saving`, which blocks a second save or delete, and then ask the navigation to pop.
 */
#include "features/product/presentation/pages/catalog_group_edit_page.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/catalog/catalog_groups_store.h"
#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/form_field.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "features/billing/presentation/widgets/clear_layout_later.h"
#include "features/product/presentation/widgets/switch_row.h"

namespace morvane {

namespace {

// Shared by the form column and the Save button's maximum width.
constexpr int kPageWidth = 720;

QString titleOf(ModifierKind kind, bool existing) {
    const bool variation = kind == ModifierKind::variation;
    if (existing) return variation ? QStringLiteral("Edit variant group") : QStringLiteral("Edit add-on group");
    return variation ? QStringLiteral("New variant group") : QStringLiteral("New add-on group");
}

// The pattern also accepts empty text, which `toGroup` reads as 0. A sign or a decimal point
// cannot be typed. The validator belongs to `parent` and goes with it.
QValidator* digitsOnly(QObject* parent) {
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), parent);
}

}  // namespace

// `m_draft` is built from `m_setup`, not from the moved-from parameter, so `m_setup` must stay
// declared before `m_draft` in the class.
CatalogGroupEditPage::CatalogGroupEditPage(Setup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)),
      m_draft(CatalogGroupDraft::of(m_setup.kind, m_setup.group, m_setup.clock)) {
    setObjectName(QStringLiteral("catalog_group_edit"));
    const bool variation = m_setup.kind == ModifierKind::variation;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new ChoicePageBar(titleOf(m_setup.kind, m_setup.group.has_value()),
                                  [this] { m_setup.navigation.popIfPossible(); }, this);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    // Only a group that came with the setup has an id to remove from the store, so a new one gets
    // no delete button.
    if (m_setup.group) {
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("group_delete"));
        remove->setToolTip(t(QStringLiteral("Delete")));
        remove->setAutoRaise(true);
        remove->setIconSize(QSize(24, 24));
        remove->setIcon(appIcon(AppIconKind::deleteBin, AppFixedColors::color(AppFixedColors::kError), 24));
        connect(remove, &QToolButton::clicked, this, &CatalogGroupEditPage::askToDelete);
        bar->addTrailing(remove);
    }
    outer->addWidget(bar);

    const ScrollingColumn body = scrollingColumn(this, kPageWidth, 12);
    // The fields take the widget that carries the column as their parent, so they belong to the
    // form body and not to the page itself.
    QWidget* form = body.column->parentWidget();
    auto* name = new FormField(t(QStringLiteral("Group name")), {}, "group_name", {}, form);
    name->setText(m_draft.name);
    body.column->addWidget(name);
    // Connected after `setText`, so filling in the starting value does not run the handler.
    connect(name, &FormField::changed, this, [this, name] { m_draft.name = name->text(); });

    auto* numbers = new QHBoxLayout;
    // Each entry names a draft member by pointer, so one loop body can fill and write back three
    // different strings.
    for (const auto& [caption, objectName, value] :
         {std::tuple{"Sort order", "group_sort", &CatalogGroupDraft::sort},
          std::tuple{"Minimum", "group_min", &CatalogGroupDraft::min},
          std::tuple{"Maximum", "group_max", &CatalogGroupDraft::max}}) {
        auto* number = new FormField(t(QString::fromLatin1(caption)), {}, objectName, {}, form);
        number->setText(m_draft.*value);
        number->input()->setValidator(digitsOnly(number));
        number->input()->setInputMethodHints(Qt::ImhDigitsOnly);
        numbers->addWidget(number, 1);
        // `value` is captured by copy because the list of tuples is gone once the loop ends, while
        // the handler lives as long as the field.
        connect(number, &FormField::changed, this, [this, number, value] { m_draft.*value = number->text(); });
    }
    body.column->addLayout(numbers);

    auto* required = new SwitchRow(t(QStringLiteral("Required")), {}, m_draft.required, "group_required", form);
    connect(required, &SwitchRow::toggled, this, [this](bool on) { m_draft.required = on; });
    body.column->addWidget(required);
    m_multi = new SwitchRow(t(QStringLiteral("Allow more than one")), t(QStringLiteral("Off means a single choice")),
                            m_draft.multi, "group_multi", form);
    connect(m_multi, &SwitchRow::toggled, this, [this](bool on) { m_draft.multi = on; });
    body.column->addWidget(m_multi);
    // A variant group shows no quantity switch, so its `allowQty` passes through the draft
    // unchanged: false for a new group, the stored value otherwise.
    if (!variation) {
        auto* quantity = new SwitchRow(t(QStringLiteral("Allow quantity")), t(QStringLiteral("Cashier can add more than one of each")),
                                       m_draft.allowQty, "group_allow_qty", form);
        connect(quantity, &SwitchRow::toggled, this, [this](bool on) { m_draft.allowQty = on; });
        body.column->addWidget(quantity);
    }

    auto* heading = new QLabel(variation ? t(QStringLiteral("Variants")) : t(QStringLiteral("Add-ons")), form);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    body.column->addWidget(heading);
    // The cards get a layout of their own so that `rebuildChoices` can empty it without touching
    // the heading above or the add button below.
    m_choices = new QVBoxLayout;
    m_choices->setSpacing(10);
    body.column->addLayout(m_choices);
    auto* addChoice = new QPushButton(variation ? t(QStringLiteral("Add variant")) : t(QStringLiteral("Add add-on")), form);
    addChoice->setObjectName(QStringLiteral("group_add_choice"));
    addChoice->setFlat(true);
    // Text already typed in other rows survives the redraw because each field has written it to
    // the draft on change.
    connect(addChoice, &QPushButton::clicked, this, [this] {
        m_draft.addChoice(m_setup.clock);
        rebuildChoices();
    });
    body.column->addWidget(addChoice, 0, Qt::AlignLeft);
    body.column->addStretch();
    outer->addWidget(body.scroll, 1);

    m_save = new PrimaryButton(t(QStringLiteral("Save")), [this] { save(); }, this);
    m_save->setObjectName(QStringLiteral("group_save"));
    m_save->setMaximumWidth(kPageWidth);
    auto* saveRow = new QHBoxLayout;
    saveRow->setContentsMargins(16, 8, 16, 16);
    saveRow->addWidget(m_save);
    outer->addLayout(saveRow);
    // Must come after `m_choices` has joined the form, since `choiceCard` takes the parent of its
    // card from that layout.
    rebuildChoices();
}

// Redraws all the cards, because their handlers and object names carry the row number: once row 0
// is removed, the former row 1 has to answer as row 0. The remove button that leads here sits
// inside one of the cards, so the old cards must outlive the click being handled.
void CatalogGroupEditPage::rebuildChoices() {
    clearLayoutLater(m_choices);
    for (int row = 0; row < static_cast<int>(m_draft.choices.size()); ++row) m_choices->addWidget(choiceCard(row));
}

QWidget* CatalogGroupEditPage::choiceCard(int row) {
    // This reference is good only while the card is being built; a later add or remove can move
    // the rows in memory. The handlers below therefore capture the row number or a copy of the id.
    const CatalogChoiceDraft& choice = m_draft.choices[static_cast<std::size_t>(row)];
    const bool variation = m_setup.kind == ModifierKind::variation;
    auto* card = new QFrame(m_choices->parentWidget());
    card->setObjectName(QStringLiteral("group_choice_%1").arg(row));
    // The selector names this one frame because a plain QFrame rule would also put a border on the
    // labels inside it, QLabel being a QFrame.
    card->setStyleSheet(QStringLiteral("QFrame#group_choice_%1 { border: 1px solid %2; border-radius: 12px; }")
                            .arg(row)
                            .arg(AppFixedColors::color(AppFixedColors::kBorder).name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    // Makes a field tied to one text member of this row. The helper itself may capture by
    // reference, as it runs only inside this function; the change handler outlives it and captures
    // by value.
    const auto text = [&](const QString& caption, const QString& value, const QString& name, QString CatalogChoiceDraft::*field) {
        auto* made = new FormField(caption, {}, name.toLatin1().constData(), {}, card);
        made->setText(value);
        connect(made, &FormField::changed, this, [this, made, row, field] {
            m_draft.choices[static_cast<std::size_t>(row)].*field = made->text();
        });
        return made;
    };
    column->addWidget(text(variation ? t(QStringLiteral("Variant name")) : t(QStringLiteral("Add-on name")), choice.name,
                           QStringLiteral("choice_name_%1").arg(row), &CatalogChoiceDraft::name));
    auto* numbers = new QHBoxLayout;
    FormField* price = text(t(QStringLiteral("Price")), choice.price, QStringLiteral("choice_price_%1").arg(row),
                            &CatalogChoiceDraft::price);
    // Limits the characters but not their order, so 1.2.3 can be typed. The text stays as it is in
    // the draft and becomes a number in `toGroup`.
    price->input()->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), price));
    price->input()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    numbers->addWidget(price, 1);
    numbers->addWidget(text(t(QStringLiteral("Comment")), choice.comment, QStringLiteral("choice_comment_%1").arg(row),
                            &CatalogChoiceDraft::comment),
                       2);
    column->addLayout(numbers);

    auto* flags = new QHBoxLayout;
    auto* active = new QCheckBox(t(QStringLiteral("Active")), card);
    active->setObjectName(QStringLiteral("choice_active_%1").arg(row));
    active->setChecked(choice.active);
    // `clicked` reports only the user's own clicks, so setting the starting state never writes to
    // the draft.
    connect(active, &QCheckBox::clicked, this,
            [this, row](bool on) { m_draft.choices[static_cast<std::size_t>(row)].active = on; });
    flags->addWidget(active);
    flags->addSpacing(24);
    auto* byDefault = new QCheckBox(t(QStringLiteral("Default")), card);
    byDefault->setObjectName(QStringLiteral("choice_default_%1").arg(row));
    byDefault->setChecked(m_draft.defaults.contains(choice.id));
    // Works by id, as the defaults do. `clicked` matters here: the `setChecked` calls below do not
    // emit it, whereas `toggled` would call this handler again for each box that changes.
    connect(byDefault, &QCheckBox::clicked, this, [this, id = choice.id](bool ticked) {
        m_draft.setDefault(id, ticked);
        // Ticking one may have cleared the others.
        for (int other = 0; other < static_cast<int>(m_draft.choices.size()); ++other)
            if (auto* box = findChild<QCheckBox*>(QStringLiteral("choice_default_%1").arg(other)))
                box->setChecked(m_draft.defaults.contains(m_draft.choices[static_cast<std::size_t>(other)].id));
    });
    flags->addWidget(byDefault);
    flags->addStretch();
    auto* remove = new QToolButton(card);
    remove->setObjectName(QStringLiteral("choice_remove_%1").arg(row));
    remove->setToolTip(t(QStringLiteral("Remove")));
    remove->setIcon(appIcon(AppIconKind::deleteBin, AppFixedColors::color(AppFixedColors::kSecondaryText), 18));
    // The captured row stays right because each add or remove is followed by a redraw. Removing
    // the only row leaves a new empty card.
    connect(remove, &QToolButton::clicked, this, [this, row] {
        m_draft.removeChoice(row, m_setup.clock);
        rebuildChoices();
    });
    flags->addWidget(remove);
    column->addLayout(flags);
    return card;
}

// Can be called directly as well as by the button, so the guard against a second save is here and
// not only in the button's busy state.
void CatalogGroupEditPage::save() {
    if (m_saving) return;
    const std::variant<QString, CatalogGroup> group = m_draft.toGroup(m_setup.clock);
    // The variant holds either the warning or the group. A warning returns before `m_saving` is
    // set, so the user can correct the form and try again.
    if (const QString* warning = std::get_if<QString>(&group)) {
        AppToast::warning(this, *warning);
        return;
    }
    // Not reset afterwards, as the page is about to be popped.
    m_saving = true;
    m_save->setLabel(t(QStringLiteral("Saving…")));
    m_save->setBusy(true);
    m_setup.store.save(std::get<CatalogGroup>(group));
    m_setup.navigation.popIfPossible();
}

void CatalogGroupEditPage::askToDelete() {
    // At most one question is open at a time, and none once a save or delete has started.
    if (m_saving || !m_setup.group || m_question) return;
    m_question = new QDialog(this);
    m_question->setObjectName(QStringLiteral("group_delete_question"));
    m_question->setWindowTitle(t(QStringLiteral("Delete this group?")));
    auto* column = new QVBoxLayout(m_question);
    auto* title = new QLabel(t(QStringLiteral("Delete this group?")), m_question);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    column->addWidget(new QLabel(t(QStringLiteral("Items that use it will no longer offer these choices.")), m_question));
    auto* buttons = new QDialogButtonBox(m_question);
    // The roles decide the outcome: the reject role makes the box emit `rejected` and the accept
    // role `accepted`, which are passed on to the dialog below.
    QPushButton* keep = buttons->addButton(QStringLiteral("Keep"), QDialogButtonBox::RejectRole);
    keep->setObjectName(QStringLiteral("group_delete_keep"));
    keep->setFlat(true);
    QPushButton* confirm = buttons->addButton(QStringLiteral("Delete"), QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("group_delete_confirm"));
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, m_question, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, m_question, &QDialog::reject);
    // `finished` comes for either answer and also when the dialog is dismissed, so the clean-up
    // runs in each case. Clearing the pointer lets the question be asked again after Keep.
    connect(m_question, &QDialog::finished, this, [this](int result) {
        // The dialog is still emitting this signal, so it must not be destroyed until control is
        // back in the event loop.
        m_question->deleteLater();
        m_question = nullptr;
        if (result != QDialog::Accepted) return;
        // Set before the removal so that a later `save` cannot put the deleted group back.
        m_saving = true;
        m_setup.store.remove(m_setup.group->id);
        m_setup.navigation.popIfPossible();
    });
    // `open` returns at once, so the answer arrives only through `finished`.
    m_question->open();
}

}  // namespace morvane

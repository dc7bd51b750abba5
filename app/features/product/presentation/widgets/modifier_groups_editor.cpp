/*
 * Edits a product's modifier groups as a column of cards drawn from one vector, m_groups, which
 * holds the text as typed, blanks included. Handlers in the cards refer to groups and choices by
 * position and change the vector through change(). Typing leaves the widgets alone, while adding,
 * removing or switching kind redraws all cards so that the positions match again. After each edit
 * publish() sends the form a cleaned copy as JSON, and the vector keeps its blanks.
 */
#include "features/product/presentation/widgets/modifier_groups_editor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"
#include "core/widgets/app_icon.h"
#include "features/product/presentation/widgets/choice_price_text.h"
#include "features/billing/presentation/widgets/clear_layout_later.h"
#include "features/product/presentation/widgets/switch_row.h"
#include "core/widgets/help_text.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

bool isVariation(const ProductModifierGroup& group) {
    return group.kind == ModifierKind::variation;
}

ProductModifierChoice blankChoice() {
    return {};
}

QToolButton* removeButton(const QString& tooltip, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setIcon(appIcon(AppIconKind::deleteBin, AppFixedColors::color(AppFixedColors::kSecondaryText), 18));
    return button;
}

QLineEdit* dense(const QString& text, const QString& placeholder, const QString& name, QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setProperty("dense", true);
    return field;
}

}  // namespace

// Drawing the first cards does not publish, so opening the form reports no change.
ModifierGroupsEditor::ModifierGroupsEditor(const QString& initialJson, std::function<void(QString)> onChanged,
                                           QWidget* parent)
    : QWidget(parent), m_groups(parseModifiersJson(initialJson)), m_onChanged(std::move(onChanged)),
      m_cards(new QVBoxLayout) {
    setObjectName(QStringLiteral("modifier_groups_editor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_cards->setSpacing(10);
    column->addLayout(m_cards);
    auto* buttons = new QHBoxLayout;
    for (const auto& [label, kind, name] : {std::tuple{"Add sizes", ModifierKind::variation, "modifier_add_sizes"},
                                            std::tuple{"Add extras", ModifierKind::addon, "modifier_add_extras"}}) {
        auto* button = new QPushButton(t(QString::fromLatin1(label)), this);
        button->setObjectName(QLatin1String(name));
        button->setProperty("buttonStyle", QStringLiteral("outlined"));
        connect(button, &QPushButton::clicked, this, [this, kind] { add(kind); });
        buttons->addWidget(button, 1);
    }
    column->addLayout(buttons);
    column->addWidget(
        helpText(t(QStringLiteral("Sizes replace the item price. Extras are added on top and can be combined.")), this));
    rebuild();
}

// Works on copies, so cleaning never alters what the cards show. A group with label " Size " and
// choices "Half" and "" comes out as "Size" with "Half" alone; if both names were blank, the whole
// group would be left out.
QString ModifierGroupsEditor::published(const std::vector<ProductModifierGroup>& groups) {
    std::vector<ProductModifierGroup> cleaned;
    for (const ProductModifierGroup& group : groups) {
        if (group.label.trimmed().isEmpty() || group.options.empty()) continue;
        ProductModifierGroup copy = group;
        copy.label = group.label.trimmed();
        // Extras are published as not required, whatever flag the group carries.
        if (!isVariation(group)) copy.required = false;
        copy.options.clear();
        for (const ProductModifierChoice& option : group.options) {
            if (option.name.trimmed().isEmpty()) continue;
            ProductModifierChoice choice = option;
            choice.name = option.name.trimmed();
            // A negative price, which may come from the stored JSON since the field does not take
            // a minus sign, is published as 0.
            if (choice.price < 0) choice.price = 0;
            copy.options.push_back(choice);
        }
        // A group can lose all its choices in the loop above, so emptiness is checked again here.
        if (!copy.options.empty()) cleaned.push_back(std::move(copy));
    }
    return encodeModifiersJson(cleaned);
}

// The number added to a taken name is the count of all groups plus one, whatever their kind: with
// "Size" and "Add-ons" present, another size group is called "Size 3". Only the plain name is
// looked up, ignoring case.
ProductModifierGroup ModifierGroupsEditor::newGroup(ModifierKind kind,
                                                     const std::vector<ProductModifierGroup>& existing) {
    const QString base = kind == ModifierKind::variation ? QStringLiteral("Size") : QStringLiteral("Add-ons");
    const bool taken = std::any_of(existing.begin(), existing.end(), [&](const ProductModifierGroup& group) {
        return group.label.compare(base, Qt::CaseInsensitive) == 0;
    });
    ProductModifierGroup group;
    group.label = taken ? base + QLatin1Char(' ') + QString::number(existing.size() + 1) : base;
    // One blank choice gives the new card a row to type in; published() leaves it out until it has
    // a name.
    group.options = {blankChoice()};
    group.required = kind == ModifierKind::variation;
    group.kind = kind;
    return group;
}

void ModifierGroupsEditor::publish() {
    if (m_onChanged) m_onChanged(published(m_groups));
}

// A new group has only a blank choice, so the JSON sent here does not contain it yet.
void ModifierGroupsEditor::add(ModifierKind kind) {
    m_groups.push_back(newGroup(kind, m_groups));
    rebuild();
    publish();
}

// The index must be that of an existing group, as it is not checked. Pass true for restructure
// when the edit moves positions or changes which fields a card has. Pass false for typing: a
// redraw would replace the field the user is typing in.
void ModifierGroupsEditor::change(int index, const std::function<void(ProductModifierGroup&)>& edit,
                                  bool restructure) {
    edit(m_groups[static_cast<std::size_t>(index)]);
    if (restructure) rebuild();
    publish();
}

// Draws every card anew, because object names and handlers carry the group's position. It often
// runs from a click on a button inside one of the cards being cleared.
void ModifierGroupsEditor::rebuild() {
    clearLayoutLater(m_cards);
    for (int index = 0; index < static_cast<int>(m_groups.size()); ++index) m_cards->addWidget(card(index));
}

// The references to the group and its choices serve only while the card is being built. The
// handlers capture positions instead, since the vector may move its elements when groups are added
// or removed.
QWidget* ModifierGroupsEditor::card(int index) {
    const ProductModifierGroup& group = m_groups[static_cast<std::size_t>(index)];
    const bool variation = isVariation(group);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("modifier_group_%1").arg(index));
    frame->setStyleSheet(QStringLiteral("QFrame#modifier_group_%1 { border: 1px solid %2; border-radius: 12px; }")
                             .arg(index)
                             .arg(AppFixedColors::color(AppFixedColors::kBorder).name()));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    QLineEdit* label = dense(group.label, t(QStringLiteral("Group")), QStringLiteral("modifier_label_%1").arg(index), frame);
    top->addWidget(label, 1);
    // The button group is exclusive by default, so checking one kind unchecks the other.
    auto* kinds = new QButtonGroup(frame);
    for (const auto& [text, kind] : {std::pair{"Size", ModifierKind::variation}, std::pair{"Extra", ModifierKind::addon}}) {
        auto* segment = new QPushButton(t(QString::fromLatin1(text)), frame);
        segment->setObjectName(QStringLiteral("modifier_kind_%1_%2").arg(index).arg(QString::fromLatin1(text).toLower()));
        segment->setCheckable(true);
        segment->setChecked(group.kind == kind);
        segment->setFlat(group.kind != kind);
        segment->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 14px; }"));
        kinds->addButton(segment);
        top->addWidget(segment);
        // Choosing a kind also resets the required flag, on for sizes and off for extras. The card
        // is redrawn because the switch, the placeholders and the add button depend on the kind.
        connect(segment, &QPushButton::clicked, this, [this, index, kind] {
            change(index, [kind](ProductModifierGroup& g) {
                g.kind = kind;
                g.required = kind == ModifierKind::variation;
            }, true);
        });
    }
    QToolButton* drop = removeButton(t(QStringLiteral("Remove group")), QStringLiteral("modifier_remove_%1").arg(index), frame);
    top->addWidget(drop);
    column->addLayout(top);
    connect(label, &QLineEdit::textEdited, this, [this, index](const QString& text) {
        change(index, [text](ProductModifierGroup& g) { g.label = text; }, false);
    });
    connect(drop, &QToolButton::clicked, this, [this, index] {
        // Later groups move down by one: after group 1 of 0, 1 and 2 is removed, the old group 2
        // is group 1. The redraw must follow before another handler uses an old position.
        m_groups.erase(m_groups.begin() + index);
        rebuild();
        publish();
    });

    // Only sizes get the switch, in line with published(), which clears the flag for extras.
    if (variation) {
        auto* required = new SwitchRow(t(QStringLiteral("Required at billing")), {}, group.required,
                                       "modifier_required", frame);
        required->toggle()->setObjectName(QStringLiteral("modifier_required_%1").arg(index));
        column->addWidget(required);
        connect(required, &SwitchRow::toggled, this, [this, index](bool on) {
            change(index, [on](ProductModifierGroup& g) { g.required = on; }, false);
        });
    }

    // One validator serves all price fields of the card and belongs to the frame, so it goes when
    // the card goes. It limits the characters; typedChoicePrice() turns the text into a price.
    auto* priceChars = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), frame);
    for (int row = 0; row < static_cast<int>(group.options.size()); ++row) {
        const ProductModifierChoice& option = group.options[static_cast<std::size_t>(row)];
        auto* line = new QHBoxLayout;
        QLineEdit* name = dense(option.name, variation ? t(QStringLiteral("Size")) : t(QStringLiteral("Extra")),
                                QStringLiteral("modifier_name_%1_%2").arg(index).arg(row), frame);
        // The stored price is turned into text only when the card is drawn. While the user types,
        // the field keeps text such as "12." as it stands.
        QLineEdit* price = dense(choicePriceText(option.price), variation ? t(QStringLiteral("Price")) : t(QStringLiteral("Extra ₹")),
                                 QStringLiteral("modifier_price_%1_%2").arg(index).arg(row), frame);
        price->setValidator(priceChars);
        price->setMaximumWidth(140);
        QToolButton* remove =
            removeButton(t(QStringLiteral("Remove")), QStringLiteral("modifier_remove_%1_%2").arg(index).arg(row), frame);
        line->addWidget(name, 1);
        line->addWidget(price);
        line->addWidget(remove);
        column->addLayout(line);
        // Looks the choice up in the group passed in at the time of the edit, so no reference into
        // the vector is kept between edits.
        const auto option_ = [row](ProductModifierGroup& g) -> ProductModifierChoice& {
            return g.options[static_cast<std::size_t>(row)];
        };
        connect(name, &QLineEdit::textEdited, this, [this, index, option_](const QString& text) {
            // Capturing by reference is enough here, because change() runs the edit before it
            // returns.
            change(index, [&](ProductModifierGroup& g) { option_(g).name = text; }, false);
        });
        connect(price, &QLineEdit::textEdited, this, [this, index, option_](const QString& text) {
            change(index, [&](ProductModifierGroup& g) { option_(g).price = typedChoicePrice(text); }, false);
        });
        // Removing a row shifts those below it, so the card must be redrawn. The last row can go
        // too; a group without choices keeps its card but is not published.
        connect(remove, &QToolButton::clicked, this, [this, index, row] {
            change(index, [row](ProductModifierGroup& g) { g.options.erase(g.options.begin() + row); }, true);
        });
    }
    auto* addOption = new QPushButton(variation ? t(QStringLiteral("Add size")) : t(QStringLiteral("Add extra")), frame);
    addOption->setObjectName(QStringLiteral("modifier_add_option_%1").arg(index));
    addOption->setFlat(true);
    column->addWidget(addOption, 0, Qt::AlignLeft);
    connect(addOption, &QPushButton::clicked, this, [this, index] {
        // The new row is blank, so the form sees no difference until a name is typed.
        change(index, [](ProductModifierGroup& g) { g.options.push_back(blankChoice()); }, true);
    });
    return frame;
}

}  // namespace morvane

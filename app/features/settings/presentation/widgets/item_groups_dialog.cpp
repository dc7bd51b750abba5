/*
 * Lets the user tick item groups and hands back the ticked ones in the order they were offered.
 * The state lives in a set of lower-case names, filled from the printer's categories, updated by
 * each tick and read by chosen(). The set changes as the user clicks, also when the dialog is then
 * cancelled, so the caller should read chosen() only after the dialog was accepted.
 */
#include "features/settings/presentation/widgets/item_groups_dialog.h"
#include "core/i18n/app_language_settings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace morvane {

ItemGroupsDialog::ItemGroupsDialog(const QString& printerName, const QStringList& choices, const QStringList& taken,
                                   QWidget* parent)
    : QDialog(parent), m_choices(choices) {
    setObjectName(QStringLiteral("itemGroupsDialog"));
    setWindowTitle(printerName + t(QStringLiteral(" prints these items")));
    setFixedWidth(420);
    // Filled before the boxes are made, because each box takes its first state from this set.
    for (const QString& category : taken) m_ticked.insert(category.toLower());
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(windowTitle(), this);
    // The title contains the printer's name, which must show as typed and not be read as markup.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: #1F2937;"));
    column->addWidget(title);
    if (choices.isEmpty()) {
        auto* none = new QLabel(t(QStringLiteral("No item groups yet. Add categories on your items, such as Kitchen or Bar.")),
                                this);
        none->setObjectName(QStringLiteral("itemGroupsNone"));
        none->setWordWrap(true);
        none->setStyleSheet(QStringLiteral("color: #4B5563;"));
        column->addWidget(none);
    } else {
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setMaximumHeight(360);
        auto* ticks = new QWidget;
        auto* list = new QVBoxLayout(ticks);
        for (int i = 0; i < choices.size(); ++i) {
            const QString lower = choices[i].toLower();
            auto* tick = new QCheckBox(choices[i], ticks);
            tick->setObjectName(QStringLiteral("itemGroup_%1").arg(i));
            // Set before the signal is connected, so the first state does not run the handler
            // below.
            tick->setChecked(m_ticked.contains(lower));
            // With "Bar" and "bar" both listed, ticking one ticks the other, whose own signal runs
            // this handler again. That ends there, because only boxes that still differ from `on`
            // are changed.
            connect(tick, &QCheckBox::toggled, this, [this, lower](bool on) {
                if (on) m_ticked.insert(lower);
                else m_ticked.remove(lower);
                // Another spelling of the same group follows its tick.
                for (QCheckBox* other : findChildren<QCheckBox*>())
                    if (other->text().toLower() == lower && other->isChecked() != on) other->setChecked(on);
            });
            list->addWidget(tick);
        }
        // Keeps a short list together at the top instead of spread over the height.
        list->addStretch(1);
        // Hands the list over to the scroll area, which owns it from here; until now it had no
        // parent.
        scroll->setWidget(ticks);
        column->addWidget(scroll);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("itemGroupsCancel"));
    QPushButton* save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("itemGroupsSave"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

// Two spellings of a ticked group are both returned. A category the printer had that is not among
// the choices is left out: with "Kitchen" and "Old" taken and "kitchen" and "Bar" offered, the
// result is "kitchen" alone.
QStringList ItemGroupsDialog::chosen() const {
    QStringList out;
    for (const QString& choice : m_choices)
        if (m_ticked.contains(choice.toLower())) out << choice;
    return out;
}

}  // namespace morvane

/*
 * Builds the search field and, when a period callback is given, a row of chips in a scroller. A
 * text change goes through one connection, which updates the clear action and then tells the
 * caller. A chip press runs the period callback; this class marks a chip as selected only in
 * setSelectedPeriod().
 */
#include "core/widgets/list_filter_header.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_select_chip.h"

namespace morvane {

ListFilterHeader::ListFilterHeader(Setup setup, QWidget* parent)
    : QWidget(parent), m_search(new QLineEdit(this)) {
    using C = AppFixedColors;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 4);
    layout->setSpacing(8);

    m_search->setObjectName(setup.searchFieldName);
    m_search->setProperty("dense", true);
    m_search->setPlaceholderText(setup.hint);
    m_search->setAccessibleName(setup.hint);
    m_search->addAction(appIcon(AppIconKind::search, C::color(C::kSecondaryText), 20),
                        QLineEdit::LeadingPosition);
    m_clear = m_search->addAction(appIcon(AppIconKind::close, C::color(C::kSecondaryText), 18),
                                  QLineEdit::TrailingPosition);
    m_clear->setObjectName(QStringLiteral("listFilterClear"));
    m_clear->setToolTip(t(QStringLiteral("Clear")));
    // The connection below runs on changes only, so the empty field at the start needs this.
    m_clear->setVisible(false);
    // Emptying the field tells the search callback through textChanged, once.
    connect(m_clear, &QAction::triggered, m_search, &QLineEdit::clear);
    connect(m_search, &QLineEdit::textChanged, this,
            [this, onSearch = std::move(setup.onSearchChanged)](const QString& text) {
                m_clear->setVisible(!text.isEmpty());
                // The search callback may be empty; the clear action follows the text all the
                // same.
                if (onSearch) onSearch(text);
            });
    layout->addWidget(m_search);

    // m_periods then keeps its null chips, which setSelectedPeriod() skips.
    if (!setup.onPeriodChanged) return;
    auto* chips = new QWidget;
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const std::array<std::pair<const char*, QString>, 3> periods = {{
        {"all", t(QStringLiteral("All"))},
        {"today", t(QStringLiteral("Today"))},
        {"month", t(QStringLiteral("This month"))},
    }};
    for (std::size_t i = 0; i < periods.size(); ++i) {
        const auto& [value, label] = periods[i];
        // Each chip gets its own copy of the callback. `value` points to a string literal, so it
        // outlives the local array.
        auto* chip = new AppSelectChip(label, false, [onPeriod = setup.onPeriodChanged, value] {
            onPeriod(QString::fromLatin1(value));
        });
        chip->setObjectName(QStringLiteral("periodChip_%1").arg(QLatin1String(value)));
        row->addWidget(chip);
        m_periods[i] = {value, chip};
    }
    row->addStretch();
    // Sideways scrolling for windows too narrow for the row.
    auto* scroller = new QScrollArea(this);
    // The scroll area takes ownership of `chips`, which was made without a parent.
    scroller->setWidget(chips);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Measured once the chips are in the row, as its height comes from them.
    scroller->setFixedHeight(chips->sizeHint().height());
    scroller->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    layout->addWidget(scroller);
    // Comes last, since it writes to the chips stored in m_periods above.
    setSelectedPeriod(setup.selectedPeriod);
}

void ListFilterHeader::setSelectedPeriod(const std::optional<QString>& period) {
    const QString selected = period.value_or(QStringLiteral("all"));
    for (const PeriodChip& entry : m_periods) {
        // Each chip is set, not just the chosen one, so the earlier choice is cleared.
        if (entry.chip) entry.chip->setSelected(selected == QLatin1String(entry.value));
    }
}

}  // namespace morvane

/*
 * Builds a line edit with an icon action at each end and keeps both, so that the leading icon can
 * be swapped and a screen can show, hide or listen to the clearing one.
 */
#include "features/billing/presentation/widgets/counter_search_field.h"

#include <QAction>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/widgets/app_icon.h"

namespace morvane {

CounterSearchField::CounterSearchField(QWidget* parent) : QLineEdit(parent) {
    const QColor grey = AppFixedColors::color(AppFixedColors::kSecondaryText);
    // The page may give a longer hint; the field is still the item search.
    setPlaceholderText(t("Search items"));
    setAccessibleName(placeholderText());
    setMinimumHeight(44);
    m_leading = addAction(appIcon(AppIconKind::search, grey, 18), QLineEdit::LeadingPosition);
    m_clear = addAction(appIcon(AppIconKind::close, grey, 18), QLineEdit::TrailingPosition);
    m_clear->setObjectName(QStringLiteral("searchClear"));
    m_clear->setToolTip(t("Clear"));
    m_clear->setVisible(false);
    // Connected before a screen can add its own slot, so the field is already empty when that slot
    // runs.
    connect(m_clear, &QAction::triggered, this, &QLineEdit::clear);
}

void CounterSearchField::setLeadingIcon(AppIconKind kind) {
    m_leading->setIcon(appIcon(kind, AppFixedColors::color(AppFixedColors::kSecondaryText), 18));
}

}  // namespace morvane

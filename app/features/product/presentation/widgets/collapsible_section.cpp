/*
 * Puts a clickable header over a content widget and shows or hides that widget. Its hidden flag is
 * the only record of whether the section is open, and the header's chevron is derived from it, so
 * changes should go through setExpanded, which updates both.
 */
#include "features/product/presentation/widgets/collapsible_section.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"
#include "core/widgets/app_icon.h"

namespace morvane {

CollapsibleSection::CollapsibleSection(const QString& title, bool expanded, const char* objectName, QWidget* parent)
    : QWidget(parent), m_header(new QPushButton(title, this)), m_content(new QWidget(this)),
      m_body(new QVBoxLayout(m_content)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_header->setObjectName(QLatin1String(objectName));
    m_header->setFlat(true);
    // The rule selects the button by its object name, so the name has to be usable as a style
    // sheet id.
    m_header->setStyleSheet(QStringLiteral("QPushButton#%1 { text-align: left; padding: 10px 4px; color: %2; }")
                                .arg(QLatin1String(objectName),
                                     AppFixedColors::color(AppFixedColors::kText).name()));
    column->addWidget(m_header);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(12);
    column->addWidget(m_content);
    m_content->setVisible(expanded);
    refreshHeader();
    connect(m_header, &QPushButton::clicked, this, [this] { setExpanded(!isExpanded()); });
}

bool CollapsibleSection::isExpanded() const {
    // isVisible() would be false while a parent is not shown yet, as during construction, and
    // would give an open section the closed chevron. isHidden() looks at this widget's own flag.
    return !m_content->isHidden();
}

void CollapsibleSection::setExpanded(bool expanded) {
    m_content->setVisible(expanded);
    refreshHeader();
}

void CollapsibleSection::refreshHeader() {
    m_header->setIcon(appIcon(isExpanded() ? AppIconKind::chevronDown : AppIconKind::chevronRight,
                              AppFixedColors::color(AppFixedColors::kText), 18));
}

}  // namespace morvane

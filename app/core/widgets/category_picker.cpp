#include "core/widgets/category_picker.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/widgets/add_category_page.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/input_label.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

CategoryPicker::CategoryPicker(Setup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)), m_combo(new QComboBox(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new InputLabel(t(QStringLiteral("Category")), this));
    m_combo->setObjectName(QStringLiteral("categoryPicker"));
    m_combo->setPlaceholderText(t(QStringLiteral("Select category")));
    layout->addWidget(m_combo);
    connect(m_combo, &QComboBox::activated, this, &CategoryPicker::onActivated);
    reload();
}

void CategoryPicker::setCurrentCategory(const QString& category) {
    if (category == m_setup.current) return;
    m_setup.current = category;
    reload();
}

QString CategoryPicker::shownCategory() const {
    return m_combo->currentText();
}

void CategoryPicker::reload() {
    QStringList options = m_setup.loadOptions();
    const QString& current = m_setup.current;
    if (!current.isEmpty() && !options.contains(current)) options << current;
    // A shop without any category still gets one that can be chosen.
    if (options.isEmpty()) options << QStringLiteral("Grocery");
    const QString shown = options.contains(current) ? current : options.first();

    const QSignalBlocker quiet(m_combo);
    m_combo->clear();
    m_combo->addItems(options);
    const QColor accent = AppPalette::text().primary;
    m_combo->addItem(appIcon(AppIconKind::addCircle, accent, 18), t(QStringLiteral("Add new category…")),
                     QString::fromLatin1(kAddNewMarker));
    const int addNew = m_combo->count() - 1;
    QFont bold = m_combo->font();
    bold.setWeight(QFont::DemiBold);
    m_combo->setItemData(addNew, bold, Qt::FontRole);
    m_combo->setItemData(addNew, accent, Qt::ForegroundRole);
    m_combo->setCurrentIndex(options.indexOf(shown));
}

void CategoryPicker::onActivated(int index) {
    if (m_combo->itemData(index).toString() != QLatin1String(kAddNewMarker)) {
        if (m_setup.onChanged) m_setup.onChanged(m_combo->itemText(index));
        return;
    }
    reload();  // the field goes back to the category until a new one comes
    if (!m_setup.openAddCategory) return;
    AddCategoryPage* page = m_setup.openAddCategory();
    // With the picker as context: a picker gone by then hears nothing.
    connect(page, &AddCategoryPage::finished, this, [this](const QString& name) {
        reload();
        if (!name.isEmpty() && m_setup.onChanged) m_setup.onChanged(name);
    });
}

}  // namespace morvane

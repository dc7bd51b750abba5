/*
 * Collects a category's name, sort order and active state. Save does not close the dialog: it
 * emits saveRequested, and whoever listens reads name(), sort() and isActive() and decides when to
 * close. Cancel rejects the dialog directly.
 */
#include "features/product/presentation/widgets/item_group_dialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/widgets/input_label.h"
#include "features/product/presentation/widgets/switch_row.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

ItemGroupDialog::ItemGroupDialog(bool existing, const QString& name, std::int64_t sort, bool active, QWidget* parent)
    : QDialog(parent), m_name(new QLineEdit(name, this)), m_sort(new QLineEdit(QString::number(sort), this)),
      m_active(new SwitchRow(t(QStringLiteral("Active")), {}, active, "item_group_active", this)) {
    setObjectName(QStringLiteral("item_group_dialog"));
    setWindowTitle(existing ? t(QStringLiteral("Edit category")) : t(QStringLiteral("New category")));
    setMinimumWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    column->addWidget(new InputLabel(t(QStringLiteral("Category name")), this));
    m_name->setObjectName(QStringLiteral("item_group_name"));
    column->addWidget(m_name);
    column->addWidget(new InputLabel(t(QStringLiteral("Sort order")), this));
    m_sort->setObjectName(QStringLiteral("item_group_sort"));
    // Refuses signs, spaces and letters while typing, but lets the field be empty, which sort()
    // reads as 0.
    m_sort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_sort));
    m_sort->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(m_sort);
    column->addWidget(m_active);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("item_group_cancel"));
    cancel->setFlat(true);
    QPushButton* save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("item_group_save"));
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Save is tied to the button's click and the box's accepted signal is left unconnected, so the
    // dialog stays open after it. A name of spaces only trims to nothing and emits nothing. The
    // this-> is needed because the constructor's name parameter hides the method.
    connect(save, &QPushButton::clicked, this, [this] {
        if (!this->name().isEmpty()) emit saveRequested();
    });
}

QString ItemGroupDialog::name() const {
    return m_name->text().trimmed();
}

std::int64_t ItemGroupDialog::sort() const {
    bool ok = false;
    const qlonglong value = m_sort->text().trimmed().toLongLong(&ok);
    // Digits can still fail to convert: 9223372036854775808 is one above the largest 64-bit value
    // and gives 0, like an empty field.
    return ok ? value : 0;
}

bool ItemGroupDialog::isActive() const {
    return m_active->isOn();
}

}  // namespace morvane

/*
 * Takes a category name, has it stored through one callback, asks for a sync through another and
 * then signals the end. The add button and the Return key both lead to submit(), while the back
 * chevron goes straight to finish() with an empty name. The page does not close itself; m_finished
 * makes sure that only one result is sent.
 */
#include "core/widgets/add_category_page.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <exception>

#include "core/i18n/app_language_settings.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/input_label.h"
#include "core/widgets/primary_button.h"

namespace morvane {

AddCategoryPage::AddCategoryPage(std::function<void(const QString&)> addCategory,
                                 std::function<void()> scheduleSync, QWidget* parent)
    : QWidget(parent),
      m_addCategory(std::move(addCategory)),
      m_scheduleSync(std::move(scheduleSync)),
      m_name(new QLineEdit(this)),
      m_add(new PrimaryButton(
          t(QStringLiteral("Add category")), [this] { submit(); }, this)) {
    setObjectName(QStringLiteral("addCategoryPage"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new ChoicePageBar(
        t(QStringLiteral("Add category")), [this] { finish(QString()); }, this));

    auto* form = new QVBoxLayout;
    form->setContentsMargins(16, 16, 16, 0);
    form->setSpacing(0);
    form->addWidget(new InputLabel(t(QStringLiteral("Category name")), this));
    m_name->setObjectName(QStringLiteral("categoryNameField"));
    m_name->setPlaceholderText(t(QStringLiteral("e.g. Dairy, Cosmetics")));
    connect(m_name, &QLineEdit::returnPressed, this, &AddCategoryPage::submit);
    form->addWidget(m_name);
    page->addLayout(form);
    page->addStretch();
    page->addWidget(m_add);
}

void AddCategoryPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_name->setFocus();
}

void AddCategoryPage::submit() {
    const QString name = m_name->text().trimmed();
    // Return calls this directly and not through the button, so the busy state is checked here
    // too. Spaces alone count as no name.
    if (name.isEmpty() || m_add->isBusy() || m_finished) return;
    m_add->setBusy(true);
    try {
        m_addCategory(name);
    } catch (const std::exception& error) {
        // The page stays open with the name, so the user can try again.
        qWarning("A category was not stored: %s", error.what());
        m_add->setBusy(false);
        AppToast::error(this, t("The category could not be saved. Please try again."));
        return;
    }
    // Reached only when the callback did not throw, so a failed add asks for no sync. The button
    // stays busy, as the page is done.
    m_scheduleSync();
    finish(name);
}

void AddCategoryPage::finish(const QString& name) {
    if (m_finished) return;
    // Set before the signal, so a slot that leads back here cannot send a second result.
    m_finished = true;
    emit finished(name);
}

}  // namespace morvane

/*
 * One form both adds and edits a supplier, depending on whether the setup's editing holds one. The
 * constructor fills the fields from that supplier or from a blank one. submit() checks the name
 * and the GSTIN, builds a complete Supplier from the fields and passes it to add or update. Failed
 * checks appear under their fields and a repository failure appears as a toast, both leaving the
 * page open; only a successful save closes it.
 */
#include "features/purchase/presentation/pages/supplier_form_page.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"
#include "core/utils/clock.h"
#include "core/utils/gstin.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/form_parts.h"
#include "core/widgets/input_label.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "features/purchase/domain/supplier_repository.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

constexpr int kFormWidth = 640;

}  // namespace

SupplierFormPage::SupplierFormPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("supplierFormPage"));
    const bool edit = m_setup.editing.has_value();
    // A blank supplier stands in when adding, so the fields below are filled the same way in both
    // cases.
    const Supplier given = m_setup.editing.value_or(Supplier{});
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ChoicePageBar(edit ? t(QStringLiteral("Edit Supplier")) : t(QStringLiteral("Add Supplier")),
                                       [this] { m_setup.navigation.popIfPossible(); }, this));
    const ScrollingColumn scroll = scrollingColumn(this, kFormWidth, 8);
    QWidget* form = scroll.column->parentWidget();
    QVBoxLayout* column = scroll.column;
    m_name = new QLineEdit(given.name, form);
    column->addWidget(captionFor(m_name, t(QStringLiteral("Name")), form));
    m_name->setObjectName(QStringLiteral("supplier_name"));
    m_name->setPlaceholderText(t(QStringLiteral("Supplier name")));
    column->addWidget(m_name);
    m_nameError = new QLabel(t(QStringLiteral("Name required")), form);
    m_nameError->setObjectName(QStringLiteral("supplier_name_error"));
    m_nameError->setStyleSheet(QStringLiteral("color: %1;").arg(AppFixedColors::color(AppFixedColors::kError).name()));
    // An explicit hide() keeps the label hidden when the page itself is shown; submit() only
    // switches its visibility, as the text is fixed.
    m_nameError->hide();
    column->addWidget(m_nameError);
    m_mobile = new QLineEdit(given.mobile, form);
    column->addWidget(captionFor(m_mobile, t(QStringLiteral("Mobile (optional)")), form));
    m_mobile->setObjectName(QStringLiteral("supplier_mobile"));
    m_mobile->setPlaceholderText(t(QStringLiteral("Mobile number")));
    m_mobile->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    column->addWidget(m_mobile);
    // A registered supplier's purchases carry their input tax; one without a GSTIN charges none.
    m_gstin = new QLineEdit(given.gstin, form);
    column->addWidget(captionFor(m_gstin, t(QStringLiteral("GSTIN (optional)")), form));
    m_gstin->setObjectName(QStringLiteral("supplier_gstin"));
    m_gstin->setPlaceholderText(t(QStringLiteral("e.g. 27AAPFU0939F1ZV")));
    // Longer than the 15 characters of a GSTIN, so one pasted with a space at each end, 17
    // characters, is not cut before submit() cleans it.
    m_gstin->setMaxLength(20);
    column->addWidget(m_gstin);
    // Created without text, because the message depends on what submit() finds wrong.
    m_gstinError = new QLabel(form);
    m_gstinError->setObjectName(QStringLiteral("supplier_gstin_error"));
    m_gstinError->setWordWrap(true);
    // Copies the name error's colour, so that label must be styled before this line.
    m_gstinError->setStyleSheet(m_nameError->styleSheet());
    m_gstinError->hide();
    column->addWidget(m_gstinError);
    m_address = textBox(given.address, t(QStringLiteral("Address")), 2, QStringLiteral("supplier_address"), form);
    column->addWidget(captionFor(m_address, t(QStringLiteral("Address (optional)")), form));
    column->addWidget(m_address);
    m_notes = textBox(given.notes, t(QStringLiteral("Any notes\u2026")), 3, QStringLiteral("supplier_notes"), form);
    column->addWidget(captionFor(m_notes, t(QStringLiteral("Notes (optional)")), form));
    column->addWidget(m_notes);
    column->addStretch();
    outer->addWidget(scroll.scroll, 1);

    m_save = new PrimaryButton(edit ? t(QStringLiteral("Save changes")) : t(QStringLiteral("Add supplier")), [this] { submit(); },
                               this);
    m_save->setObjectName(QStringLiteral("supplier_save"));
    addFormFoot(outer, m_save);
}

void SupplierFormPage::submit() {
    const QString name = m_name->text().trimmed();
    // Both error labels are updated before the early return, so one press reports both problems
    // and also removes messages that no longer apply.
    m_nameError->setVisible(name.isEmpty());
    // The cleaned text is what gets checked and stored: " 27aapfu0939f1zv " becomes
    // 27AAPFU0939F1ZV.
    const QString gstin = Gstin::clean(m_gstin->text());
    // An empty GSTIN skips the check because the field is optional.
    const std::optional<QString> gstinProblem = gstin.isEmpty() ? std::nullopt : Gstin::problem(gstin);
    m_gstinError->setText(gstinProblem.value_or(QString()));
    m_gstinError->setVisible(gstinProblem.has_value());
    if (name.isEmpty() || gstinProblem) return;
    const bool edit = m_setup.editing.has_value();
    // The form has no field for id or createdAt, so an edit carries both over, while a new
    // supplier gets a fresh UUID and the clock's time. The whole record is rebuilt here: a field
    // added to Supplier must be named in this list too, or an edit would store its default value.
    const Supplier supplier{
        .id = edit ? m_setup.editing->id : QUuid::createUuid().toString(QUuid::WithoutBraces),
        .name = name,
        .mobile = m_mobile->text().trimmed(),
        .address = m_address->toPlainText().trimmed(),
        .notes = m_notes->toPlainText().trimmed(),
        .createdAt = edit ? m_setup.editing->createdAt : QDateTime::fromMSecsSinceEpoch(m_setup.clock.nowMs()),
        .gstin = gstin};
    m_save->setBusy(true);
    const auto saved = edit ? m_setup.suppliers.update(supplier) : m_setup.suppliers.add(supplier);
    // Released before the result is checked, so that after a failure the same form can be saved
    // again.
    m_save->setBusy(false);
    if (!saved) return AppToast::error(this, saved.error().message);
    AppToast::success(this, edit ? t(QStringLiteral("Supplier updated")) : t(QStringLiteral("Supplier added")));
    m_setup.navigation.popIfPossible();
}

}  // namespace morvane

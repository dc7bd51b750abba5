/*
 * Reads three typed texts into a bill item, and runs the form that collects them as a coroutine.
 * The button and Enter in a field share one submit step, which stores the reading and closes the
 * sheet only if it is good. The coroutine sleeps until the sheet has closed and then returns what
 * was stored, which is nothing if no good reading was made.
 */
#include "features/billing/presentation/widgets/custom_item_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/utils/plain_decimal.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/input_label.h"
#include "core/widgets/layer_answer.h"
#include "core/widgets/primary_button.h"
#include "features/billing/presentation/widgets/modal_sheet.h"

namespace morvane {

std::optional<CustomItemDraft> customItemFrom(const QString& name, const QString& price, const QString& quantity) {
    const QString trimmed = name.trimmed();
    // An unreadable price stays apart from 0, as a free item is allowed. An unreadable quantity
    // may become 0, since 0 is refused anyway.
    const std::optional<double> unitPrice = parsePlainDecimal(price, moneyEntry());
    const double qty = parsePlainDecimal(quantity, quantityEntry()).value_or(0);
    // Written as !(qty > 0) so that a NaN would be refused too. A name " Alteration " with "1,250"
    // and "1" passes as "Alteration", 1250 and 1.
    if (trimmed.isEmpty() || !unitPrice || *unitPrice < 0 || !(qty > 0)) return std::nullopt;
    return CustomItemDraft{.name = trimmed, .price = *unitPrice, .quantity = qty};
}

namespace {

QLineEdit* field(const QString& name, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

QWidget* labelled(const QString& label, QLineEdit* edit, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new InputLabel(label, box));
    column->addWidget(edit);
    return box;
}

}  // namespace

QCoro::Task<std::optional<CustomItemDraft>> showCustomItemSheet(QWidget* host, QString initialName) {
    if (!host) co_return std::nullopt;
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("customItemForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* hint = new QLabel(t("This stays on this bill only. You do not need to create a product."), form);
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    QPalette grey = hint->palette();
    grey.setColor(QPalette::WindowText, AppFixedColors::color(AppFixedColors::kSecondaryText));
    hint->setPalette(grey);
    column->addWidget(hint);
    QLineEdit* name = field(QStringLiteral("customItemName"), initialName, form);
    column->addWidget(labelled(t("Item name"), name, form));
    QLineEdit* price = field(QStringLiteral("customItemPrice"), QString(), form);
    QLineEdit* qty = field(QStringLiteral("customItemQty"), QStringLiteral("1"), form);
    for (QLineEdit* number : {price, qty}) number->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* numbers = new QHBoxLayout;
    numbers->setSpacing(12);
    numbers->addWidget(labelled(t("Price"), price, form), 1);
    numbers->addWidget(labelled(t("Qty"), qty, form), 1);
    column->addLayout(numbers);
    auto* add = new PrimaryButton(t("Add to bill"), {}, form);
    add->setObjectName(QStringLiteral("customItemAdd"));
    column->addWidget(add);

    const QPointer<ModalSheet> sheet =
        new ModalSheet(host, form, {.title = t("Custom item"), .okButton = false, .heightShare = 0.9});
    sheet->setObjectName(QStringLiteral("customItemSheet"));
    // Shared between the coroutine and the slots that hold copies of submit, so neither depends on
    // the other's lifetime.
    auto result = std::make_shared<std::optional<CustomItemDraft>>();
    const auto submit = [sheet, name, price, qty, result] {
        // A second Enter or click while the sheet is closing must not replace the stored answer.
        if (!sheet || sheet->isClosing()) return;
        *result = customItemFrom(name->text(), price->text(), qty->text());
        // A failed reading has also reset the result to none, so dismissing the sheet after the
        // warning still returns nothing.
        if (!*result) {
            AppToast::warning(sheet, t("Enter a name, price, and quantity"));
            return;
        }
        sheet->close();
    };
    add->setOnPressed(submit);
    // With the form as context, these connections end when the form is destroyed.
    for (QLineEdit* edit : {name, price, qty}) QObject::connect(edit, &QLineEdit::returnPressed, form, submit);
    name->setFocus();
    co_await answerOf(sheet.data(), &ModalSheet::closed);
    co_return *result;
}

}  // namespace morvane

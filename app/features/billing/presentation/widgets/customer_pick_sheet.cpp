/*
 * Filters a list of customers by typed text and returns the one tapped. Each change of the search
 * text rebuilds the rows, and each row carries its customer's index in the full list. A tap copies
 * that customer into a shared result and closes the sheet; the coroutine wakes on the close and
 * returns the result, still empty if nothing was tapped.
 */
#include "features/billing/presentation/widgets/customer_pick_sheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/utils/phone_number.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/layer_answer.h"
#include "features/billing/presentation/widgets/modal_sheet.h"

namespace morvane {

bool customerMatches(const Customer& customer, const QString& query) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return true;
    QString digits;
    // Gathers the digits alone, so "98765-432" is also sought as "98765432" in the key, however
    // the saved number is spaced.
    for (const QChar c : q)
        if (c.isDigit()) digits.append(c);
    return customer.name.toLower().contains(q) || customer.mobile.toLower().contains(q) ||
           (!digits.isEmpty() && PhoneNumber::key(customer.mobile).contains(digits));
}

QCoro::Task<std::optional<Customer>> pickCustomer(QWidget* host, QList<Customer> customers) {
    if (!host) co_return std::nullopt;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* search = new QLineEdit(content);
    search->setObjectName(QStringLiteral("customerSearch"));
    search->setPlaceholderText(t("Search name or mobile"));
    search->addAction(appIcon(AppIconKind::search, AppFixedColors::color(AppFixedColors::kSecondaryText), 18),
                      QLineEdit::LeadingPosition);
    column->addWidget(search);
    auto* list = new QListWidget(content);
    list->setObjectName(QStringLiteral("customerList"));
    list->setFrameShape(QFrame::NoFrame);
    list->setMinimumHeight(260);
    column->addWidget(list, 1);
    auto* empty = new QLabel(content);
    empty->setObjectName(QStringLiteral("customerListEmpty"));
    empty->setTextFormat(Qt::PlainText);
    empty->setAlignment(Qt::AlignCenter);
    column->addWidget(empty, 1);

    // The slots outlive this stretch of the coroutine, so they share ownership of the list. It is
    // not changed afterwards, which keeps the stored indexes valid.
    const auto shared = std::make_shared<QList<Customer>>(std::move(customers));
    const auto fill = [list, empty, shared](const QString& query) {
        list->clear();
        for (qsizetype i = 0; i < shared->size(); ++i) {
            const Customer& customer = (*shared)[i];
            if (!customerMatches(customer, query)) continue;
            auto* item = new QListWidgetItem(customer.name + QLatin1Char('\n') + customer.mobile, list);
            // The row number will not do once rows are filtered: if only customers 2 and 5 match,
            // row 1 must lead back to index 5.
            item->setData(Qt::UserRole, static_cast<int>(i));
        }
        empty->setText(shared->isEmpty() ? t("No customers yet") : t("No matching customer"));
        // The list and the message take turns in the same space.
        empty->setVisible(list->count() == 0);
        list->setVisible(list->count() > 0);
    };
    // Fills the list before the sheet opens, as textChanged does not fire for a field that starts
    // empty.
    fill(QString());

    const QPointer<ModalSheet> sheet =
        new ModalSheet(host, content, {.title = t("Customer"), .okButton = false, .heightShare = 0.55});
    sheet->setObjectName(QStringLiteral("customerPickSheet"));
    auto chosen = std::make_shared<std::optional<Customer>>();
    QObject::connect(search, &QLineEdit::textChanged, content, fill);
    QObject::connect(list, &QListWidget::itemClicked, content, [sheet, shared, chosen](QListWidgetItem* item) {
        *chosen = (*shared)[item->data(Qt::UserRole).toInt()];
        if (sheet) sheet->close();
    });
    search->setFocus();
    co_await answerOf(sheet.data(), &ModalSheet::closed);
    co_return *chosen;
}

}  // namespace morvane

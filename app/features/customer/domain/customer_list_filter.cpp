/*
 * Turns the loaded customers and their summaries into what the list shows. A customer's due comes
 * from customerDueOf; visibleCustomers filters and sorts on it and returns positions into the
 * caller's list, not copies. The filter, the summary line and the card share one threshold for
 * owing, so a customer filtered as settled also reads as settled on the card when the same due is
 * passed.
 */
#include "features/customer/domain/customer_list_filter.h"

#include <algorithm>

#include "core/i18n/app_language_settings.h"
#include "core/theme/party_amount_colors.h"
#include "core/utils/money_text.h"

namespace morvane {

namespace {

// In rupees, just under one paisa: a remainder of 0.005 left by floating-point sums counts as
// settled, while 0.01 still counts as due. A negative due, from an opening credit, is settled too.
constexpr double kSettledWithin = 0.009;

bool passes(CustomerFilter filter, const Customer& customer, double due) {
    switch (filter) {
        case CustomerFilter::all: return true;
        case CustomerFilter::due: return due > kSettledWithin;
        case CustomerFilter::settled: return due <= kSettledWithin;
        case CustomerFilter::gstin: return !customer.gstin.trimmed().isEmpty();
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers
    // that check enum switches can point out a filter added later without a case.
    return true;
}

}  // namespace

QString customerFilterLabel(CustomerFilter filter) {
    switch (filter) {
        case CustomerFilter::all: return QStringLiteral("All");
        case CustomerFilter::due: return QStringLiteral("Due");
        case CustomerFilter::settled: return QStringLiteral("Settled");
        case CustomerFilter::gstin: return QStringLiteral("GSTIN");
    }
    return {};
}

QString customerSortLabel(CustomerSort sort) {
    switch (sort) {
        case CustomerSort::name: return QStringLiteral("Name");
        case CustomerSort::due: return QStringLiteral("Highest due");
        case CustomerSort::newest: return QStringLiteral("Newest");
    }
    return {};
}

// Without a summary the opening due is returned unclamped, so it can be negative, unlike a
// summary's due.
double customerDueOf(const Customer& customer, const QHash<QString, CustomerLedgerSummary>& summaries) {
    const auto found = summaries.constFind(customer.id);
    return found == summaries.cend() ? customer.openingDue : found->due;
}

std::vector<int> visibleCustomers(const QList<Customer>& customers, const QHash<QString, CustomerLedgerSummary>& summaries,
                                  const QString& query, CustomerFilter filter, CustomerSort sort) {
    const QString q = query.trimmed().toLower();
    std::vector<int> shown;
    // Indexed by position in `customers`, not in `shown`, and filled even for customers the search
    // drops, so the due sort can look up a due directly by the position it holds.
    std::vector<double> dues(static_cast<std::size_t>(customers.size()));
    for (int i = 0; i < customers.size(); ++i) {
        const Customer& customer = customers[i];
        const bool found = q.isEmpty() || customer.name.toLower().contains(q) || customer.mobile.contains(q) ||
                           customer.gstin.toLower().contains(q) || customer.address.toLower().contains(q);
        dues[static_cast<std::size_t>(i)] = customerDueOf(customer, summaries);
        if (found && passes(filter, customer, dues[static_cast<std::size_t>(i)])) shown.push_back(i);
    }
    // Sorts the positions by a key read through them. Being stable, it leaves customers with equal
    // keys in the order of the incoming list.
    const auto by = [&](auto key, auto order) {
        std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) { return order(key(a), key(b)); });
    };
    switch (sort) {
        case CustomerSort::name: by([&](int i) { return customers[i].name.toLower(); }, std::less<>()); break;
        case CustomerSort::due: by([&](int i) { return dues[static_cast<std::size_t>(i)]; }, std::greater<>()); break;
        case CustomerSort::newest: by([&](int i) { return customers[i].createdAt; }, std::greater<>()); break;
    }
    return shown;
}

QString customersSummaryLine(int count, double totalDue) {
    const QString counted = count == 1 ? t(QStringLiteral("1 customer"))
                                       : t(QStringLiteral("{n} customers"), {{QStringLiteral("n"), QString::number(count)}});
    // Written as a negated comparison so that a NaN total also gives the count alone.
    if (!(totalDue > kSettledWithin)) return counted;
    return counted + QStringLiteral(" \u00b7 ") + t(QStringLiteral("Due")) + QStringLiteral(" \u20b9") +
           groupedAmountText(totalDue, 0);
}

CardRow customerCard(const Customer& customer, double due) {
    // Decides the status text and its colour together, so they cannot disagree.
    const bool owes = due > kSettledWithin;
    return {
        .badge = QStringLiteral("\U0001F464"),
        .title = customer.name,
        .line1 = customer.mobile,
        .line2 = customer.latestQrOrder().value_or(QString()),
        .status = owes ? QStringLiteral("Due \u20b9") + groupedAmountText(due, 0) : QStringLiteral("Settled"),
        .statusColor = owes ? dueAmountColor() : settledAmountColor(),
        .action = QStringLiteral("Edit"),
        .tag = customer.fromQrOrder() ? QStringLiteral("QR order") : QString(),
        .actionColor = AppPalette::primary()};
}

}  // namespace morvane

/*
 * Searches the supplier list and builds the text of one supplier's card. The search returns
 * positions into the vector it was given, not copies, so they hold only while that vector keeps
 * its order and size.
 */
#include "features/purchase/domain/supplier_list_filter.h"

namespace morvane {

std::vector<int> visibleSuppliers(const std::vector<Supplier>& suppliers, const QString& query) {
    const QString needle = query.trimmed();
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(suppliers.size()); ++i) {
        const Supplier& supplier = suppliers[static_cast<std::size_t>(i)];
        // A blank query is tested first and matches each supplier; the GSTIN is not searched.
        const bool matches = needle.isEmpty() || supplier.name.contains(needle, Qt::CaseInsensitive) ||
                             supplier.mobile.contains(needle, Qt::CaseInsensitive) ||
                             supplier.address.contains(needle, Qt::CaseInsensitive) ||
                             supplier.notes.contains(needle, Qt::CaseInsensitive);
        if (matches) shown.push_back(i);
    }
    return shown;
}

CardRow supplierCard(const Supplier& supplier) {
    const QString contact = !supplier.mobile.isEmpty()    ? supplier.mobile
                            : !supplier.address.isEmpty() ? supplier.address
                                                          : QStringLiteral("No contact");
    // left(1) of an empty name is empty, so such a card has no badge letter.
    return {.badge = supplier.name.left(1).toUpper(),
            .title = supplier.name,
            .line1 = contact,
            .action = QStringLiteral("Delete")};
}

}  // namespace morvane

/*
 * Turns a parked ticket back into cart lines in three steps. The plan resolves held lines to
 * products without touching the sale, the apply step sends that plan to the billing bloc as
 * events, and the restore step runs both and then settles the ticket in the store. A refusal is
 * read from a cart that an add left unchanged, and its position in the plan leads back to the held
 * line that must stay parked. The outcome builds one message from the names that were missing or
 * refused.
 */
#include "features/billing/presentation/bloc/held_bill_resume.h"

#include <QHash>

#include "core/i18n/app_language_settings.h"
#include "features/billing/data/held_cart_store.h"
#include "features/billing/domain/sale_guards.h"
#include "features/billing/presentation/bloc/billing_bloc.h"

namespace morvane {

namespace {

// A custom item has no catalogue record to return to, so the held line's own id, name and price
// make up the product.
Product customItemFor(const HeldCartLine& line) {
    return {.id = line.productId,
            .name = line.name,
            .price = line.price,
            .category = QStringLiteral("Custom"),
            .unit = QStringLiteral("pcs")};
}

// Falls back to the id when the name is blank, so that a message can still point at the line;
// empty only when the line has neither.
QString nameOf(const HeldCartLine& line) {
    return line.name.trimmed().isEmpty() ? line.productId : line.name.trimmed();
}

}  // namespace

// In the screens' language, one sentence for each mix of what came back and what did not.
QString HeldResumeOutcome::message() const {
    const QString separator = QStringLiteral(", ");
    if (!restored) {
        // Nothing restored covers both causes, items gone from the catalogue and lines the sale
        // refused, so the two lists are told as one.
        const QStringList names = missing + stillHeld;
        if (names.isEmpty()) return t("This held bill has no items");
        return t("Could not restore %1").arg(names.join(separator));
    }
    // Tested before the single cases, since either of those would leave out the other list.
    if (!missing.isEmpty() && !stillHeld.isEmpty())
        return t("%1 restored. Missing: %2. Still held: %3")
            .arg(label, missing.join(separator), stillHeld.join(separator));
    if (!missing.isEmpty()) return t("%1 restored. Missing: %2").arg(label, missing.join(separator));
    if (!stillHeld.isEmpty()) return t("%1 restored. Still held: %2").arg(label, stillHeld.join(separator));
    return t("%1 restored").arg(label);
}

HeldResumePlan HeldBillResume::plan(const QList<Product>& catalogue, const HeldTicket& ticket) {
    // Holds pointers into the catalogue, so it must not outlive this call; of two products with
    // one id the later wins.
    QHash<QString, const Product*> byId;
    for (const Product& product : catalogue) byId.insert(product.id, &product);
    HeldResumePlan plan{.customerName = ticket.customerName,
                        .customerMobile = ticket.customerMobile,
                        .discountType = ticket.discountType,
                        .discountValue = ticket.discountValue};
    for (const HeldCartLine& line : ticket.lines) {
        std::optional<Product> product;
        if (const Product* found = byId.value(line.productId)) product = *found;
        // Reached only when the catalogue has no such id. A custom line without a name cannot be
        // rebuilt and counts as missing.
        if (!product && isCustomItemId(line.productId) && !line.name.trimmed().isEmpty())
            product = customItemFor(line);
        if (!product) {
            if (!nameOf(line).isEmpty()) plan.missing.append(nameOf(line));
            continue;
        }
        // A held price of 45 stays 45 when the catalogue now says 50; a held price of 0 sets no
        // override.
        plan.lines.append({.product = *product,
                           .held = line,
                           .priceOverride = line.price > kMoneyEpsilon ? std::optional<double>(line.price) : std::nullopt});
    }
    return plan;
}

QList<qsizetype> HeldBillResume::apply(BillingBloc& bloc, const HeldResumePlan& plan) {
    bloc.add(ClearCartEvent{});
    QList<qsizetype> refused;
    for (qsizetype i = 0; i < plan.lines.size(); ++i) {
        const HeldResumeLine& line = plan.lines[i];
        // A copy, not a reference, as the comparison below needs the cart from before the add. It
        // also needs the bloc to have handled the event by the time add returns.
        const QList<CartItem> before = bloc.state().cartItems;
        bloc.add(AddProductToCartEvent{.product = line.product,
                                       .quantity = line.held.quantity,
                                       .note = line.held.note,
                                       .priceOverride = line.priceOverride,
                                       .discountPercent = line.held.discountPercent,
                                       .serialNumber = line.held.serialNumber,
                                       .lotId = line.held.lotId,
                                       .batchNo = line.held.batchNo,
                                       .expiryMs = line.held.expiryMs,
                                       .lotMrp = line.held.lotMrp});
        if (bloc.state().cartItems == before) refused.append(i);
    }
    if (plan.discountType != DiscountType::none) bloc.add(SetDiscountEvent{plan.discountType, plan.discountValue});
    if (!plan.customerName.trimmed().isEmpty() || !plan.customerMobile.trimmed().isEmpty())
        bloc.add(SetCustomerEvent{plan.customerName, plan.customerMobile});
    return refused;
}

HeldResumeOutcome HeldBillResume::restore(BillingBloc& bloc, HeldCartStore& store, const QList<Product>& catalogue,
                                          const HeldTicket& ticket) {
    const HeldResumePlan planned = plan(catalogue, ticket);
    HeldResumeOutcome outcome{.label = ticket.label, .missing = planned.missing};
    // Leaves before the apply step, which would empty the sale in progress for nothing.
    if (planned.lines.isEmpty()) return outcome;
    const QList<qsizetype> refused = apply(bloc, planned);
    // Keeps the ticket's id and other details and swaps only its lines. Missing lines are not
    // carried over, so they are gone from the ticket once another line comes back.
    HeldTicket left = ticket;
    left.lines.clear();
    for (const qsizetype i : refused) {
        left.lines.append(planned.lines[i].held);
        outcome.stillHeld.append(nameOf(planned.lines[i].held));
    }
    // With 2 lines planned, 1 refusal still counts as restored; 2 refusals do not, and the stored
    // ticket is left as it was.
    outcome.restored = refused.size() < planned.lines.size();
    if (!outcome.restored) return outcome;
    if (left.lines.isEmpty())
        store.remove(ticket.id);
    else
        store.replace(left);  // lines the sale could not take stay parked for a later resume
    return outcome;
}

}  // namespace morvane

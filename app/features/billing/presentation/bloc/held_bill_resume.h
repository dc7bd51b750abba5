// Bringing a parked sale back: its lines matched with the catalogue as it is now, sent to the
// sale engine as the cashier's own additions, and the ticket dropped or kept with what is left.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "features/billing/domain/held_ticket.h"
#include "features/product/domain/product.h"

namespace morvane {

class BillingBloc;
class HeldCartStore;

struct HeldResumeLine {
    Product product;
    HeldCartLine held;  // quantity, note, discount, serial and lot as they were held
    std::optional<double> priceOverride{};  // the held price, so a resumed line keeps it
    bool operator==(const HeldResumeLine&) const = default;
};

struct HeldResumePlan {
    QList<HeldResumeLine> lines{};
    QStringList missing{};  // names of lines whose item is no longer in the catalogue
    QString customerName{};
    QString customerMobile{};
    DiscountType discountType = DiscountType::none;
    double discountValue = 0;
};

struct HeldResumeOutcome {
    bool restored = false;
    QString label{};
    QStringList missing{};
    QStringList stillHeld{};  // lines the sale engine refused (stock), parked again under the label

    QString message() const;
};

class HeldBillResume final {
public:
    // Pure: custom items come back from their held name and price.
    static HeldResumePlan plan(const QList<Product>& catalogue, const HeldTicket& ticket);
    // Empties the sale, then adds each line as the counter would; the positions in the plan of
    // the lines the engine did not take.
    static QList<qsizetype> apply(BillingBloc& bloc, const HeldResumePlan& plan);
    // Plans, applies and drops the ticket, or keeps it with the refused lines; nothing changes
    // when no line can be restored.
    static HeldResumeOutcome restore(BillingBloc& bloc, HeldCartStore& store, const QList<Product>& catalogue,
                                     const HeldTicket& ticket);
};

}  // namespace morvane

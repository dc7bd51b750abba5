// How the bill preview is reached: its location, what a preview route reads back from its location
// and extra, and the last bill shown, so a preview rebuilt from its location alone (after a
// redirect or a refresh) still finds the bill just saved without loading it again.
#pragma once

#include <QString>

#include <optional>
#include <variant>

#include "config/routes/route_state.h"
#include "features/order/domain/bill.h"

namespace morvane {

class AppRouter;

struct BillPreviewArgs {
    std::optional<Bill> bill;
    bool clearCart = false;  // the preview clears the sale in progress when it is left
    bool autoPrint = false;
    bool autoWhatsApp = false;
    std::optional<QString> returnTo;  // "/tables" or none

    // Reads the query flags (only "1" counts), the return target and the extra (a Bill or a
    // BillPreviewExtra). A found bill becomes the remembered last bill.
    static BillPreviewArgs from(const RouteState& state);
};

// The extra handed to a preview after a sale, with the bill and what the sale asked of it.
struct BillPreviewExtra {
    Bill bill;
    bool clearCart = false;
    bool autoPrint = false;
    bool autoWhatsApp = false;
    std::optional<QString> returnTo;
};

// "/tables" for "/tables" or "tables"; none for anything else: no other return target is taken.
std::optional<QString> safeReturnTo(const std::optional<QString>& text);

// "/billing/preview/" and the id as one encoded path segment, then the flags that are on.
QString billPreviewLocation(const QString& id, bool clearCart = false, bool autoPrint = false,
                            bool autoWhatsApp = false, const std::optional<QString>& returnTo = std::nullopt);

// What a preview route shows.
struct ShowBillPreview {
    Bill bill;
    bool clearCart = false;
    bool autoPrint = false;
    bool autoWhatsApp = false;
    std::optional<QString> returnTo;
    // Two previews of different bills never share state; a rebuild of the same bill keeps it.
    QString pageKey() const { return QStringLiteral("bill-preview-") + bill.id; }
};
struct LoadBillPreview {
    QString id;
    bool clearCart = false;
    bool autoPrint = false;
    bool autoWhatsApp = false;
    std::optional<QString> returnTo;
};
struct MissingBillPreview {};
using BillPreviewTarget = std::variant<ShowBillPreview, LoadBillPreview, MissingBillPreview>;

// The id comes from the path, else the query "id". Without a bill in the arguments the remembered
// bill of the same id stands in; else the bill is loaded by id, or shown missing without an id.
BillPreviewTarget resolveBillPreview(const RouteState& state);

// After a sale: replaces the location with the bill's preview, which clears the cart.
void goCompletedBillPreview(AppRouter& router, const Bill& bill, bool autoPrint, bool autoWhatsApp);
// After a table's sale: the bill's preview goes on top of the checkout, clears the cart when left
// and returns to the tables.
void pushCompletedDineInPreview(AppRouter& router, const Bill& bill, bool autoPrint, bool autoWhatsApp);
// A stored bill opened from a list, pushed above it; `onPopped` hears what the preview returns.
void pushBillPreview(AppRouter& router, const Bill& bill, std::function<void(const std::any&)> onPopped = {});

// Back to the table floor: pops until "/tables" is on top (at most 12 pages), else goes there.
void popToParentPath(AppRouter& router);

// Forgets the remembered bill; for a sign-out and for tests.
void forgetRememberedBill();

}  // namespace morvane

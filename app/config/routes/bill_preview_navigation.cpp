/*
 * Moves a bill and its sale's flags into a preview route and reads them back. The openers store
 * both in one process-wide record before they navigate, then send them again in the location and
 * the extra. When the route builds, the resolver merges location and extra, falls back on the
 * record if no bill came along and the ids match, and otherwise asks for a load by id. The way
 * back to the tables works on the router's page stack alone.
 */
#include "config/routes/bill_preview_navigation.h"

#include <QStringList>
#include <QUrl>

#include "config/routes/app_router.h"

namespace morvane {

namespace {

const QString kTables = QStringLiteral("/tables");

// The return target is not kept here, so a rebuilt preview has one only if its location or extra
// still carries it.
struct RememberedBill {
    std::optional<Bill> bill;
    bool clearCart = false;
    bool autoPrint = false;
    bool autoWhatsApp = false;
};

RememberedBill& remembered() {
    static RememberedBill last;
    return last;
}

void remember(const Bill& bill, bool clearCart, bool autoPrint, bool autoWhatsApp) {
    remembered() = {bill, clearCart, autoPrint, autoWhatsApp};
}

bool queryFlag(const RouteState& state, const QString& name) {
    return state.queryParameter(name) == QLatin1String("1");
}

}  // namespace

std::optional<QString> safeReturnTo(const std::optional<QString>& text) {
    // The match is exact, so "/orders" or "/tables?x=1" gives none, as does an absent value.
    if (text == kTables || text == QStringLiteral("tables")) return kTables;
    return std::nullopt;
}

QString billPreviewLocation(const QString& id, bool clearCart, bool autoPrint, bool autoWhatsApp,
                            const std::optional<QString>& returnTo) {
    // Encoding keeps a slash in the id from splitting the path: "A/7 x" becomes "A%2F7%20x".
    QString location = QStringLiteral("/billing/preview/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
    QStringList parts;
    if (clearCart) parts << QStringLiteral("clearCart=1");
    if (autoPrint) parts << QStringLiteral("autoPrint=1");
    if (autoWhatsApp) parts << QStringLiteral("autoWhatsApp=1");
    // Written without its slash; safeReturnTo turns "tables" back into "/tables" on reading.
    if (safeReturnTo(returnTo)) parts << QStringLiteral("returnTo=tables");
    if (!parts.isEmpty()) location += QLatin1Char('?') + parts.join(QLatin1Char('&'));
    return location;
}

BillPreviewArgs BillPreviewArgs::from(const RouteState& state) {
    BillPreviewArgs args;
    args.clearCart = queryFlag(state, QStringLiteral("clearCart"));
    args.autoPrint = queryFlag(state, QStringLiteral("autoPrint"));
    args.autoWhatsApp = queryFlag(state, QStringLiteral("autoWhatsApp"));

    std::optional<QString> returnTo;
    // Presence is kept apart from value: a returnTo in the query wins over the extra's, even one
    // that safeReturnTo then drops.
    if (state.hasQueryParameter(QStringLiteral("returnTo"))) returnTo = state.queryParameter(QStringLiteral("returnTo"));

    // The pointer form of any_cast gives null for an empty extra or another type, so neither
    // throws.
    if (const auto* bill = std::any_cast<Bill>(&state.extra)) {
        args.bill = *bill;
    } else if (const auto* extra = std::any_cast<BillPreviewExtra>(&state.extra)) {
        args.bill = extra->bill;
        // The extra can switch a flag on but never off: clearCart=1 in the query stays on though
        // the extra says false.
        args.clearCart = args.clearCart || extra->clearCart;
        args.autoPrint = args.autoPrint || extra->autoPrint;
        args.autoWhatsApp = args.autoWhatsApp || extra->autoWhatsApp;
        if (!returnTo) returnTo = extra->returnTo;
    }
    args.returnTo = safeReturnTo(returnTo);

    if (args.bill) remember(*args.bill, args.clearCart, args.autoPrint, args.autoWhatsApp);
    return args;
}

BillPreviewTarget resolveBillPreview(const RouteState& state) {
    QString id = state.pathParameter(QStringLiteral("id"));
    if (id.isEmpty()) id = state.queryParameter(QStringLiteral("id"));

    BillPreviewArgs args = BillPreviewArgs::from(state);
    // A bill found in the arguments has just become the remembered one; otherwise this is the last
    // bill a preview showed, with what its sale asked for.
    const RememberedBill last = remembered();
    // Only an equal id may borrow the remembered bill; another id must be loaded.
    if (!args.bill && !id.isEmpty() && last.bill && last.bill->id == id) args.bill = last.bill;

    if (!args.bill) {
        if (id.isEmpty()) return MissingBillPreview{};
        // These flags come from the query alone, so those remembered for another bill do not leak
        // in.
        return LoadBillPreview{id, args.clearCart, args.autoPrint, args.autoWhatsApp, args.returnTo};
    }
    // For a bill from the arguments both sides are equal; for a remembered one this brings back
    // flags its location has lost.
    return ShowBillPreview{*args.bill, args.clearCart || last.clearCart, args.autoPrint || last.autoPrint,
                           args.autoWhatsApp || last.autoWhatsApp, args.returnTo};
}

void goCompletedBillPreview(AppRouter& router, const Bill& bill, bool autoPrint, bool autoWhatsApp) {
    // Stored before navigating, so the bill is found even if the extra is lost on the way.
    remember(bill, true, autoPrint, autoWhatsApp);
    router.go(billPreviewLocation(bill.id, true, autoPrint, autoWhatsApp),
              BillPreviewExtra{bill, true, autoPrint, autoWhatsApp, std::nullopt});
}

void pushCompletedDineInPreview(AppRouter& router, const Bill& bill, bool autoPrint, bool autoWhatsApp) {
    remember(bill, true, autoPrint, autoWhatsApp);
    router.push(billPreviewLocation(bill.id, true, autoPrint, autoWhatsApp, kTables),
                BillPreviewExtra{bill, true, autoPrint, autoWhatsApp, kTables});
}

void pushBillPreview(AppRouter& router, const Bill& bill, std::function<void(const std::any&)> onPopped) {
    // All flags off, so an earlier sale's printing or cart clearing does not carry over to a
    // stored bill.
    remember(bill, false, false, false);
    router.push(billPreviewLocation(bill.id), bill, std::move(onPopped));
}

void popToParentPath(AppRouter& router) {
    constexpr int kMostPops = 12;
    // The path is checked before each pop: with three previews above the tables, three pops run
    // and the fourth round returns.
    for (int pops = 0; pops < kMostPops; ++pops) {
        if (router.currentPath() == kTables) return;
        if (!router.canPop()) {
            router.go(kTables);
            return;
        }
        router.pop();
    }
    // The twelfth pop ends the loop unchecked, so the path is looked at once more here.
    if (router.currentPath() != kTables) router.go(kTables);
}

void forgetRememberedBill() { remembered() = {}; }

}  // namespace morvane

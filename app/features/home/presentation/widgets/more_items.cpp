/*
 * Turns a business profile into the ordered list of modules shown for it. Each block tests the
 * profile's switches or type and appends its entries, so the order of the blocks is the order on
 * screen. Roles play no part here: an entry only carries the permission that is checked when it is
 * tapped.
 */
#include "features/home/presentation/widgets/more_items.h"

#include "core/business/public_menu_link.h"

namespace morvane {

// The key is built from the English label, not the translated one, so it stays the same in every
// language. Two entries without a key of their own need different labels, or their views would
// share a name.
QString MoreItem::viewKey() const {
    if (!key.isEmpty()) return key;
    return QStringLiteral("more_") + label.toLower().replace(u' ', u'_');
}

QList<MoreItem> counterMoreItems(const BusinessProfile& profile, bool publicMenuLinkSaved) {
    const BusinessFlags& flags = profile.flags;
    // Either switch alone brings both Tables and Kitchen, and Recipes further down.
    const bool dining = flags.tables || flags.kot;
    QList<MoreItem> items;
    // A saved link keeps both entries listed even where the profile alone would not offer them.
    // The empty permission is written out because the key comes after it in the initialiser.
    if (PublicMenu::availableFor(profile.type, flags) || publicMenuLinkSaved) {
        items << MoreItem{QStringLiteral("Digital menu"), QStringLiteral("QR code customers scan for the menu"),
                          QStringLiteral("🔳"), 0xFF0F766E, QStringLiteral("/settings/digital-menu"), std::nullopt,
                          QStringLiteral("home_digital_menu")}
              << MoreItem{QStringLiteral("QR orders"), QStringLiteral("Orders customers send from the menu QR"),
                          QStringLiteral("📲"), 0xFF7C3AED, QStringLiteral("/settings/qr-orders"), std::nullopt,
                          QStringLiteral("home_qr_orders")};
    }
    if (dining) {
        items << MoreItem{QStringLiteral("Tables"), QStringLiteral("Floor & running orders"), QStringLiteral("🍽"),
                          0xFFEA580C, QStringLiteral("/tables")}
              << MoreItem{QStringLiteral("Kitchen"), QStringLiteral("Ready / served acknowledgements"),
                          QStringLiteral("👨‍🍳"), 0xFFDC2626, QStringLiteral("/kitchen"), AppPermission::kitchenDisplay};
    }
    if (flags.inventory) {
        items << MoreItem{QStringLiteral("Inventory"), QStringLiteral("Stock in / out"), QStringLiteral("📦"),
                          0xFF2563EB, QStringLiteral("/inventory"), AppPermission::stock};
    }
    // A bakery gets Recipes even with tables and KOT off.
    if (dining || profile.type == BusinessType::bakery) {
        items << MoreItem{QStringLiteral("Recipes"), QStringLiteral("Food cost, batches, wastage"),
                          QStringLiteral("🧑‍🍳"), 0xFFB45309, QStringLiteral("/recipes"), AppPermission::recipes};
    }
    if (flags.customers) {
        items << MoreItem{QStringLiteral("Customers"), QStringLiteral("Credit & collections"), QStringLiteral("👥"),
                          0xFF0891B2, QStringLiteral("/customers"), AppPermission::customers};
    }
    // One entry serves both switches, so suppliers without purchases still list Purchases.
    if (flags.purchases || flags.suppliers) {
        items << MoreItem{QStringLiteral("Purchases"), QStringLiteral("Suppliers & invoices"), QStringLiteral("🚚"),
                          0xFF4F46E5, QStringLiteral("/purchases"), AppPermission::purchases};
    }
    // Listed for every profile. Its own key replaces the "more_label_print" that the label would
    // give.
    items << MoreItem{QStringLiteral("Label Print"), QStringLiteral("Print 50×25 stickers"), QStringLiteral("🏷"),
                      0xFFDB2777, QStringLiteral("/products/labels"), AppPermission::items,
                      QStringLiteral("products_labels")};
    // Inventory is tested a second time so that Low stock lands after Label Print instead of
    // beside Inventory.
    if (flags.inventory) {
        items << MoreItem{QStringLiteral("Low stock"), QStringLiteral("Reorder alerts"), QStringLiteral("⚠"),
                          0xFFF59E0B, QStringLiteral("/products/low-stock"), AppPermission::stock};
    }
    if (flags.expenses) {
        items << MoreItem{QStringLiteral("Expenses"), QStringLiteral("Track spending"), QStringLiteral("💸"),
                          0xFF16A34A, QStringLiteral("/expenses"), AppPermission::expenses};
    }
    items << MoreItem{QStringLiteral("Activity log"), QStringLiteral("Bills, stock, and setting changes"),
                      QStringLiteral("🕘"), 0xFF475569, QStringLiteral("/settings/activity-log"),
                      AppPermission::settings}
          << MoreItem{QStringLiteral("Settings"), QStringLiteral("Preferences & account"), QStringLiteral("⚙"),
                      0xFF334155, QStringLiteral("/settings"), AppPermission::settings};
    return items;
}

}  // namespace morvane

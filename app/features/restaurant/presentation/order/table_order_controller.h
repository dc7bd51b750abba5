// What the table-order screen does, apart from drawing: the menu it shows (tabs, search, quick
// entry), the changes it asks of the cart, the kitchen ticket sends and retries, and releasing the
// table. Every sheet, prompt, toast and way out is handed in, so it runs without a display.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/billing/custom_bill_product.h"
#include "core/printer/models/print_job.h"
#include "features/billing/presentation/bloc/billing_state.h"
#include "features/product/domain/modifier_quote.h"
#include "features/restaurant/domain/menu_catalog_index.h"
#include "features/restaurant/domain/order_entry_parser.h"
#include "features/restaurant/presentation/bloc/kot_operations.h"
#include "features/restaurant/presentation/bloc/restaurant_state.h"
#include "features/restaurant/presentation/bloc/table_order_bridge_owners.h"
#include "features/restaurant/presentation/order/kitchen_note_rules.h"

namespace morvane {

struct MenuTab {
    QString id;
    QString label;

    friend bool operator==(const MenuTab&, const MenuTab&) = default;
};

class TableOrderController final {
public:
    static inline const QString kFavourites = QStringLiteral("__favorites__");
    static inline const QString kAll = QStringLiteral("__all__");
    static inline const QString kRecent = QStringLiteral("__recent__");
    static constexpr int kGridLimit = 240;
    static constexpr int kQuickEntryLimit = 8;

    enum class Toast { success, info, warning, error };

    struct NoteRequest {
        QString productName;
        QString initialNote;
        int qty = 1;
        KitchenNoteMode mode = KitchenNoteMode::add;
    };

    // Everything borrowed outlives the controller; each function is asked when it is needed.
    struct Services {
        TableOrderCart& cart;
        std::function<const RestaurantState&()> floor;  // the floor's state as it is now
        std::function<void(RestaurantEvent)> sendToFloor;
        // The table the bridge holds open.
        std::function<std::optional<QString>()> activeSessionId;
        std::function<void()> clearActive;
        std::function<QCoro::Task<KotSendResult>(QString sessionId)> sendKot;
        std::function<QCoro::Task<PrintJobResult>(KotTicket, TableSession)> retryKot;
        std::function<QCoro::Task<std::optional<ModifierQuote>>(Product, int quantity)> modifierSheet;
        std::function<QCoro::Task<std::optional<KitchenNoteResult>>(NoteRequest)> noteSheet;
        std::function<QCoro::Task<std::optional<CustomItemDraft>>()> customItemSheet;
        std::function<QCoro::Task<bool>(QString title, QString text)> confirmRelease;
        std::function<QCoro::Task<bool>(QString action)> managerPin;
        std::function<QStringList()> recentIds;
        std::function<void(QString productId)> recordRecent;
        std::function<bool()> tracksStock;
        // The item is made from its recipe's ingredients at the sale; none: nothing is.
        std::function<bool(const QString& productId)> sellsFromRecipe;
        std::function<void()> itemClick;
        std::function<void(Toast, QString message, QString title)> toast;
        std::function<void(QString route)> push;
        std::function<void()> pop;
        std::function<bool()> stillShown;
    };

    explicit TableOrderController(Services services);

    // Out of stock on this screen: stock is tracked, none is left and the item is not made from
    // a recipe.
    bool isOut(const Product& product) const;
    // The active products of the catalogue; the index is built once and rebuilt in place after.
    void setProducts(const QList<Product>& products);
    bool hasIndex() const { return m_index.has_value(); }
    const MenuCatalogIndex* index() const { return m_index ? &*m_index : nullptr; }

    QList<MenuTab> tabs() const;
    const QString& selectedTab() const { return m_selectedTab; }
    void selectTab(const QString& id) { m_selectedTab = id; }
    const QString& query() const { return m_query; }
    void setQuery(const QString& query) { m_query = query; }
    bool searchMode() const { return !OrderEntryParser::parse(m_query).text.isEmpty(); }
    // What a tap on a card adds: the typed count in search mode, else 1.
    int tapQuantity() const { return searchMode() ? OrderEntryParser::parse(m_query).quantity : 1; }
    QList<Product> visibleItems() const;
    const QStringList& recentIds() const { return m_recentIds; }

    const TableSession* activeSession() const;

    // Enter in the search field. True when the field is to be emptied for the next entry.
    QCoro::Task<bool> submitSearch(QString text);
    // True when a line went to the cart.
    QCoro::Task<bool> addProduct(Product product, bool forceModifiers = false, int quantity = 1);
    // Every change that takes units off a line the kitchen was already sent waits for the
    // manager's approval first, as cancelling a whole ticket does: the kitchen may be cooking
    // them, and the void slip tells it to stop.
    QCoro::Task<> removeOne(Product product);
    QCoro::Task<> noteProduct(Product product);
    QCoro::Task<> addCustomItem();
    // Rounded for the line's unit (the table-lines sheet), or as given (the desktop line's steps).
    QCoro::Task<> setLineQty(CartItem line, double quantity, bool roundForUnit = true);
    // After every state of the cart: a refusal of the billing owner reaches the waiter once.
    void billingChanged();
    QCoro::Task<> sendKot();
    QCoro::Task<> retryLastFailedKot();
    QCoro::Task<> releaseTable();

private:
    const CartItem* firstLineOf(const QString& productId) const;
    // True when `line` at `quantity` keeps every unit of its product that was sent to the
    // kitchen, or when the manager approves taking them back.
    QCoro::Task<bool> mayTakeBack(CartItem line, double quantity);
    const CartItem* lastLineOf(const QString& productId) const;
    void record(const QString& productId);
    void toast(Toast type, const QString& message, const QString& title = {}) const;

    Services m_services;
    std::optional<MenuCatalogIndex> m_index;
    QString m_selectedTab = kFavourites;
    QString m_query;
    QStringList m_recentIds;
    std::optional<QString> m_lastError;
};

}  // namespace morvane

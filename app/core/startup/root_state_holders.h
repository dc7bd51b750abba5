// The state holders that every screen reads, made when a screen first reads one and kept for the
// life of the root view.
#pragma once

#include <QObject>

#include <memory>

class QWidget;

namespace morvane {

class InventoryBloc;
class KdsActions;
class OrderBloc;
class ProductBloc;
class QrOrderWatcher;
class RestaurantBloc;
class ServiceLocator;
class ShopBloc;

class RootStateHolders final {
public:
    // `locator` outlives the holders.
    explicit RootStateHolders(ServiceLocator& locator);
    ~RootStateHolders();
    RootStateHolders(const RootStateHolders&) = delete;
    RootStateHolders& operator=(const RootStateHolders&) = delete;

    // Made on the first read, which loads the shop (not silently).
    ShopBloc& shopBloc();
    bool hasShopBloc() const { return m_shopBloc != nullptr; }
    // Both stand on the stock writer of the locator; made on the first read, which loads them.
    InventoryBloc& inventoryBloc();
    bool hasInventoryBloc() const { return m_inventoryBloc != nullptr; }
    ProductBloc& productBloc();
    // The saved bills; made on the first read, which loads them.
    OrderBloc& orderBloc();
    // The restaurant floor; made on the first read, which loads it.
    RestaurantBloc& restaurantBloc();
    bool hasRestaurantBloc() const { return m_restaurantBloc != nullptr; }
    // The guests' QR orders as the back office last listed them, and how many are new.
    QrOrderWatcher& qrOrders();
    // The kitchen's bump, line advance and recall, on the floor above; one for the program, so
    // that the last bump can be recalled from any kitchen screen. Made on the first read.
    KdsActions& kdsActions();

    // Reloads what the holders made so far show; a silent reload never shows a loading state.
    // Holders not made yet load when they are first read. The products and the shop reload at
    // once; the bills, the stock ledger and the floor once the current frame is drawn, and only while
    // `context`, the screen that asked, is still there (with none, always). After the frame the
    // customers' look-up by mobile is built too, if it is not yet.
    void reloadAppData(bool silent, QWidget* context = nullptr);

private:
    ServiceLocator& m_locator;
    std::unique_ptr<ShopBloc> m_shopBloc;
    std::unique_ptr<InventoryBloc> m_inventoryBloc;
    std::unique_ptr<ProductBloc> m_productBloc;
    std::unique_ptr<OrderBloc> m_orderBloc;
    std::unique_ptr<RestaurantBloc> m_restaurantBloc;
    std::unique_ptr<KdsActions> m_kdsActions;  // borrows the floor: goes before it
    QObject m_afterFrame;  // the later loads go with the holders
};

}  // namespace morvane

// The shop record for every screen: loads it, saves it from the shop details screen, and tells
// the screens each new state.
#pragma once

#include <QObject>

#include "features/shop/domain/usecases/get_shop_use_case.h"
#include "features/shop/domain/usecases/update_shop_use_case.h"
#include "features/shop/presentation/bloc/shop_event.h"
#include "features/shop/presentation/bloc/shop_state.h"

namespace morvane {

class ShopBloc final : public QObject {
    Q_OBJECT

public:
    // Both use cases outlive the state holder.
    ShopBloc(GetShopUseCase& getShop, UpdateShopUseCase& updateShop, QObject* parent = nullptr);

    const ShopState& state() const { return m_state; }
    void add(const ShopEvent& event);

signals:
    void stateChanged();

private:
    void onLoadShop(const LoadShopEvent& event);
    void onUpdateShop(const UpdateShopEvent& event);
    void setState(ShopState state);

    GetShopUseCase& m_getShop;
    UpdateShopUseCase& m_updateShop;
    ShopState m_state = ShopInitial{};
};

}  // namespace morvane

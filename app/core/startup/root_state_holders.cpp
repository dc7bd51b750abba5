#include "core/startup/root_state_holders.h"

#include "core/service_locator.h"
#include "features/shop/presentation/bloc/shop_bloc.h"

namespace morvane {

RootStateHolders::RootStateHolders(ServiceLocator& locator) : m_locator(locator) {}

RootStateHolders::~RootStateHolders() = default;

ShopBloc& RootStateHolders::shopBloc() {
    if (!m_shopBloc) {
        m_shopBloc = m_locator.create<ShopBloc>();
        m_shopBloc->add(LoadShopEvent{false});
    }
    return *m_shopBloc;
}

void RootStateHolders::reloadAppData(bool silent) {
    if (m_shopBloc) m_shopBloc->add(LoadShopEvent{silent});
}

}  // namespace morvane

#include "features/shop/presentation/bloc/shop_bloc.h"

namespace morvane {

ShopBloc::ShopBloc(GetShopUseCase& getShop, UpdateShopUseCase& updateShop, QObject* parent)
    : QObject(parent), m_getShop(getShop), m_updateShop(updateShop) {}

void ShopBloc::add(const ShopEvent& event) {
    std::visit([this](const auto& e) {
        if constexpr (std::is_same_v<std::decay_t<decltype(e)>, LoadShopEvent>) onLoadShop(e);
        else onUpdateShop(e);
    }, event);
}

void ShopBloc::onLoadShop(const LoadShopEvent& event) {
    // A reload while a shop is shown, or a silent one, never blanks the screens.
    if (!event.silent && !std::holds_alternative<ShopLoaded>(m_state)) setState(ShopLoading{});
    const std::expected<Shop, Failure> shop = m_getShop.call();
    if (shop) setState(ShopLoaded{*shop});
    else setState(ShopError{shop.error().message});
}

void ShopBloc::onUpdateShop(const UpdateShopEvent& event) {
    const std::expected<void, Failure> saved = m_updateShop.call(event.shop);
    // The shop as it was sent: the record is not read back.
    if (saved) setState(ShopLoaded{event.shop});
    else setState(ShopError{saved.error().message});
}

void ShopBloc::setState(ShopState state) {
    // States compare by content: the same state again tells nobody.
    if (state == m_state) return;
    m_state = std::move(state);
    emit stateChanged();
}

}  // namespace morvane

// The shop store over a real engine and the state holder above it: what a save stores and stamps,
// and which states the screens see in which order.
#include "features/shop/presentation/bloc/shop_bloc.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "features/shop/data/shop_model_adapter.h"
#include "features/shop/data/shop_repository_impl.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

// The members are built from top to bottom and each takes references to earlier ones, so their
// order matters: boxes, then queue and stamps, repository, use cases and state holder.
class ShopStoreTest : public ::testing::Test {
protected:
    ShopStoreTest() {
        m_stowbox.engine().registerAdapter<ShopModel>(std::make_shared<ShopModelAdapter>());
        // state() returns a reference to the current state, so push_back keeps a copy of each one
        // as it is announced.
        QObject::connect(&m_bloc, &ShopBloc::stateChanged, [this] { m_seen.push_back(m_bloc.state()); });
    }

    static Shop namedShop(const char* name) {
        Shop shop;
        shop.name = name;
        shop.invoicePrefix = "KS";
        return shop;
    }

    test::FakeClock m_clock;
    test::TempStowbox m_stowbox;
    stowbox::Box<ShopModel> m_shops = m_stowbox.box<ShopModel>("shop");
    stowbox::Box<stowbox::Value> m_settings = m_stowbox.box("settings");
    stowbox::Box<stowbox::Value> m_queueBox = m_stowbox.box("sync_queue");
    SyncQueue m_queue{m_queueBox, m_clock};
    SyncMeta m_meta{m_settings, m_stowbox.lazyBox("bill_stamps"), m_stowbox.lazyBox("stock_stamps"), m_queue,
                    m_clock};
    // Counts how often the repository asks for a sync; no sync runs here.
    int m_syncRequests = 0;
    ShopRepositoryImpl m_repository{m_shops, m_meta, [this] { ++m_syncRequests; }};
    GetShopUseCase m_get{m_repository};
    UpdateShopUseCase m_update{m_repository};
    ShopBloc m_bloc{m_get, m_update};
    std::vector<ShopState> m_seen;
};

TEST_F(ShopStoreTest, AFreshInstallShowsTheEmptyShopAfterLoading) {
    m_bloc.add(LoadShopEvent{false});
    // Comparing the whole list checks the order as well as the absence of extra states.
    EXPECT_EQ(m_seen, (std::vector<ShopState>{ShopLoading{}, ShopLoaded{Shop{}}}));
    EXPECT_EQ(std::get<ShopLoaded>(m_bloc.state()).shop.invoicePrefix, "INV");
}

TEST_F(ShopStoreTest, ASilentLoadOrAReloadOfAShownShopNeverShowsLoading) {
    m_bloc.add(LoadShopEvent{true});
    m_bloc.add(LoadShopEvent{false});
    // One entry for two loads: the second finds a shop already shown, so it skips loading, and its
    // result equals the current state, which setState drops.
    EXPECT_EQ(m_seen, (std::vector<ShopState>{ShopLoaded{Shop{}}}));
}

TEST_F(ShopStoreTest, ASaveStoresStampsAsksForASyncAndShowsTheShopAsSent) {
    // Moves the clock off its starting value, so the stamp checked below must carry the time of
    // the save.
    m_clock.advance(42'000);
    m_bloc.add(UpdateShopEvent{namedShop("Kirana Stores")});

    EXPECT_EQ(m_bloc.state(), ShopState(ShopLoaded{namedShop("Kirana Stores")}));
    EXPECT_EQ(m_repository.getShop().value(), namedShop("Kirana Stores"));
    EXPECT_EQ(m_settings.get("sync_updated_shop_main"), stowbox::Value(m_clock.nowMs()));
    EXPECT_TRUE(m_queueBox.containsKey("shop|main"));
    EXPECT_EQ(m_syncRequests, 1);
}

TEST_F(ShopStoreTest, AStoreThatCannotBeReadShowsItsErrorAndLoadingComesFirstAgain) {
    // With the box closed, reads and writes both come back as failures.
    m_shops.close();
    m_bloc.add(LoadShopEvent{false});
    EXPECT_EQ(m_bloc.state(), ShopState(ShopError{"Box has already been closed."}));

    m_bloc.add(UpdateShopEvent{namedShop("Kirana Stores")});
    EXPECT_TRUE(std::holds_alternative<ShopError>(m_bloc.state()));
    // A save that failed must not ask for a sync, as there is nothing new to send.
    EXPECT_EQ(m_syncRequests, 0);
    // The current state is now an error and not a loaded shop, so a load that is not silent
    // announces loading first.
    m_seen.clear();
    m_bloc.add(LoadShopEvent{false});
    EXPECT_TRUE(std::holds_alternative<ShopLoading>(m_seen.front()));
}

}  // namespace
}  // namespace morvane

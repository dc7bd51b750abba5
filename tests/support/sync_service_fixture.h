// A sync service over the app's database in a temporary folder, with a scripted server
// conversation, a network, a lifecycle and timers that tests switch and move: what a test of sync
// runs and of their background rhythm stands on. The owner is signed in.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QtTest/QTest>

#include <memory>
#include <optional>

#include "core/data/stowbox_database.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/sync/sync_service.h"
#include "features/shop/data/shop_model.h"
#include "stowbox/binary/value.h"
#include "tests/support/fake_app_lifecycle.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_connectivity_monitor.h"
#include "tests/support/fake_sync_exchange.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"

namespace morvane::test {

class SyncServiceFixture : public ::testing::Test {
protected:
    using Kind = FakeSyncExchange::Kind;

    SyncServiceFixture() {
        TempShopDatabase::signIn(TempShopDatabase::owner());
        make(&m_exchange);
    }

    void make(SyncExchange* exchange) {
        m_service.reset();
        m_service.emplace(SyncService::Dependencies{m_queue, m_meta, m_connectivity, m_timers, m_clock, exchange,
                                                    &m_lifecycle, [this] { return m_writingSale; }});
    }
    SyncService& service() { return *m_service; }

    // A device that has been used: a named shop, so no run restores.
    void haveData() {
        auto shop = std::make_shared<ShopModel>();
        shop->name = QStringLiteral("Chai Point");
        StowboxDatabase::shopBox().put("shop_details", shop);
    }
    SyncResult sync(SyncService::SyncOptions options = {}) { return finish(service().syncNow(std::move(options))); }
    void waitIdle() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !service().running(); }));
    }
    int calls(Kind kind) const { return m_exchange.count(kind); }
    int pushes() const { return calls(Kind::push); }
    QString queueStatus(const QString& key) const {
        const std::optional<stowbox::Value> record = StowboxDatabase::syncQueueBox().get(key.toStdString());
        const stowbox::Value* status = record ? record->as<stowbox::ValueMap>().find(stowbox::Value("status")) : nullptr;
        return status ? QString::fromStdString(status->as<std::string>()) : QString();
    }
    stowbox::Value setting(const char* key) const {
        return StowboxDatabase::settingsBox().get(key).value_or(stowbox::Value());
    }

    TempShopDatabase m_database;
    FakeClock m_clock;
    SyncQueue m_queue{StowboxDatabase::syncQueueBox(), m_clock};
    SyncMeta m_meta{StowboxDatabase::settingsBox(), StowboxDatabase::billStampsBox(),
                    StowboxDatabase::stockStampsBox(), m_queue, m_clock};
    FakeConnectivityMonitor m_connectivity;
    FakeTimerSource m_timers;
    FakeAppLifecycle m_lifecycle;
    bool m_writingSale = false;
    FakeSyncExchange m_exchange;
    std::optional<SyncService> m_service;
};

}  // namespace morvane::test

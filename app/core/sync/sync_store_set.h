// The stores of the settings that travel with sync, over the open database: the one set the app
// runs on, and what a test or a benchmark of the sync engine makes in the same way.
#pragma once

#include "core/catalog/catalog_groups_store.h"
#include "core/catalog/category_helper.h"
#include "core/sync/sync_pull_phase.h"
#include "core/sync/sync_stores.h"
#include "features/billing/domain/pos_stock_policy.h"
#include "features/inventory/data/stock_trust.h"
#include "features/label_print/data/label_print_store.h"
#include "features/recipe/data/recipe_store.h"
#include "features/restaurant/data/restaurant_store.h"

#include <functional>

namespace morvane {

class BusinessProfileSettings;
class Clock;
class SyncMeta;
class SyncQueue;

class SyncStoreSet final {
public:
    // The database is open; everything borrowed outlives the set. `scheduleOrderSync` is what a
    // save of the restaurant floor asks of the sync service.
    SyncStoreSet(SyncMeta& meta, SyncQueue& queue, BusinessProfileSettings& businessProfile, const Clock& clock,
                 std::function<void()> scheduleOrderSync = {});
    SyncStoreSet(const SyncStoreSet&) = delete;
    SyncStoreSet& operator=(const SyncStoreSet&) = delete;

    // What the sync engine writes through.
    SyncStores stores();

    PosStockPolicy stockPolicy;
    StockTrust stockTrust;
    CategoryHelper categories;
    CatalogGroupsStore catalogGroups;
    SyncPullPhase phase;
    LabelPrintStore labelTemplates;
    RestaurantStore restaurant;
    RecipeStore recipes;
    RenameBillStock renameBillStock;  // set by whoever makes the stock writer

private:
    SyncMeta& m_meta;
    SyncQueue& m_queue;
    BusinessProfileSettings& m_businessProfile;
};

}  // namespace morvane

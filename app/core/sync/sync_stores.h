// What the push and the pull read and write besides the record boxes: the change stamps, the
// outgoing queue and the stores of the settings that travel with sync.
#pragma once

#include <QString>

#include <functional>

namespace morvane {

class BusinessProfileSettings;
class CatalogGroupsStore;
class CategoryHelper;
class LabelTemplateSync;
class PosStockPolicy;
class RecipeSyncDocs;
class RestaurantSyncSection;
class StockTrust;
class SyncMeta;
class SyncPullPhase;
class SyncQueue;

// A bill the server renumbered (id, old number, new number): what the stock ledger moves with it.
using RenameBillStock = std::function<void(const QString& billId, const QString& from, const QString& to)>;

// Everything is borrowed and outlives the sync engine. An area that this build lacks has no
// section: its pointer is none and sync leaves it out.
struct SyncStores {
    SyncMeta& meta;
    SyncQueue& queue;
    SyncPullPhase& phase;
    StockTrust& stockTrust;
    CategoryHelper& categories;
    CatalogGroupsStore& catalogGroups;
    BusinessProfileSettings& businessProfile;
    PosStockPolicy& stockPolicy;
    RestaurantSyncSection* restaurant = nullptr;
    RecipeSyncDocs* recipes = nullptr;
    LabelTemplateSync* labelTemplates = nullptr;
    const RenameBillStock* renameBillStock = nullptr;  // empty until the stock writer is made
};

}  // namespace morvane

/*
 * Builds the stores of the synced settings over the open database's boxes and lends them to the
 * sync engine. The constructor wires them to the caller's change stamps and clock where they need
 * these. stores() then bundles references to the members with the borrowed queue and business
 * profile, so the set must outlive every bundle it gives out.
 */
#include "core/sync/sync_store_set.h"

#include "core/auth/auth_session.h"
#include "core/data/stowbox_database.h"
#include "features/restaurant/data/restaurant_store.h"

#include <utility>

namespace morvane {

// The header declares m_meta, m_queue and m_businessProfile last, so they are not yet bound while
// the stores are built; the stores take the parameters instead.
SyncStoreSet::SyncStoreSet(SyncMeta& meta, SyncQueue& queue, BusinessProfileSettings& businessProfile,
                           const Clock& clock, std::function<void()> scheduleOrderSync)
    : stockPolicy(StowboxDatabase::settingsBox(), businessProfile),
      stockTrust(StowboxDatabase::settingsBox(), StowboxDatabase::productBox(), meta, clock),
      categories(StowboxDatabase::settingsBox(), StowboxDatabase::productBox(), meta, businessProfile),
      catalogGroups(StowboxDatabase::settingsBox(), StowboxDatabase::productBox(), meta, clock),
      labelTemplates(StowboxDatabase::settingsBox()),
      restaurant(StowboxDatabase::restaurantBoxes(), meta, clock, std::move(scheduleOrderSync),
                 [] {
                     // The boxes are looked up when the callback runs, not when the set is built.
                     stowbox::flushTogether(StowboxDatabase::settingsBox(), StowboxDatabase::restaurantBoxes().floor,
                                            StowboxDatabase::syncQueueBox());
                 }),
      recipes(StowboxDatabase::recipeBox(), StowboxDatabase::recipeIndexBox(), StowboxDatabase::settingsBox(),
               StowboxDatabase::productBox(), clock, [] { return AuthSession::instance().user(); },
              StowboxDatabase::oneTimeWorkAfterWindow() ? RecipeStore::IndexAtOpen::madeAfterWindow
                                                        : RecipeStore::IndexAtOpen::madeNow),
      m_meta(meta),
      m_queue(queue),
      m_businessProfile(businessProfile) {}

SyncStores SyncStoreSet::stores() {
    // renameBillStock goes as a pointer, so a function set later reaches bundles already given
    // out.
    return {.meta = m_meta,
            .queue = m_queue,
            .phase = phase,
            .stockTrust = stockTrust,
            .categories = categories,
            .catalogGroups = catalogGroups,
            .businessProfile = m_businessProfile,
            .stockPolicy = stockPolicy,
            .restaurant = &restaurant,
            .recipes = &recipes,
            .labelTemplates = &labelTemplates,
            .renameBillStock = &renameBillStock};
}

}  // namespace morvane

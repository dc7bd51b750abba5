/*
 * Checks the tile size against a temporary box: how stored values are read, and in which order a
 * choice is stored and published. The notifier is static and outlives each test, so both tests
 * hydrate from their own box before they rely on the current size.
 */
#include "features/billing/domain/bill_tile_size.h"

#include <gtest/gtest.h>

#include "core/sync/setting_reads.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

class BillTileSizeTest : public ::testing::Test {
protected:
    test::TempStowbox store;
    stowbox::Box<stowbox::Value> settings = store.box("settings");
};

TEST_F(BillTileSizeTest, StoredNamesGiveTheirSizeAndAnythingElseMedium) {
    struct Case {
        std::optional<stowbox::Value> stored;
        BillTileSize size;
    };
    // The number 2 is the position of big in the enum, yet it gives medium, because sizes are
    // stored by name and not by position.
    const Case cases[] = {
        {stowbox::Value(std::string("small")), BillTileSize::small},
        {stowbox::Value(std::string("big")), BillTileSize::big},
        {stowbox::Value(std::string("large")), BillTileSize::big},  // what earlier versions wrote
        {stowbox::Value(std::string("medium")), BillTileSize::medium},
        {stowbox::Value(std::string("huge")), BillTileSize::medium},
        {stowbox::Value(std::int64_t{2}), BillTileSize::medium},
        {std::nullopt, BillTileSize::medium},
    };
    for (const Case& c : cases) {
        // Whatever was in force before, the stored value decides.
        BillTileSizeSettings::listenable().setValue(c.size == BillTileSize::small ? BillTileSize::big
                                                                                   : BillTileSize::small);
        // The box keeps the previous case's value, so the case with nothing stored has to delete
        // the key, or it would read the number left there.
        if (c.stored) settings.put(BillTileSizeSettings::kKey, *c.stored);
        else settings.deleteKey(BillTileSizeSettings::kKey);
        BillTileSizeSettings::hydrate(settings);
        EXPECT_EQ(BillTileSizeSettings::current(), c.size) << settingText(c.stored).toStdString();
    }
}

TEST_F(BillTileSizeTest, AChoiceIsStoredBeforeItIsPublishedAndTheSizeInForceWritesNothing) {
    settings.put(BillTileSizeSettings::kKey, stowbox::Value(std::string("large")));
    BillTileSizeSettings::hydrate(settings);
    QStringList storedWhenTold;
    // Reads the box at the moment of the notification, which shows whether the name was already
    // stored by then.
    const auto listener = BillTileSizeSettings::listenable().addListener(
        [&] { storedWhenTold.append(settingText(settings.get(BillTileSizeSettings::kKey))); });

    BillTileSizeSettings::set(BillTileSize::big);  // in force already: "large" stays as it is
    EXPECT_EQ(settingText(settings.get(BillTileSizeSettings::kKey)), QStringLiteral("large"));
    BillTileSizeSettings::set(BillTileSize::small);
    // One entry only: choosing big again told nobody, and the change to small found "small"
    // already in the box.
    EXPECT_EQ(storedWhenTold, QStringList{QStringLiteral("small")});
    // The listener holds a reference to a local list, so it must go before the test ends and
    // before the next hydrate.
    BillTileSizeSettings::listenable().removeListener(listener);

    // As after a restart.
    BillTileSizeSettings::hydrate(settings);
    EXPECT_EQ(BillTileSizeSettings::current(), BillTileSize::small);
}

}  // namespace
}  // namespace morvane

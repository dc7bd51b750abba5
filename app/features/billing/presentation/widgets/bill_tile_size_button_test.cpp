#include "features/billing/presentation/widgets/bill_tile_size_button.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QPointer>
#include <QTest>

#include "core/sync/setting_reads.h"
#include "features/billing/domain/bill_tile_size.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

TEST(BillTileSizeButtonTest, AChosenSizeIsStoredAndFollowedByEveryButton) {
    test::TempStowbox store;
    stowbox::Box<stowbox::Value> settings = store.box("settings");
    BillTileSizeSettings::hydrate(settings);
    BillTileSizeButton first;
    BillTileSizeButton second(QColor(Qt::white));
    const QImage mediumIcon = second.icon().pixmap(24).toImage();

    QPointer<QMenu> menu = first.openMenu();
    ASSERT_TRUE(menu);
    auto* big = menu->findChild<QWidget*>(QStringLiteral("tile_size_big"));
    ASSERT_NE(big, nullptr);
    QTest::mouseClick(big, Qt::LeftButton);

    EXPECT_EQ(BillTileSizeSettings::current(), BillTileSize::big);
    EXPECT_EQ(settingText(settings.get(BillTileSizeSettings::kKey)), QStringLiteral("big"));
    EXPECT_NE(second.icon().pixmap(24).toImage(), mediumIcon);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());  // a choice closes the menu
}

}  // namespace
}  // namespace morvane

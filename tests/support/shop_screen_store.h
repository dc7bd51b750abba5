// What the shop screens stand on in a test: the app's database in a temporary folder with an owner
// signed in, the shop store and its state holder over it, picture folders of their own, a picker
// that "chooses" a file the test names, and toasts on a time that never runs by itself.
#pragma once

#include <QColor>
#include <QString>
#include <QTemporaryDir>

#include <optional>

#include "core/media/image_picker.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/widgets/pos_toast_style.h"
#include "features/shop/data/shop_repository_impl.h"
#include "features/shop/domain/usecases/get_shop_use_case.h"
#include "features/shop/domain/usecases/update_shop_use_case.h"
#include "features/shop/presentation/bloc/shop_bloc.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/picture_files.h"
#include "tests/support/temp_shop_database.h"

namespace morvane::test {

class ShopScreenStore final {
public:
    ShopScreenStore();
    ~ShopScreenStore();
    ShopScreenStore(const ShopScreenStore&) = delete;
    ShopScreenStore& operator=(const ShopScreenStore&) = delete;

    // The record in the box as it is now.
    Shop stored();
    // Saves `shop` straight into the box, as another screen or a sync would have.
    void store(const Shop& shop);
    // Makes every later read and write of the box "shop" fail.
    void breakShopBox();

    // A picture stored in `folder` as a save of the app would store it; its path.
    QString storedPicture(const char* folder, QColor colour = Qt::darkCyan);
    // The next pick of the picker answers a new picture file of this colour, outside the picture
    // folders as the user's own files are; `cancel` makes it answer nothing.
    void pickNext(QColor colour);
    void cancelNextPick();
    ImagePickerFactory pickers();

    // The toast asked for last, or none.
    static std::optional<ToastData> toast();

    TempShopDatabase database;
    TempPictureFolders pictures;
    FakeClock clock;
    SyncQueue queue;
    SyncMeta meta;
    int syncRequests = 0;
    ShopRepositoryImpl repository;
    GetShopUseCase getShop{repository};
    UpdateShopUseCase updateShop{repository};
    ShopBloc bloc{getShop, updateShop};

private:
    FakeTimerSource m_toastTime;
    QTemporaryDir m_userFiles;
    QString m_nextPick;
    int m_picks = 0;
};

}  // namespace morvane::test

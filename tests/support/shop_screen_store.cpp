/*
 * Sets up a shop for screen tests and gives the test a hand on both ends: the stored record and
 * pictures below, the file picker and toasts around the screen. Construction signs the owner in
 * and puts the toasts on this object's own timer source; destruction undoes the toast part. A pick
 * is prepared first with pickNext and handed out later by the pickers, the two sharing one pending
 * path.
 */
#include "tests/support/shop_screen_store.h"

#include <QFile>
#include <QUuid>

#include <memory>
#include <stdexcept>
#include <utility>

#include "core/data/stowbox_database.h"
#include "core/media/platform/desktop_image_picker.h"
#include "core/widgets/app_toast.h"

namespace morvane::test {

ShopScreenStore::ShopScreenStore()
    : queue(StowboxDatabase::syncQueueBox(), clock),
      meta(StowboxDatabase::settingsBox(), StowboxDatabase::billStampsBox(),
           StowboxDatabase::stockStampsBox(), queue, clock),
      repository(StowboxDatabase::shopBox(), meta, [this] { ++syncRequests; }) {
    TempShopDatabase::signIn(TempShopDatabase::owner());
    AppToast::setTimerSource(&m_toastTime);
    AppToast::dismiss();
}

// Runs while m_toastTime still exists, so the toast is dismissed on its own timer source, and the
// toasts let go of that source before it is destroyed.
ShopScreenStore::~ShopScreenStore() {
    AppToast::dismiss();
    AppToast::setTimerSource(nullptr);
}

Shop ShopScreenStore::stored() {
    return repository.getShop().value();
}

void ShopScreenStore::store(const Shop& shop) {
    if (!repository.updateShop(shop)) throw std::runtime_error("cannot store the shop");
}

void ShopScreenStore::breakShopBox() {
    StowboxDatabase::shopBox().close();
}

QString ShopScreenStore::storedPicture(const char* folder, QColor colour) {
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg");
    return pictures.write(QLatin1String(folder) + QLatin1Char('/') + name, pictureBytes({64, 64}, "jpeg", colour));
}

// The counter gives each pick its own file, pick-1.png and then pick-2.png, so an earlier choice
// is not overwritten.
void ShopScreenStore::pickNext(QColor colour) {
    m_nextPick = m_userFiles.filePath(QStringLiteral("pick-%1.png").arg(++m_picks));
    QFile file(m_nextPick);
    const QByteArray bytes = pictureBytes({48, 48}, "png", colour);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) throw std::runtime_error("cannot write");
}

void ShopScreenStore::cancelNextPick() {
    m_nextPick.clear();
}

ImagePickerFactory ShopScreenStore::pickers() {
    return [this](QWidget* owner) {
        // Taking the path empties it, so one pickNext serves one pick and the next gets an empty
        // path. The lambdas hold this object, which must outlive the pickers.
        return std::make_unique<DesktopImagePicker>(owner, [this] { return std::exchange(m_nextPick, QString()); });
    };
}

std::optional<ToastData> ShopScreenStore::toast() {
    return AppToast::data().value();
}

}  // namespace morvane::test

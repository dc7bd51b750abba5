// The first-run wizard: a welcome, the shop's name and contact, payments and branding, an
// optional first product, and a closing page. What each Continue saves stays saved, so leaving
// half-way keeps it; "Skip" ends the wizard at any time.
#pragma once

#include <QWidget>

#include <expected>
#include <functional>
#include <memory>

#include "core/error/failure.h"
#include "core/media/image_picker.h"
#include "core/media/picture_slot.h"
#include "core/media/shop_image_crop_style.h"
#include "core/navigation/page_navigation.h"
#include "features/product/domain/product.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;

namespace morvane {

class PictureTile;
class PrimaryButton;
class ShopBloc;
class ShopRepository;
class SlidingPages;
class StepProgressBar;

class OnboardingPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        ShopRepository& shops;  // both outlive the page
        ShopBloc& shopBloc;
        ImagePickerFactory makePicker;
        // The product store's add: refuses clashing scan codes, stores, stamps for sync.
        std::function<std::expected<void, Failure>(const Product&)> addProduct;
        std::function<void()> reloadProducts;  // the product list, not silently
        std::function<void()> scheduleSync;
        std::function<void(bool silent)> reloadAppData;
        PageNavigation navigation;
    };

    static constexpr int kSteps = 5;
    static constexpr const char* kFooter = "Thank you, visit again!";

    explicit OnboardingPage(Setup setup, QWidget* parent = nullptr);
    ~OnboardingPage() override;

    int step() const { return m_step; }
    bool isBusy() const { return m_busy; }

private:
    enum class Picture { logo, payQr, product };

    QWidget* buildWelcome();
    QWidget* buildShopStep();
    QWidget* buildPaymentsStep();
    QWidget* buildProductStep();
    QWidget* buildDoneStep();
    QLineEdit* addField(QWidget* step, QBoxLayout* into, const QString& label, const char* objectName,
                        const QString& hint = {});
    PictureTile* addPictureTile(QWidget* step, Picture which, int height, const QString& label, const char* objectName);

    void next();
    void goTo(int page);
    bool validateShop();
    bool saveShop();
    bool saveOptionalProduct();
    void finish(bool skipped);
    void pickPicture(Picture which);
    void storePicked(Picture which, ImageSource source);
    void setBusy(bool busy);
    void refreshChrome();
    PictureSlot& slot(Picture which);
    PictureTile* tile(Picture which) const;

    Setup m_setup;
    std::unique_ptr<ImagePicker> m_picker;
    int m_step = 0;
    bool m_busy = false;

    QToolButton* m_back = nullptr;
    StepProgressBar* m_progress = nullptr;
    QPushButton* m_skip = nullptr;
    SlidingPages* m_pages = nullptr;
    PrimaryButton* m_continue = nullptr;

    QLineEdit* m_shopName = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_address1 = nullptr;
    QLineEdit* m_address2 = nullptr;
    QLineEdit* m_upi = nullptr;
    QLineEdit* m_productName = nullptr;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_stock = nullptr;
    QLabel* m_greeting = nullptr;
    PictureTile* m_logoTile = nullptr;
    PictureTile* m_payQrTile = nullptr;
    PictureTile* m_photoTile = nullptr;

    PictureSlot m_logo;
    PictureSlot m_payQr;
    PictureSlot m_photo;  // "stored" once a product names it
};

}  // namespace morvane

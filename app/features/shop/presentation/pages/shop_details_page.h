// The shop's own details, as every bill prints them: edited here, checked as they are typed,
// saved through the shop state holder, never left behind unsaved without the owner's word.
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/media/image_picker.h"
#include "core/media/picture_slot.h"
#include "core/navigation/page_navigation.h"
#include "core/widgets/confirm_action.h"
#include "features/shop/domain/shop.h"

class QPlainTextEdit;
class QScrollArea;
class QWidget;

namespace morvane {

class PictureTile;
class PrimaryButton;
class ShopBloc;
class FormField;

class ShopDetailsPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        ShopBloc& bloc;  // outlives the page
        ImagePickerFactory makePicker;
        bool gstOnBills = false;  // shows the GST number field
        PageNavigation navigation;
        ConfirmAsker confirm = askToConfirm;  // whether to discard edits that cannot be saved
    };

    static constexpr int kFooterMaxLength = 60;

    explicit ShopDetailsPage(Setup setup, QWidget* parent = nullptr);
    ~ShopDetailsPage() override;

    // The shop that the fields describe now.
    Shop formShop() const;
    // The fields differ from what was last filled in or saved.
    bool isDirty() const;
    bool isSaving() const { return m_saving; }

    // The back chevron, Escape and the system back: a clean page closes; a dirty one saves and
    // closes once the save has succeeded; one whose check refuses the save shows the refused field
    // and asks whether to discard the edits. Refused while a save runs.
    void leave();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Picture { logo, payQr };

    QWidget* buildForm();
    void applyShop(const Shop& shop, bool force = false);
    // False while a save runs or when a check fails; true when the save was sent, or when there
    // was nothing to save (unless `immediate`).
    bool saveShop(bool immediate, bool popAfter);
    bool validateForm();
    // Scrolls the first field whose check fails into view, with its message, and gives it the focus.
    void revealRefusedField();
    QCoro::Task<> askToDiscard();
    void onFieldChanged();
    void onState();
    void pressSave();
    void openPictureSheet(Picture which);
    void pickPicture(Picture which, ImageSource source);
    void removePicture(Picture which);
    PictureSlot& slot(Picture which) { return which == Picture::logo ? m_logo : m_payQr; }
    PictureTile* tile(Picture which) const { return which == Picture::logo ? m_logoTile : m_payQrTile; }

    Setup m_setup;
    std::unique_ptr<ImagePicker> m_picker;

    FormField* m_name = nullptr;
    FormField* m_address1 = nullptr;
    FormField* m_address2 = nullptr;
    FormField* m_phone = nullptr;
    FormField* m_upi = nullptr;
    FormField* m_gst = nullptr;
    FormField* m_stateCode = nullptr;
    FormField* m_prefix = nullptr;
    QPlainTextEdit* m_footer = nullptr;
    PictureTile* m_logoTile = nullptr;
    PictureTile* m_payQrTile = nullptr;
    PrimaryButton* m_save = nullptr;
    QScrollArea* m_scroll = nullptr;

    PictureSlot m_logo;
    PictureSlot m_payQr;
    bool m_interacted = false;  // the user has changed a field: every change checks the form again
    bool m_saving = false;
    bool m_popAfter = false;      // close the page when the save in flight succeeds
    bool m_asking = false;        // the discard question is showing
    std::optional<Shop> m_baseline;  // the form after the last fill or save
};

}  // namespace morvane

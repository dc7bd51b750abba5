/*
 * Builds the form for the shop record and carries edits between it and the shop state holder. A
 * state coming in reaches onState, which fills the fields through applyShop and remembers the
 * result as the baseline; edits are whatever makes formShop differ from that baseline. Saves go
 * through saveShop, which checks the form, sends the whole record and leaves the ending to
 * onState. Since the state holder works inside add(), that ending can come before add() returns,
 * so flags are set before sending. Pictures follow the same path but are saved as soon as they are
 * picked or removed.
 */
#include "features/shop/presentation/pages/shop_details_page.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/media/product_image_helper.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/utils/app_validators.h"
#include "core/utils/phone_number.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/input_label.h"
#include "core/widgets/picked_picture.h"
#include "core/widgets/picture_source_sheet.h"
#include "core/widgets/picture_tile.h"
#include "core/widgets/primary_button.h"
#include "features/shop/domain/shop_field_validators.h"
#include "features/shop/presentation/bloc/shop_bloc.h"
#include "core/widgets/form_field.h"
#include "core/widgets/help_text.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {
namespace {

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text keeps a translated title with markup characters from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    bold = AppFonts::scaled(bold, 1.2);
    label->setFont(bold);
    return label;
}

// Picked pictures live in the shop's own folder; a new one never takes an old one's name.
constexpr PictureFolder kShopPictures = PictureFolder::shopImages;

}  // namespace

ShopDetailsPage::ShopDetailsPage(Setup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("shopDetailsPage"));
    // Without a factory the picker stays null, and choosing camera or gallery then does nothing.
    if (m_setup.makePicker) m_picker = m_setup.makePicker(this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new ChoicePageBar(t(QStringLiteral("Shop Details")), [this] { leave(); }, this));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("shopDetailsScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // buildForm creates the fields and the footer, so it has to run before the connections below
    // use them. The scroll area takes ownership of the returned widget.
    m_scroll->setWidget(buildForm());
    page->addWidget(m_scroll, 1);

    m_save = new PrimaryButton(t(QStringLiteral("Save")), [this] { pressSave(); }, this);
    m_save->setIcon(AppIconKind::save);
    page->addWidget(m_save);

    // The two signals have separate jobs: `edited` marks the form as touched, while `changed`
    // leads to onFieldChanged, which checks nothing until that mark is set.
    for (FormField* field : {m_name, m_address1, m_address2, m_phone, m_upi, m_gst, m_stateCode, m_prefix}) {
        connect(field, &FormField::edited, this, [this] { m_interacted = true; });
        connect(field, &FormField::changed, this, &ShopDetailsPage::onFieldChanged);
    }
    connect(m_footer, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText emits textChanged again, so this handler runs nested with the shortened
        // text and does the remaining work there. With 61 characters the outer call cuts to 60,
        // the nested one passes the limit check and goes on, and the outer one then only places
        // the cursor and returns.
        if (m_footer->toPlainText().size() > kFooterMaxLength) {
            // Typed or pasted past the limit: the text keeps its first 60 characters.
            m_footer->setPlainText(m_footer->toPlainText().left(kFooterMaxLength));
            // setPlainText leaves the cursor at the start, so without this the next typed
            // character would land in front of the text.
            m_footer->moveCursor(QTextCursor::End);
            return;
        }
        // QPlainTextEdit has one signal for typing and for text set by code, so focus is used to
        // tell the user's changes from a fill.
        if (m_footer->hasFocus()) m_interacted = true;
        onFieldChanged();
    });

    // Connected before the load below, because the state holder announces its states while add()
    // is still running.
    connect(&m_setup.bloc, &ShopBloc::stateChanged, this, &ShopDetailsPage::onState);
    // A shop that is already loaded must be taken from here: if the reload brings the same
    // content, no change is announced and onState would not run.
    if (const auto* loaded = std::get_if<ShopLoaded>(&m_setup.bloc.state())) {
        applyShop(loaded->shop);
    } else {
        // The untouched form stands for the empty shop, so the page counts as clean and the first
        // loaded shop may fill it.
        m_baseline = Shop{};
    }
    m_setup.bloc.add(LoadShopEvent{false});
}

ShopDetailsPage::~ShopDetailsPage() = default;

QWidget* ShopDetailsPage::buildForm() {
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("shopDetailsForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 16, 20, 24);
    column->setSpacing(14);

    column->addWidget(sectionTitle(t(QStringLiteral("General Information")), form));
    column->addWidget(helpText(t(QStringLiteral("Upload a Payment QR image to print it on bills. UPI ID is shown as text "
                                          "only — it does not print a QR.")),
                           form));

    column->addWidget(new InputLabel(t(QStringLiteral("Shop Logo")), form));
    column->addWidget(helpText(t(QStringLiteral("After picking, crop or resize to fit the receipt logo area. Printed logos "
                                          "keep their original proportions.")),
                           form));
    m_logoTile = new PictureTile({.height = 120,
                                  .width = 120,
                                  .cover = false,
                                  .decode = {.width = 120, .height = std::nullopt},
                                  .placeholder = AppIconKind::addPhoto,
                                  .label = QStringLiteral("Add logo"),
                                  .editBadge = true},
                                 form);
    m_logoTile->setObjectName(QStringLiteral("shopLogoTile"));
    connect(m_logoTile, &PictureTile::clicked, this, [this] { openPictureSheet(Picture::logo); });
    column->addWidget(m_logoTile);

    m_name = new FormField(t(QStringLiteral("Shop Name")), t(QStringLiteral("e.g. QuickMart Superstore")),
                               "shopNameField", AppValidators::required(QStringLiteral("Required")), form);
    m_address1 = new FormField(t(QStringLiteral("Address Line 1")), t(QStringLiteral("e.g. Shop 4, FC Road, Shivajinagar")),
                                   "addressLine1Field", AppValidators::required(QStringLiteral("Required")), form);
    m_address2 = new FormField(t(QStringLiteral("Address Line 2 (Optional)")), t(QStringLiteral("e.g. Pune 411005")),
                                   "addressLine2Field", {}, form);
    m_phone = new FormField(t(QStringLiteral("Phone Number")), QStringLiteral("e.g. +91 98220 12345"), "phoneField",
                                &AppValidators::requiredMobile, form);
    // The hint only shapes the on-screen keyboard; whether the number is acceptable is decided by
    // requiredMobile.
    m_phone->input()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_upi = new FormField(t(QStringLiteral("UPI ID (optional)")), t(QStringLiteral("e.g. quickmart@okaxis")), "upiIdField",
                              &AppValidators::upiId, form);
    for (FormField* field : {m_name, m_address1, m_address2, m_phone, m_upi}) column->addWidget(field);
    column->addWidget(helpText(t(QStringLiteral("Shown as text on the bill. Does not print a QR.")), form));

    column->addWidget(new InputLabel(t(QStringLiteral("Payment QR Image (optional)")), form));
    column->addWidget(helpText(t(QStringLiteral("This image is printed at the bottom of bills. Remove it to stop printing a QR.")),
                           form));
    m_payQrTile = new PictureTile({.height = 140,
                                   .width = 140,
                                   .cover = false,
                                   .decode = {.width = 140, .height = 140},
                                   .placeholder = AppIconKind::qrCode,
                                   .label = QStringLiteral("Upload QR"),
                                   .editBadge = true},
                                  form);
    m_payQrTile->setObjectName(QStringLiteral("payQrTile"));
    connect(m_payQrTile, &PictureTile::clicked, this, [this] { openPictureSheet(Picture::payQr); });
    column->addWidget(m_payQrTile);

    m_gst = new FormField(t(QStringLiteral("GST Number (Optional)")), t(QStringLiteral("e.g. 27AAAAA0000A1Z5")),
                              "gstNumberField", &AppValidators::gstin, form);
    // Hidden, the field still holds the stored GSTIN: it is saved unchanged and the state code is
    // still checked against it.
    m_gst->setVisible(m_setup.gstOnBills);
    // The check reads m_gst each time it runs, so it follows later edits of the GSTIN. This needs
    // m_gst to be created first.
    m_stateCode = new FormField(
        t(QStringLiteral("State Code")), t(QStringLiteral("e.g. 27 (from GSTIN)")), "stateCodeField",
        [this](const QString& text) { return ShopFieldValidators::stateCode(text, m_gst->text()); }, form);
    m_prefix = new FormField(t(QStringLiteral("Invoice Series Prefix")), t(QStringLiteral("INV / GST / SHOP")),
                                 "invoicePrefixField", {}, form);
    m_prefix->setText(QStringLiteral("INV"));  // what an empty form already stands for
    for (FormField* field : {m_gst, m_stateCode, m_prefix}) column->addWidget(field);

    auto* footerCaption = new QHBoxLayout;
    footerCaption->addWidget(new InputLabel(t(QStringLiteral("Receipt Footer Text")), form));
    footerCaption->addStretch();
    footerCaption->addWidget(helpText(t(QStringLiteral("Max 60 chars")), form));
    column->addLayout(footerCaption);
    m_footer = new QPlainTextEdit(form);
    m_footer->setObjectName(QStringLiteral("footerField"));
    m_footer->setPlaceholderText(t(QStringLiteral("Thank you, Visit again!!!")));
    m_footer->setTabChangesFocus(true);
    const int line = m_footer->fontMetrics().lineSpacing();
    m_footer->setFixedHeight(2 * line + 20);  // two lines
    column->addWidget(m_footer);
    column->addStretch();
    return form;
}

Shop ShopDetailsPage::formShop() const {
    // When normalize gives nothing back, the trimmed text is kept, so an unusable number still
    // counts as an edit and is not silently turned into an empty one. A typed "+91 98765 43210"
    // becomes "9876543210".
    const QString phone = PhoneNumber::normalize(m_phone->text());
    // Designated initialisers must follow the declaration order of Shop's members. Name, address
    // lines and footer keep their spaces as typed, while the GSTIN and prefix are trimmed and put
    // in capitals, so " gst " is stored as "GST".
    return Shop{
        .name = m_name->text(),
        .addressLine1 = m_address1->text(),
        .addressLine2 = m_address2->text(),
        .phoneNumber = phone.isEmpty() ? m_phone->text().trimmed() : phone,
        .upiId = m_upi->text().trimmed(),
        .footerText = m_footer->toPlainText(),
        .gstNumber = m_gst->text().trimmed().toUpper(),
        .logoPath = m_logo.path(),
        .payQrPath = m_payQr.path(),
        .invoicePrefix = m_prefix->text().trimmed().toUpper(),
        .stateCode = m_stateCode->text().trimmed(),
    };
}

bool ShopDetailsPage::isDirty() const {
    // The comparison covers the picture paths too, so a picked picture whose save failed keeps the
    // page dirty.
    return formShop() != m_baseline.value_or(Shop{});
}

// Fills the form from a record and makes the result the new baseline. `force` is for the end of a
// save, when the form still differs from the old baseline and would otherwise be taken for unsaved
// edits.
void ShopDetailsPage::applyShop(const Shop& shop, bool force) {
    // The user's edits win over a reload.
    if (!force && m_baseline && isDirty()) return;
    m_name->setText(shop.name);
    m_address1->setText(shop.addressLine1);
    m_address2->setText(shop.addressLine2);
    m_phone->setText(shop.phoneNumber);
    m_upi->setText(shop.upiId);
    m_footer->setPlainText(shop.footerText);
    m_gst->setText(shop.gstNumber);
    // An empty prefix is shown as "INV", which is also what the next save then writes.
    m_prefix->setText(shop.invoicePrefix.isEmpty() ? QStringLiteral("INV") : shop.invoicePrefix);
    // A record without a code shows the one derived from its GSTIN: "27AAPFU0939F1ZV" gives "27".
    m_stateCode->setText(shop.stateCode.isEmpty() ? shop.effectiveStateCode() : shop.stateCode);
    // The slots supply the paths for formShop and the tiles only display them, so both are set
    // together.
    m_logo.reset(shop.logoPath);
    m_payQr.reset(shop.payQrPath);
    m_logoTile->setPath(shop.logoPath);
    m_payQrTile->setPath(shop.payQrPath);
    // Taken from the filled fields, so a freshly filled page is clean even where the form
    // normalises what the record holds (a phone stored with +91).
    m_baseline = formShop();
}

void ShopDetailsPage::onFieldChanged() {
    // Until the user has changed something there are no checks, so an untouched empty form does
    // not open full of errors.
    if (m_interacted) validateForm();
}

bool ShopDetailsPage::validateForm() {
    bool valid = true;
    // validate() stands before `&& valid` on purpose: the other way round, the first failure would
    // short-circuit the rest, and a blank name would hide the message under a wrong phone number.
    // The second address line and the prefix have no check and are left out.
    for (FormField* field : {m_name, m_address1, m_phone, m_upi, m_stateCode}) valid = field->validate() && valid;
    // A hidden GSTIN is not checked, since a refusal would point at a field the user cannot see or
    // correct.
    if (m_setup.gstOnBills) valid = m_gst->validate() && valid;
    return valid;
}

void ShopDetailsPage::revealRefusedField() {
    // Listed from top to bottom as the form shows them, so the first error found is the topmost
    // one. The error texts are those left by the last validateForm, which must run first.
    std::vector<FormField*> checked{m_name, m_address1, m_phone, m_upi};
    if (m_setup.gstOnBills) checked.push_back(m_gst);
    checked.push_back(m_stateCode);
    for (FormField* field : checked) {
        if (field->errorText().isEmpty()) continue;
        // The whole field, its message under it included, with a little room around.
        m_scroll->ensureWidgetVisible(field, 0, 24);
        field->input()->setFocus(Qt::OtherFocusReason);
        return;
    }
}

bool ShopDetailsPage::saveShop(bool immediate, bool popAfter) {
    if (m_saving) return false;
    // Nothing to save counts as success, so callers can go on to close the page. Picture changes
    // pass `immediate` and are sent without this comparison.
    if (!immediate && !isDirty()) return true;
    if (!validateForm()) {
        revealRefusedField();
        return false;
    }
    // These flags are set before add(), because onState may run inside it and needs them to
    // recognise the answer as the end of this save. Set afterwards, they would leave the page
    // busy.
    m_popAfter = popAfter;
    m_saving = true;
    m_save->setBusy(true);
    m_setup.bloc.add(UpdateShopEvent{formShop()});
    // The state holder tells nobody of a state equal to the one it shows (the same error twice,
    // or the shop it already held), yet this save has ended all the same.
    if (m_saving) onState();
    // True says that the save was sent, not that it succeeded: after a failure onState has already
    // shown the error and kept the page open.
    return true;
}

void ShopDetailsPage::onState() {
    const ShopState& state = m_setup.bloc.state();
    if (const auto* loaded = std::get_if<ShopLoaded>(&state)) {
        // A loaded shop ends a save if one is running; otherwise it is a plain reload. Clearing
        // m_saving here also tells saveShop, once add() returns, that the ending has been handled.
        if (m_saving) {
            m_saving = false;
            m_save->setBusy(false);
            // Only now that no stored record names them may the replaced pictures go.
            m_logo.commit();
            m_payQr.commit();
            applyShop(loaded->shop, true);
            AppToast::success(this, t(QStringLiteral("Shop details saved.")));
            // canPop may be an empty function, so it is tested before it is called. The request is
            // cleared before the pop so that it cannot be served twice.
            if (m_popAfter && m_setup.navigation.canPop && m_setup.navigation.canPop()) {
                m_popAfter = false;
                m_setup.navigation.pop();
            }
            return;
        }
        // The slots learn which pictures the record names even when applyShop then leaves the
        // fields alone because of the user's edits.
        m_logo.setStored(loaded->shop.logoPath);
        m_payQr.setStored(loaded->shop.payQrPath);
        applyShop(loaded->shop);
        return;
    }
    // Serves failed loads and failed saves alike. Fields, slots and baseline are untouched, so the
    // edits stay dirty and can be sent again. The initial and loading states fall through without
    // effect.
    if (const auto* error = std::get_if<ShopError>(&state)) {
        m_saving = false;
        m_popAfter = false;
        m_save->setBusy(false);
        AppToast::error(this, error->message);
    }
}

void ShopDetailsPage::pressSave() {
    // Asked before the save: a save that succeeds at once leaves the page clean and already closing.
    const bool neededSaving = isDirty();
    // A clean page sends nothing, so no state arrives to close it and it has to be closed here. A
    // dirty one is closed by onState once the save succeeds; closing here too would pop twice, or
    // close after a failure.
    if (saveShop(false, true) && !neededSaving) m_setup.navigation.popIfPossible();
}

void ShopDetailsPage::leave() {
    // A second Escape during a save or an open question does nothing, so questions cannot pile up.
    if (m_saving || m_asking) return;
    if (isDirty()) {
        // With no save running on entry, a false result here means that a check refused the form.
        // A save that was sent and failed returns true, so the user sees the error without being
        // asked to discard.
        if (!saveShop(false, true) && !m_saving) askToDiscard();
        return;
    }
    m_setup.navigation.popIfPossible();
}

QCoro::Task<> ShopDetailsPage::askToDiscard() {
    // The page may be destroyed while the question is open, so it is watched through a QPointer
    // and no member is touched after the wait until that has been tested.
    QPointer<ShopDetailsPage> self(this);
    m_asking = true;
    QCoro::Task<bool> asking = m_setup.confirm(
        this, {.title = QStringLiteral("Discard changes?"),
               .message = QStringLiteral("Your changes to the shop details cannot be saved until the marked field "
                                         "is corrected. Leave without saving them?"),
               .confirmLabel = QStringLiteral("Discard"),
               .destructive = true});
    const bool discard = co_await std::move(asking);
    if (!self) co_return;
    m_asking = false;
    // Leaving does not reset the form; the edits go with the page. On refusal the page stays as it
    // was, with the error still marked.
    if (discard) m_setup.navigation.popIfPossible();
}

void ShopDetailsPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        leave();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ShopDetailsPage::openPictureSheet(Picture which) {
    using Choice = PictureSourceSheet::Choice;
    std::vector<PictureSourceSheet::Option> options{
        {Choice::camera, AppIconKind::camera, QStringLiteral("Take photo"), "takePhotoTile"},
        {Choice::gallery, AppIconKind::photoLibrary, QStringLiteral("Choose from gallery"), "galleryTile"},
    };
    // Removal is offered only when the form holds a picture, which may be one that was picked but
    // not saved yet.
    if (!slot(which).path().isEmpty())
        options.push_back({Choice::remove, AppIconKind::deleteBin, QStringLiteral("Remove"), "removePictureTile", true});
    auto* sheet = new PictureSourceSheet(
        this, which == Picture::logo ? t(QStringLiteral("Shop Logo")) : t(QStringLiteral("Payment QR Image")), options);
    // `which` is captured by value because the sheet answers after this method has returned.
    connect(sheet, &PictureSourceSheet::finished, this, [this, which](Choice choice) {
        switch (choice) {
            case Choice::camera: pickPicture(which, ImageSource::camera); return;
            case Choice::gallery: pickPicture(which, ImageSource::gallery); return;
            case Choice::remove: removePicture(which); return;
            case Choice::none: return;
        }
    });
}

void ShopDetailsPage::pickPicture(Picture which, ImageSource source) {
    if (!m_picker) return;
    const std::optional<QString> stored = pickPictureFor(
        this, *m_picker, which == Picture::logo ? ShopImageCropStyle::logo : ShopImageCropStyle::payQr, source,
        kShopPictures);
    // No result means that nothing was picked, so slot, tile and record all stay as they are.
    if (!stored) return;
    slot(which).replace(*stored);
    tile(which)->setPath(*stored);
    // This sends the whole form, so pending text edits are saved along with the picture. If a
    // check refuses it, the picture stays in its slot as an unsaved edit for the next save. The
    // page is not closed either way.
    saveShop(true, false);
}

void ShopDetailsPage::removePicture(Picture which) {
    // An empty path stands for no picture, both in the slot and in the record.
    slot(which).replace(QString());
    tile(which)->setPath(QString());
    saveShop(true, false);
}

}  // namespace morvane

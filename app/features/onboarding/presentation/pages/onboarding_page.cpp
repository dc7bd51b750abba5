/*
 * Runs the first-run wizard: a row of sliding pages under a shared bar with one Continue button
 * below. Moving forward goes through next(), which checks and saves the current step before goTo()
 * changes m_step, redraws the bar and slides; moving back saves nothing. The shop record is
 * written on leaving the shop step, again after the payments step and once more at the finish,
 * while the product is added only if it was named. Picked pictures wait in slots until a save
 * names them, and finish() discards the rest. m_busy keeps next() and finish() from starting
 * twice.
 */
#include "features/onboarding/presentation/pages/onboarding_page.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "core/i18n/app_language_settings.h"
#include "core/media/product_image_helper.h"
#include "core/startup/onboarding_gate.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/utils/app_validators.h"
#include "core/utils/number_text.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/picked_picture.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/icon_view.h"
#include "core/widgets/input_label.h"
#include "core/widgets/picture_source_sheet.h"
#include "core/widgets/picture_tile.h"
#include "core/widgets/primary_button.h"
#include "features/onboarding/presentation/widgets/sliding_pages.h"
#include "features/onboarding/presentation/widgets/step_progress_bar.h"
#include "features/onboarding/presentation/widgets/step_scaffold.h"
#include "features/shop/domain/shop_repository.h"
#include "features/shop/presentation/bloc/shop_bloc.h"

namespace morvane {
namespace {

// Steps count from 0, so kSteps must equal the number of pages the constructor adds.
constexpr int kLastStep = OnboardingPage::kSteps - 1;

QLabel* plainLabel(const QString& text, QWidget* parent, double scale = 1.0, QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text, parent);
    // The greeting shows a name the user typed; left to detect the format itself, QLabel would
    // render a name that holds HTML as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont font = AppFonts::scaled(label->font(), scale);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

}  // namespace

OnboardingPage::OnboardingPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("onboardingPage"));
    // Without a factory m_picker stays null, and storePicked then returns before doing anything.
    if (m_setup.makePicker) m_picker = m_setup.makePicker(this);

    // The wizard keeps the sign-up pages' width in the middle of the window, Skip included.
    auto* column = new QWidget;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(centredColumn(column, kFirstRunPageWidth));
    auto* page = new QVBoxLayout(column);
    page->setContentsMargins(0, 16, 0, 16);
    page->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(16, 0, 16, 0);
    top->setSpacing(12);
    // The parent given here is provisional: once the row joins the column's layout, Qt moves its
    // widgets under the column.
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setAccessibleName(t(QStringLiteral("Back")));
    m_back->setAutoRaise(true);
    m_back->setIcon(appIcon(AppIconKind::chevronLeft, AppFixedColors::color(AppFixedColors::kText), 24));
    m_back->setIconSize(QSize(24, 24));
    // On the welcome page the arrow's room stays, so the bar does not jump on the next page.
    QSizePolicy keepRoom = m_back->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_back->setSizePolicy(keepRoom);
    // Going back neither checks nor saves, and the typed text stays in its fields for the next
    // Continue.
    connect(m_back, &QToolButton::clicked, this, [this] { goTo(m_step - 1); });
    top->addWidget(m_back);
    m_progress = new StepProgressBar(this);
    m_progress->setObjectName(QStringLiteral("stepProgress"));
    top->addWidget(m_progress, 1);
    m_skip = new QPushButton(t(QStringLiteral("Skip")), this);
    m_skip->setObjectName(QStringLiteral("skipButton"));
    m_skip->setFlat(true);
    // Skip is offered on each step and leaves out the final shop save; what earlier steps saved
    // stays saved.
    connect(m_skip, &QPushButton::clicked, this, [this] { finish(true); });
    top->addWidget(m_skip);
    page->addLayout(top);

    // The order of these calls gives each page its step number. next() tests for steps 1, 2 and 3
    // by number, so adding or moving a page means changing those tests and kSteps too.
    m_pages = new SlidingPages(this);
    m_pages->addPage(buildWelcome());
    m_pages->addPage(buildShopStep());
    m_pages->addPage(buildPaymentsStep());
    m_pages->addPage(buildProductStep());
    m_pages->addPage(buildDoneStep());
    page->addWidget(m_pages, 1);

    m_continue = new PrimaryButton(t(QStringLiteral("Continue")), [this] { next(); }, this);
    m_continue->setObjectName(QStringLiteral("continueButton"));
    m_continue->button()->setMinimumHeight(54);
    page->addWidget(m_continue);

    // Must come last: it reads the shop name field and writes the greeting, the bar and the
    // Continue button, all of which exist only after the calls above.
    refreshChrome();
}

OnboardingPage::~OnboardingPage() = default;

QWidget* OnboardingPage::buildWelcome() {
    auto* welcome = new QWidget;
    auto* column = new QVBoxLayout(welcome);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch();
    column->addWidget(new IconView(AppIconKind::store, &AppPalette::primary, 72, welcome), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(plainLabel(QStringLiteral("Morvane"), welcome, 2.0, QFont::ExtraBold));
    column->addWidget(
        plainLabel(t(QStringLiteral("Set up your shop in a few steps.\nThen bill customers offline or online.")), welcome));
    column->addStretch();
    // Goes straight to step 1 instead of through next(), as this page has nothing to check or
    // save; the shared Continue button is hidden here.
    auto* start = new PrimaryButton(t(QStringLiteral("Get started")), [this] { goTo(1); }, welcome);
    start->setObjectName(QStringLiteral("getStartedButton"));
    column->addWidget(start);
    return welcome;
}

// Puts a caption above a line edit and adds the pair to the given layout, which need not be the
// step's own: the product step passes a row so that two fields stand side by side. The step is the
// field's parent, so the returned pointer must not be deleted by the caller.
QLineEdit* OnboardingPage::addField(QWidget* step, QBoxLayout* into, const QString& label, const char* objectName,
                                    const QString& hint) {
    auto* field = new QLineEdit(step);
    field->setObjectName(QLatin1String(objectName));
    field->setPlaceholderText(hint);
    field->setMinimumHeight(44);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    auto* caption = new InputLabel(label, step);
    caption->setBuddy(field);  // the caption names the field for a screen reader; the hint describes it
    column->addWidget(caption);
    column->addWidget(field);
    into->addLayout(column);
    return field;
}

// The starred labels match validateShop, which asks for just the name and the phone; the address
// lines may stay blank.
QWidget* OnboardingPage::buildShopStep() {
    auto* step = new StepScaffold(t(QStringLiteral("Your shop")), t(QStringLiteral("Customers will see this on bills and receipts.")));
    m_shopName = addField(step, step->content(), t(QStringLiteral("Shop name *")), "shopNameField");
    m_shopName->addAction(appIcon(AppIconKind::store, AppFixedColors::color(AppFixedColors::kSecondaryText), 20),
                          QLineEdit::LeadingPosition);
    m_phone = addField(step, step->content(), t(QStringLiteral("Phone *")), "phoneField");
    // A hint shapes an on-screen keyboard but blocks no typed character, so the field can still
    // hold letters.
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_address1 = addField(step, step->content(), t(QStringLiteral("Address line 1")), "addressLine1Field");
    m_address2 = addField(step, step->content(), t(QStringLiteral("Address line 2")), "addressLine2Field");
    return step;
}

PictureTile* OnboardingPage::addPictureTile(QWidget* step, Picture which, int height, const QString& label,
                                            const char* objectName) {
    // The decode size is a square with the tile's height as its side: 120 by 120 for the logo and
    // payment QR, 140 by 140 for the product photo.
    auto* tile = new PictureTile({.height = height,
                                  .width = std::nullopt,
                                  .cover = true,
                                  .decode = {.width = height, .height = height},
                                  .placeholder = AppIconKind::addPhoto,
                                  .label = label,
                                  .labelStrip = true},
                                 step);
    tile->setObjectName(QLatin1String(objectName));
    connect(tile, &PictureTile::clicked, this, [this, which] { pickPicture(which); });
    return tile;
}

// Nothing here is required. The UPI ID and both pictures reach the shop record when Continue calls
// saveShop a second time.
QWidget* OnboardingPage::buildPaymentsStep() {
    auto* step = new StepScaffold(t(QStringLiteral("Payments & brand")), t(QStringLiteral("Add UPI and optional logo / QR for receipts.")));
    m_upi = addField(step, step->content(), t(QStringLiteral("UPI ID")), "upiIdField", QStringLiteral("shop@upi"));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    m_logoTile = addPictureTile(step, Picture::logo, 120, QStringLiteral("Shop logo"), "logoTile");
    m_payQrTile = addPictureTile(step, Picture::payQr, 120, QStringLiteral("Payment QR"), "payQrTile");
    tiles->addWidget(m_logoTile);
    tiles->addWidget(m_payQrTile);
    step->content()->addLayout(tiles);
    return step;
}

QWidget* OnboardingPage::buildProductStep() {
    auto* step = new StepScaffold(t(QStringLiteral("First product")),
                                  t(QStringLiteral("Optional — you can add more later from Products.")));
    m_productName = addField(step, step->content(), t(QStringLiteral("Product name")), "productNameField");
    auto* numbers = new QHBoxLayout;
    numbers->setSpacing(12);
    step->content()->addLayout(numbers);  // price and stock side by side
    m_price = addField(step, numbers, t(QStringLiteral("Price")), "priceField");
    m_stock = addField(step, numbers, t(QStringLiteral("Stock")), "stockField");
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_stock->setInputMethodHints(Qt::ImhDigitsOnly);
    // An untouched field gives a stock of 10, but only if a product name is entered; clearing the
    // field gives 0.
    m_stock->setText(QStringLiteral("10"));
    m_photoTile = addPictureTile(step, Picture::product, 140, QStringLiteral("Product photo"), "productPhotoTile");
    step->content()->addWidget(m_photoTile);
    return step;
}

QWidget* OnboardingPage::buildDoneStep() {
    auto* done = new QWidget;
    auto* column = new QVBoxLayout(done);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch();
    column->addWidget(new IconView(AppIconKind::checkCircle, [] { return AppFixedColors::color(AppFixedColors::kSuccess); },
                                   80, done),
                      0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(plainLabel(t(QStringLiteral("You’re ready")), done, 1.8, QFont::ExtraBold));
    // Left empty here because the shop name is not known yet; refreshChrome fills it in.
    m_greeting = plainLabel(QString(), done);
    m_greeting->setObjectName(QStringLiteral("doneGreeting"));
    column->addWidget(m_greeting);
    column->addStretch();
    return done;
}

// Brings the bar, the buttons and the greeting into line with m_step and m_busy. It is called
// after each change to either and can be repeated freely, since it sets everything from the
// current state.
void OnboardingPage::refreshChrome() {
    m_back->setVisible(m_step > 0);
    m_back->setEnabled(!m_busy);
    m_skip->setEnabled(!m_busy);
    m_continue->setVisible(m_step > 0);
    m_continue->setLabel(m_step == kLastStep ? t(QStringLiteral("Start selling")) : t(QStringLiteral("Continue")));
    m_continue->setBusy(m_busy);
    // The cast keeps this from being an integer division, which would give 0 until the last step.
    // The welcome page shows 1/kSteps and the last step exactly 1.
    m_progress->setFraction(static_cast<double>(m_step + 1) / kSteps);
    const QString name = m_shopName->text().trimmed();
    m_greeting->setText(t(QStringLiteral("{shop} is set up.\nStart billing whenever you’re ready."),
                          {{QStringLiteral("shop"), name.isEmpty() ? t(QStringLiteral("Your shop")) : name}}));
}

// A plain flag, not a counter: an inner setBusy(false) ends the busy state of an outer caller too,
// which finish() has to allow for.
void OnboardingPage::setBusy(bool busy) {
    m_busy = busy;
    refreshChrome();
}

// Moves without checking or saving; callers do that first. The range is clamped, so a step below 0
// stays on the welcome page. Refreshing before the slide means the last page comes in with the
// current shop name.
void OnboardingPage::goTo(int page) {
    m_step = std::clamp(page, 0, kLastStep);
    refreshChrome();
    m_pages->slideTo(m_step);
}

void OnboardingPage::next() {
    if (m_busy) return;
    // The order matters: with the name or phone missing, validateShop has already shown its
    // message and saveShop is not run.
    if (m_step == 1 && (!validateShop() || !saveShop())) return;
    // Name and phone need no second check, as the only way past step 1 is through the line above.
    if (m_step == 2 && !saveShop()) return;
    if (m_step == 3 && !saveOptionalProduct()) return;
    if (m_step < kLastStep) goTo(m_step + 1);
    else finish(false);
}

// Stops at the first missing field, so one message shows at a time. Text is trimmed first, so a
// name made only of spaces counts as missing.
bool OnboardingPage::validateShop() {
    if (m_shopName->text().trimmed().isEmpty()) {
        AppToast::info(this, t(QStringLiteral("Enter your shop name")));
        return false;
    }
    if (m_phone->text().trimmed().isEmpty()) {
        AppToast::info(this, t(QStringLiteral("Enter phone number")));
        return false;
    }
    return true;
}

// Writes the shop from whatever the fields and picture slots hold now, and returns true only if
// the repository accepted it. Each way out clears the busy flag, whatever it was on entry.
bool OnboardingPage::saveShop() {
    setBusy(true);
    // The whole record is written afresh: the wizard starts a shop, it does not edit one.
    const Shop shop{
        .name = m_shopName->text().trimmed(),
        .addressLine1 = m_address1->text().trimmed(),
        .addressLine2 = m_address2->text().trimmed(),
        .phoneNumber = m_phone->text().trimmed(),
        .upiId = m_upi->text().trimmed(),
        .footerText = QString::fromUtf8(kFooter),
        .gstNumber = QString(),
        .logoPath = m_logo.path(),
        .payQrPath = m_payQr.path(),
        .invoicePrefix = QStringLiteral("INV"),
        .stateCode = QString(),
    };
    // A returned failure and a thrown exception end alike for the caller: a message, the busy flag
    // cleared and false, which keeps the wizard on its step.
    try {
        if (const std::expected<void, Failure> saved = m_setup.shops.updateShop(shop); !saved) {
            AppToast::info(this, saved.error().message);
            setBusy(false);
            return false;
        }
        // Committed only after the record naming both paths was accepted. After a refusal the
        // slots are untouched, so another Continue sends the same paths again.
        m_logo.commit();
        m_payQr.commit();
        m_setup.shopBloc.add(LoadShopEvent{false});
        if (m_setup.scheduleSync) m_setup.scheduleSync();
    } catch (const std::exception& error) {
        qWarning("Could not save shop: %s", error.what());
        AppToast::info(this, t(QStringLiteral("Could not save shop")));
        setBusy(false);
        return false;
    }
    setBusy(false);
    return true;
}

// Returns true when the wizard may move on, which includes a blank name: nothing is added then,
// and any price, stock or photo is ignored.
bool OnboardingPage::saveOptionalProduct() {
    const QString name = m_productName->text().trimmed();
    if (name.isEmpty()) return true;
    // Beyond the largest amount a money field takes, a price is a slip of the keyboard.
    const double price = parseFiniteNumber(m_price->text().trimmed()).value_or(0);
    // A price that cannot be read became 0 above, so "abc", an empty field and a negative number
    // all fail here. The negated comparison would turn away NaN as well.
    if (!(price > 0) || price > AppValidators::kMaxAmount) {
        AppToast::info(this, t(QStringLiteral("Enter a valid price or clear product name to skip")));
        return false;
    }
    bool whole = false;
    // "12" gives 12, while "2.5" or an empty field is no whole number and leaves the flag false,
    // so the stock becomes 0 without a message.
    const qlonglong stock = m_stock->text().trimmed().toLongLong(&whole);

    Product product;
    product.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    product.name = name;
    product.price = price;
    product.stock = whole ? static_cast<double>(stock) : 0;
    if (!m_photo.path().isEmpty()) product.imagePath = m_photo.path();
    product.reorderLevel = 0;  // every number the wizard does not ask for is zero
    // Unlike the two callbacks below, addProduct is called without a check and so must be set: an
    // empty std::function throws. On a refusal the photo stays in its slot for the next try.
    if (const std::expected<void, Failure> added = m_setup.addProduct(product); !added) {
        AppToast::info(this, added.error().message);
        return false;
    }
    // The product names the photo now: a later pick must leave it alone.
    m_photo.reset(m_photo.path());
    if (m_setup.reloadProducts) m_setup.reloadProducts();
    if (m_setup.scheduleSync) m_setup.scheduleSync();
    return true;
}

// Ends the wizard for both Skip and the last Continue. The order counts: the final save comes
// before the discard, which would otherwise drop pictures the record is about to name, and the
// navigation comes last because it may take the page away.
void OnboardingPage::finish(bool skipped) {
    if (m_busy) return;
    setBusy(true);
    // Becomes null if the page is deleted during the calls below, so no member may be touched
    // after the navigation without asking it first.
    const QPointer<OnboardingPage> self(this);
    try {
        if (!skipped && !m_shopName->text().trimmed().isEmpty()) {
            saveShop();  // its outcome does not hold the finish up
            // saveShop has cleared the flag on its way out, so it is set again for the rest of the
            // finish.
            setBusy(true);
        }
        OnboardingGate::markComplete();
        if (m_setup.scheduleSync) m_setup.scheduleSync();
        // Picked but never saved: nothing names these files once the wizard is gone.
        for (PictureSlot* picture : {&m_logo, &m_payQr, &m_photo}) picture->discard();
        if (m_setup.reloadAppData) m_setup.reloadAppData(false);
        if (m_setup.navigation.go) m_setup.navigation.go(QStringLiteral("/"));
    } catch (const std::exception& error) {
        // An exception skips the remaining steps and leaves the wizard open; with the busy flag
        // cleared below, the user can press the button again.
        qWarning("Could not finish the set-up: %s", error.what());
    }
    if (self) setBusy(false);
}

// Pairs with tile(): both must map a picture to the same place, as storePicked uses them together.
// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// Picture gains a value.
PictureSlot& OnboardingPage::slot(Picture which) {
    switch (which) {
        case Picture::logo: return m_logo;
        case Picture::payQr: return m_payQr;
        case Picture::product: break;
    }
    return m_photo;
}

PictureTile* OnboardingPage::tile(Picture which) const {
    switch (which) {
        case Picture::logo: return m_logoTile;
        case Picture::payQr: return m_payQrTile;
        case Picture::product: break;
    }
    return m_photoTile;
}

void OnboardingPage::pickPicture(Picture which) {
    using Choice = PictureSourceSheet::Choice;
    auto* sheet = new PictureSourceSheet(this, QString(),
                                         {{Choice::camera, AppIconKind::camera, QStringLiteral("Camera"), "cameraTile"},
                                          {Choice::gallery, AppIconKind::photoLibrary, QStringLiteral("Gallery"), "galleryTile"}});
    // The page is the connection's context, so the handler cannot run once the page is gone. A
    // result other than camera or gallery changes nothing.
    connect(sheet, &PictureSourceSheet::finished, this, [this, which](Choice choice) {
        if (choice == Choice::camera) storePicked(which, ImageSource::camera);
        if (choice == Choice::gallery) storePicked(which, ImageSource::gallery);
    });
}

void OnboardingPage::storePicked(Picture which, ImageSource source) {
    if (!m_picker) return;
    const ShopImageCropStyle style = which == Picture::logo    ? ShopImageCropStyle::logo
                                     : which == Picture::payQr ? ShopImageCropStyle::payQr
                                                               : ShopImageCropStyle::product;
    // The logo and the payment QR share the shop folder, although each has its own crop style;
    // only the product photo goes to the product folder.
    const PictureFolder folder = which == Picture::product ? PictureFolder::productImages : PictureFolder::shopImages;
    const std::optional<QString> stored = pickPictureFor(this, *m_picker, style, source, folder);
    // With no stored picture, the earlier pick and its preview stay as they were.
    if (!stored) return;
    // Slot and tile change together so that the preview matches the path the next save will use.
    // The pick itself writes no record: that waits for saveShop or, for the product photo,
    // saveOptionalProduct.
    slot(which).replace(*stored);
    tile(which)->setPath(*stored);
}

}  // namespace morvane

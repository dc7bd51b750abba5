/*
 * Shows the shop's public menu link as a QR code that can be printed, copied or opened, or a card
 * that says why there is no link yet and may offer a sync. build() draws the whole column anew
 * from the stored link and the shop's name, and keeps both in m_url and m_shownName. The buttons
 * work on that m_url, and the sync listener compares both values with the stored ones to decide
 * whether to redraw. sync() runs as a coroutine around m_syncing and calls build() before and
 * after, so the page can be destroyed while it waits.
 */
#include "features/settings/presentation/pages/digital_menu_page.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLayoutItem>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

#include "core/auth/auth_session.h"
#include "core/business/business_profile_settings.h"
#include "core/business/public_menu_link.h"
#include "core/data/stowbox_database.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/upi_qr_image.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/primary_button.h"
#include "features/settings/data/digital_menu_sheet.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "features/shop/data/shop_model.h"
#include "features/shop/data/shop_repository_impl.h"

namespace morvane {

namespace {

constexpr int kContentWidth = 480;
// Used both for the label and for rendering the image, so that the code is not scaled; change it
// in this one place.
constexpr int kQrSide = 220;
constexpr const char* kGrey = "color: #4B5563; font-size: 14px;";

// The style is bound to the object name, so the border and background stay on the card and do not
// spread to the labels inside it. The name therefore has to work as a style sheet id.
QFrame* whiteCard(const QString& name, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    card->setStyleSheet(QStringLiteral("#%1 { background: #FFFFFF; border: 1px solid #E5E7EB; border-radius: 16px; }")
                            .arg(name));
    return card;
}

// The style goes into the buttonStyle property, here "outlined" or "text", and not into a style
// sheet of its own.
QPushButton* secondaryButton(const QString& label, const QString& name, const char* style, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(name);
    button->setProperty("buttonStyle", QString::fromLatin1(style));
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The link as it is shown and used: only a stored pair that passes the check.
QString checkedLink() {
    // The settings are read anew on each call, which lets the sync listener notice a changed link.
    // An empty result means no link, and build() then draws the pending card.
    const PublicMenuLink link(StowboxDatabase::settingsBox());
    return link.hasLink() ? link.url() : QString();
}

}  // namespace

// Takes the first name that is not blank: the shop record, then the signed-in user, then the
// translated word "Menu". Names are trimmed, so "  Corner Café " becomes "Corner Café" and a name
// of spaces counts as missing. The result is never blank unless the translation is.
QString DigitalMenuPage::shopName() {
    try {
        // A missing record gives a null pointer and an unreadable one throws; both go on to the
        // session's name.
        const std::shared_ptr<ShopModel> shop =
            StowboxDatabase::shopBox().get(stowbox::Key(ShopRepositoryImpl::kShopKey));
        if (shop && !shop->name.trimmed().isEmpty()) return shop->name.trimmed();
    } catch (const std::exception&) {
        // An unreadable shop record leaves the session's name.
    }
    const std::optional<AuthUser>& user = AuthSession::instance().user();
    if (user && !user->shopName.trimmed().isEmpty()) return user->shopName.trimmed();
    return t(QStringLiteral("Menu"));
}

DigitalMenuPage::DigitalMenuPage(Services services, bool welcome, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_welcome(welcome) {
    setObjectName(QStringLiteral("digitalMenuPage"));
    const SettingsPageFrame frame =
        settingsPageFrame(*this, t(QStringLiteral("Digital menu")), [this] { m_services.navigation.popIfPossible(); }, 0);
    auto* content = new QWidget;
    // build() fills this layout and finds the parent for its widgets through it, so it has to
    // exist before the first build.
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 4, 0, 0);
    m_column->setSpacing(12);
    frame.column->addWidget(centredColumn(content, kContentWidth));
    frame.column->addStretch(1);
    // Syncs run every few seconds in the background: only one that changed the link or the
    // shop's name draws the page again, so a selection in the link is not lost to the others.
    m_syncListener = m_services.addSyncListener([this] {
        if (checkedLink() != m_url || shopName() != m_shownName) build();
    });
    build();
}

// The listener holds a plain pointer to this page, so it must be gone before the page is, or the
// next sync would call into a destroyed object.
DigitalMenuPage::~DigitalMenuPage() {
    m_services.removeSyncListener(m_syncListener);
}

// Can run from inside a click on a widget it replaces: "Sync now" calls sync(), which builds at
// once. The old widgets are therefore removed with deleteLater() and not deleted directly, and
// hidden first so that they do not show beside the new ones until the event loop deletes them.
void DigitalMenuPage::build() {
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        // takeAt() hands over the layout item, which has to be deleted here; that does not delete
        // its widget.
        delete item;
    }
    QWidget* body = m_column->parentWidget();
    // Both values are stored before anything is drawn, since the cards below read them and the
    // sync listener takes them as what is on the screen.
    m_url = checkedLink();
    m_shownName = shopName();
    if (m_welcome) {
        QLabel* heading =
            settingsText(t(QStringLiteral("Your menu QR is ready")), "font-size: 22px; font-weight: 800; color: #0F172A;", body);
        heading->setObjectName(QStringLiteral("digital_menu_welcome"));
        m_column->addWidget(heading);
    }
    m_column->addWidget(settingsText(t(QStringLiteral("Print this QR or leave it on the counter, a table, or at the "
                                                      "entrance. Customers scan it with their phone camera and the "
                                                      "menu opens in the browser.")),
                                     kGrey, body));
    // The print, share, copy and open buttons exist only in the other branch, so their handlers
    // start from a page drawn with a link.
    if (m_url.isEmpty()) {
        m_column->addWidget(pendingCard(body));
    } else {
        m_column->addWidget(
            settingsText(t(QStringLiteral("Items, prices, photos, and offers on that page update after this shop syncs.")),
                         kGrey, body));
        m_column->addWidget(qrCard(body));
        auto* url = settingsText(m_url, "color: #1F2937; font-size: 13px;", body);
        url->setObjectName(QStringLiteral("digital_menu_url"));
        url->setAlignment(Qt::AlignHCenter);
        url->setWordWrap(true);
        url->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_column->addWidget(url);
        auto* printButton = new PrimaryButton(t(QStringLiteral("Print QR")), [this] { print(); }, body);
        printButton->setObjectName(QStringLiteral("digital_menu_print"));
        printButton->setIcon(AppIconKind::printer);
        m_column->addWidget(printButton);
        // As wide as the print button, whose shadow takes its sides.
        auto* others = new QWidget(body);
        auto* buttons = new QVBoxLayout(others);
        buttons->setContentsMargins(24, 0, 24, 0);
        buttons->setSpacing(12);
        QPushButton* share = secondaryButton(t(QStringLiteral("Share link")), QStringLiteral("digital_menu_share"),
                                             "outlined", others);
        // No share sheet on this desktop: the link goes to the clipboard, as it would when sharing fails.
        connect(share, &QPushButton::clicked, this, [this] { copyLink(); });
        buttons->addWidget(share);
        QPushButton* copy =
            secondaryButton(t(QStringLiteral("Copy link")), QStringLiteral("digital_menu_copy"), "outlined", others);
        connect(copy, &QPushButton::clicked, this, [this] { copyLink(); });
        buttons->addWidget(copy);
        QPushButton* open =
            secondaryButton(t(QStringLiteral("Open menu")), QStringLiteral("digital_menu_open"), "text", others);
        connect(open, &QPushButton::clicked, this, [this] { openMenu(); });
        buttons->addWidget(open);
        m_column->addWidget(others);
    }
    // Added with or without a link, so a shop whose menu has not been created yet can still go on
    // from the welcome page.
    if (m_welcome) {
        auto* next = new PrimaryButton(t(QStringLiteral("Continue")),
                                       [this] { m_services.navigation.go(QStringLiteral("/splash")); }, body);
        next->setObjectName(QStringLiteral("digital_menu_continue"));
        m_column->addWidget(next);
    }
}

QWidget* DigitalMenuPage::qrCard(QWidget* parent) const {
    QFrame* card = whiteCard(QStringLiteral("digital_menu_card"), parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(6);
    QLabel* name = settingsText(m_shownName, "font-size: 18px; font-weight: 800; color: #0F172A;", card);
    name->setObjectName(QStringLiteral("digital_menu_shop"));
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name);
    QLabel* scan = settingsText(t(QStringLiteral("Scan to view the menu")), kGrey, card);
    scan->setAlignment(Qt::AlignHCenter);
    column->addWidget(scan);
    auto* qr = new QLabel(card);
    qr->setObjectName(QStringLiteral("digital_menu_qr"));
    // The size is fixed, so the card keeps its layout even when no image can be made from the link
    // and the label stays empty.
    qr->setFixedSize(kQrSide, kQrSide);
    qr->setAlignment(Qt::AlignCenter);
    // Drawn at the size it was made, whole pixels a module, so every module stays square.
    if (const std::optional<QImage> image = UpiQrImage::render(m_url, kQrSide)) qr->setPixmap(QPixmap::fromImage(*image));
    column->addSpacing(6);
    column->addWidget(qr, 0, Qt::AlignHCenter);
    return card;
}

// Tells apart two reasons for a missing link. A shop whose type and flags allow a digital menu is
// told to sync and gets the button; another shop gets the explanation alone, since a sync would
// not bring it a link.
QWidget* DigitalMenuPage::pendingCard(QWidget* parent) {
    QFrame* card = whiteCard(QStringLiteral("digital_menu_pending"), parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    const BusinessProfileSettings& profile = m_services.businessProfile;
    const bool eligible = PublicMenu::availableFor(profile.type(), profile.flags());
    QLabel* explanation =
        settingsText(eligible ? t(QStringLiteral("The menu link is created when this shop syncs. Connect to the "
                                                 "internet, then sync."))
                              : t(QStringLiteral("A digital menu is created for restaurants, cafés, hotels, bakeries, "
                                                 "and similar shops.")),
                     "color: #1F2937; font-size: 15px;", card);
    explanation->setObjectName(QStringLiteral("digital_menu_pending_text"));
    column->addWidget(explanation);
    if (eligible) {
        // While a sync runs the button reads "Syncing…" and is given an empty action. The first
        // branch names std::function because the two sides of the conditional need a common type.
        auto* syncButton = new PrimaryButton(m_syncing ? t(QStringLiteral("Syncing…")) : t(QStringLiteral("Sync now")),
                                             m_syncing ? std::function<void()>() : [this] { sync(); }, card);
        syncButton->setObjectName(QStringLiteral("digital_menu_sync"));
        column->addWidget(syncButton);
    }
    return card;
}

// Serves both "Share link" and "Copy link", and copies the link that is drawn on the page.
void DigitalMenuPage::copyLink() {
    QApplication::clipboard()->setText(m_url);
    AppToast::success(this, t(QStringLiteral("Menu link copied")));
}

void DigitalMenuPage::openMenu() {
    // Strict mode rejects a malformed link, where Qt's default would try to correct it and might
    // open another address than the one shown.
    const QUrl url(m_url, QUrl::StrictMode);
    if (!url.isValid()) return;
    if (!m_services.openUrl(url)) AppToast::error(this, t(QStringLiteral("Could not open the menu")));
}

void DigitalMenuPage::print() {
    // The name is read afresh here, while the link is the one on the page. The same sheet serves
    // the trial below and the real print, so both work on the same content.
    const DigitalMenuSheet sheet{.shopName = shopName(),
                                 .scanLine = t(QStringLiteral("Scan to view the menu")),
                                 .url = m_url,
                                 .fontFiles = m_services.sheetFonts};
    const QString failed = t(QStringLiteral("Could not open the print dialog"));
    // The sheet is made before the dialog opens, so that a missing font or a link without a QR
    // code is told before the user picks a printer.
    if (!digitalMenuSheetPdf(sheet)) {
        AppToast::error(this, failed);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Document"));
    // Set before the dialog so that it starts from this layout. A4 is 210 by 297 mm, so margins of
    // 20 mm on each side leave 170 by 257 mm for the sheet.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                      QPageLayout::Millimeter));
    // The page may be destroyed while the dialog is open. The pointer is then null and the
    // function returns without touching a member; a cancelled dialog returns the same way, without
    // a message.
    QPointer<DigitalMenuPage> self(this);
    if (!m_services.askPrinter(this, printer) || !self) return;
    if (!printDigitalMenuSheet(printer, sheet)) AppToast::error(this, failed);
}

// Runs straight through to the co_await when called, so the flag is set and the button redrawn
// before the click returns. A second call during the wait ends at the first line.
QCoro::Task<> DigitalMenuPage::sync() {
    if (m_syncing) co_return;
    QPointer<DigitalMenuPage> self(this);
    // Set before build(), which reads it to choose the button's label and action.
    m_syncing = true;
    build();
    // Stays empty when the sync throws, whether on the call or during the wait, which keeps that
    // case apart from a sync that returned with ok false.
    std::optional<SyncResult> result;
    try {
        QCoro::Task<SyncResult> running = m_services.syncNow();
        result = co_await std::move(running);
    } catch (const std::exception&) {
        result.reset();
    }
    // The page may have closed during the wait, so no member may be used between the co_await and
    // this check.
    if (!self) co_return;
    const QString fallback = t(QStringLiteral("Could not sync. Check your connection and try again."));
    if (!result) {
        AppToast::error(this, fallback);
    } else if (!result->ok) {
        // The sync's own message is preferred; one that is empty or only spaces gives way to the
        // general text.
        AppToast::error(this, result->message.trimmed().isEmpty() ? fallback : result->message);
    } else {
        // Read again from the settings, because m_url may still be the value drawn before the
        // sync. A sync that succeeds without bringing a usable link shows no message, and the
        // pending card returns.
        const PublicMenuLink link(StowboxDatabase::settingsBox());
        if (PublicMenuLink::looksSafe(link.url(), link.slug()))
            AppToast::success(this, t(QStringLiteral("Your menu link is ready")), t(QStringLiteral("Digital menu")));
    }
    // All three outcomes come through here. The flag has to be cleared before build(), or a
    // pending card would be drawn with "Syncing…" and no action and stay that way.
    m_syncing = false;
    build();
}

}  // namespace morvane

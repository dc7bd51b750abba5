// The digital menu page over a shop database: the QR card of a checked link and its four actions,
// the pending card and its sync (on a sync the test answers), who is told they get no menu, the
// welcome mode, and how the page looks.
#include "features/settings/presentation/pages/digital_menu_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest/QTest>

#include <map>

#include "core/business/business_profile_settings.h"
#include "core/camera/barcode_image_decoder.h"
#include "core/data/stowbox_database.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/primary_button.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "features/settings/data/digital_menu_sheet.h"
#include "features/shop/data/shop_model.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/fake_clock.h"
#include "tests/support/held_sync.h"
#include "tests/support/pdf_reading.h"
#include "tests/support/screen_png.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

const QString kUrl = QStringLiteral("https://menu.morvane.in/menu/chai-point");

// The url and the slug go in as two separate settings, so a test can store a pair that does not
// agree. A page reads them when it is built or when a sync listener runs, so store first and then
// do one of those.
void storeLink(const QString& url, const QString& slug) {
    StowboxDatabase::settingsBox().put("public_menu_url_v1", stowbox::Value(url.toStdString()));
    StowboxDatabase::settingsBox().put("public_menu_slug_v1", stowbox::Value(slug.toStdString()));
}

// Writes the shop record that shopName() tries first. A test that skips this call gets the
// signed-in shop's name, or "Menu" when nobody is signed in.
void storeShopName(const QString& name) {
    auto shop = std::make_shared<ShopModel>();
    shop->name = name;
    StowboxDatabase::shopBox().put("shop_details", shop);
}

// Builds pages over a real temporary shop database but replaces the outside world with recorders:
// syncs, the print dialog, the browser and navigation all end in fields of the fixture. The
// service lambdas capture the fixture, so changing a field such as browserOpens also steers a page
// that is already open.
class DigitalMenuPageTest : public ::testing::Test {
protected:
    // A restaurant is offered a menu, so this is the default profile here; the test about other
    // shops applies another one over it.
    DigitalMenuPageTest() { profile.applyFromServer({{"type", "restaurant"}}, true); }
    // The toast is shared static state, not part of the page, so one left standing would be read
    // by the next test.
    ~DigitalMenuPageTest() override { AppToast::dismiss(); }

    // Each call makes a new page from the present state of the fixture. The font list is copied
    // into the services at this moment, so a later change to `fonts` reaches only pages made after
    // it. The caller owns the page, and it must go before the fixture whose fields it uses.
    std::unique_ptr<DigitalMenuPage> page(bool welcome = false) {
        auto shown = std::make_unique<DigitalMenuPage>(
            DigitalMenuPage::Services{
                .businessProfile = profile,
                .syncNow = sync.run(),
                .addSyncListener =
                    [this](std::function<void()> listener) {
                        // Ids count up from 1 and are not used again, so removing one listener
                        // cannot take away another that was added later.
                        listeners.emplace(++lastListener, std::move(listener));
                        return lastListener;
                    },
                .removeSyncListener = [this](int id) { listeners.erase(id); },
                .openUrl =
                    [this](const QUrl& url) {
                        opened << url.toString();
                        return browserOpens;
                    },
                .askPrinter = [this](QWidget*, QPrinter& printer) { return choosePrinter(printer); },
                .sheetFonts = fonts,
                .navigation = {.go = [this](const QString& location) { went << location; }}},
            welcome);
        shown->resize(1440, 900);
        shown->show();
        // Lets the show and the first layout take effect, because child() finds only widgets that
        // are visible.
        QCoreApplication::processEvents();
        return shown;
    }
    // The print dialog as a user leaves it: paper A4 and the sheet printed to a file.
    bool choosePrinter(QPrinter& printer) {
        // Counted before the choice is looked at, so a cancelled dialog counts as well.
        ++dialogs;
        // What the page offered is read before the output is turned into a PDF below, since that
        // switch may alter the printer's settings.
        offeredPaper = printer.pageLayout().pageSize().id();
        offeredMarginsMm = printer.pageLayout().margins(QPageLayout::Millimeter).left();
        offeredName = printer.docName();
        // False stands for a user who cancels: no output file has been set by then, so nothing may
        // appear at `printed`.
        if (!printerChosen) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    }
    void syncsCompleted() {
        // Walks a copy of the map, so a listener that adds or removes listeners while it runs does
        // not break the loop.
        for (auto& [id, listener] : std::map(listeners)) listener();
        QCoreApplication::processEvents();
    }
    // The one shown: the page draws itself anew and lets the old parts go at the next turn.
    template <class W = QWidget>
    static W* child(QWidget& page, const char* name) {
        // After a redraw the old and the new widget can both exist under one name until the old is
        // deleted; the visibility check picks the new one. Hold no pointer from here across a
        // redraw, ask again instead.
        for (W* found : page.findChildren<W*>(QString::fromLatin1(name)))
            if (found->isVisible()) return found;
        return nullptr;
    }
    // A missing label and an empty one both give an empty string, so use child() or visible()
    // where that difference matters.
    static QString textOf(QWidget& page, const char* name) {
        auto* label = child<QLabel>(page, name);
        return label ? label->text() : QString();
    }
    static bool visible(QWidget& page, const char* name) { return child(page, name) != nullptr; }
    // Gives an empty string when there is no toast. Tests that need to prove that none was shown
    // look at AppToast::data() itself.
    static QString toast() { return AppToast::data().value() ? AppToast::data().value()->message : QString(); }

    // Must stay the first member: the settings below open the settings box while they are being
    // constructed, and the box needs the database to be there. Destruction runs the other way
    // round, so the database also goes last.
    test::TempShopDatabase database;
    test::FakeClock clock;
    RestaurantModeSettings restaurantMode{StowboxDatabase::settingsBox()};
    // Takes references to restaurantMode and clock, so both have to be declared above it.
    BusinessProfileSettings profile{StowboxDatabase::settingsBox(), restaurantMode, clock};
    test::AppThemeScope theme;
    test::HeldSync sync;
    std::map<int, std::function<void()>> listeners;
    int lastListener = 0;
    QStringList opened;
    bool browserOpens = true;
    QStringList fonts = digitalMenuSheetFonts();
    QTemporaryDir folder;
    // Built from `folder`, which must therefore be declared before it. The file goes away with the
    // temporary folder.
    QString printed = folder.filePath(QStringLiteral("printed.pdf"));
    bool printerChosen = true;
    int dialogs = 0;
    QPageSize::PageSizeId offeredPaper = QPageSize::Custom;
    double offeredMarginsMm = 0;
    QString offeredName;
    QStringList went;
};

TEST_F(DigitalMenuPageTest, ACheckedLinkShowsItsCodeAndIsCopiedSharedAndOpened) {
    // The spaces around the stored name are there on purpose: the card is expected to show it
    // trimmed, and in Devanagari as typed.
    storeShopName(QStringLiteral("  गणेश भोजनालय "));
    storeLink(kUrl, QStringLiteral("chai-point"));
    auto shown = page();
    EXPECT_EQ(textOf(*shown, "digital_menu_shop"), QStringLiteral("गणेश भोजनालय"));
    EXPECT_EQ(textOf(*shown, "digital_menu_url"), kUrl);
    auto* qr = child<QLabel>(*shown, "digital_menu_qr");
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->size(), QSize(220, 220));
    // Decodes the picture of the label as drawn, so scaling or a missing quiet margin that spoils
    // the code would show up here, which a look at shownUrl() could not tell.
    const QList<DetectedBarcode> codes = decodeBarcodes(qr->grab().toImage());
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes.front().text, kUrl);

    // Share and copy are expected to do the same thing. Clipboard and toast are cleared before
    // each click, so the second button cannot pass on what the first one left behind.
    for (const char* button : {"digital_menu_share", "digital_menu_copy"}) {
        SCOPED_TRACE(button);
        QApplication::clipboard()->setText("something else");
        AppToast::dismiss();
        child<QPushButton>(*shown, button)->click();
        EXPECT_EQ(QApplication::clipboard()->text(), kUrl);
        EXPECT_EQ(toast(), "Menu link copied");
    }
    child<QPushButton>(*shown, "digital_menu_open")->click();
    EXPECT_EQ(opened, QStringList{kUrl});
    // The page asks through the lambda at each click, so the same open page now meets a browser
    // that refuses.
    browserOpens = false;
    child<QPushButton>(*shown, "digital_menu_open")->click();
    EXPECT_EQ(toast(), "Could not open the menu");
}

TEST_F(DigitalMenuPageTest, PrintOffersA4AndPrintsTheA5Sheet) {
    storeLink(kUrl, QStringLiteral("chai-point"));
    auto shown = page();
    auto* print = child<PrimaryButton>(*shown, "digital_menu_print");
    ASSERT_NE(print, nullptr);

    // The cancelled round comes first, while no file exists yet; after a successful print the
    // check for a missing file would mean nothing.
    printerChosen = false;
    print->button()->click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(QFile::exists(printed)) << "a cancelled dialog printed";
    EXPECT_FALSE(AppToast::data().value());

    printerChosen = true;
    print->button()->click();
    // The dialog is offered A4 with 20 mm margins, yet the file must come out as A5: the sheet's
    // own size is set after the user has chosen the printer.
    EXPECT_EQ(offeredPaper, QPageSize::A4);
    EXPECT_NEAR(offeredMarginsMm, 20, 0.01);
    EXPECT_EQ(offeredName, "Document");
    const QString info = test::pdfInfo(printed);
    EXPECT_TRUE(info.contains("(A5)")) << info.toStdString();
    EXPECT_TRUE(test::pdfText(printed).contains(kUrl));
    // A print that worked is silent; only a failure brings a toast.
    EXPECT_FALSE(AppToast::data().value());

    // A font file gone: told before any dialog opens.
    fonts = {folder.filePath(QStringLiteral("gone.ttf"))};
    // A new page is needed, because the first one still holds its copy of the good font list.
    auto withoutFont = page();
    child<PrimaryButton>(*withoutFont, "digital_menu_print")->button()->click();
    // Still 2, from the cancelled and the printed round: the missing font stopped this third print
    // before the dialog was asked for.
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(toast(), "Could not open the print dialog");
}

TEST_F(DigitalMenuPageTest, WithoutAShopNameTheCardAndTheSheetSayMenu) {
    storeLink(kUrl, QStringLiteral("chai-point"));
    auto shown = page();
    EXPECT_EQ(textOf(*shown, "digital_menu_shop"), "Menu");
    child<PrimaryButton>(*shown, "digital_menu_print")->button()->click();
    EXPECT_TRUE(test::pdfText(printed).contains("Menu"));

    // There is still no shop record at this point, so the name now falls through to the signed-in
    // shop instead of "Menu".
    test::TempShopDatabase::signIn(test::TempShopDatabase::owner());  // whose shop is "Chai Point"
    EXPECT_EQ(DigitalMenuPage::shopName(), "Chai Point");
}

TEST_F(DigitalMenuPageTest, AnUncheckedLinkIsNeverShown) {
    const struct {
        const char* url;
        const char* slug;
    } unsafe[] = {
        {"https://menu.morvane.in/menu/Chai-Point", "Chai-Point"},  // upper case in the slug
        {"https://menu.morvane.in/menu/chai-point", "other-shop"},
        {"https://evil.example/menu/chai-point", "chai-point"},
        {"", ""},
    };
    // Each row breaks the check in its own way, for example a link ending in chai-point beside the
    // slug other-shop. The page is made anew per row, and a refused link must leave the same
    // pending card as no link at all.
    for (const auto& link : unsafe) {
        SCOPED_TRACE(link.url);
        storeLink(QString::fromLatin1(link.url), QString::fromLatin1(link.slug));
        auto shown = page();
        EXPECT_TRUE(shown->shownUrl().isEmpty());
        EXPECT_FALSE(visible(*shown, "digital_menu_qr"));
        EXPECT_EQ(textOf(*shown, "digital_menu_pending_text"),
                  "The menu link is created when this shop syncs. Connect to the internet, then sync.");
    }
}

TEST_F(DigitalMenuPageTest, SyncNowWaitsForALinkAndSaysWhenItCame) {
    auto shown = page();
    // Looks the button up on each use, since the page redraws itself when a sync starts and ends
    // and a kept pointer would go stale.
    const auto syncButton = [&] { return child<PrimaryButton>(*shown, "digital_menu_sync"); };
    ASSERT_NE(syncButton(), nullptr);

    syncButton()->button()->click();
    // The redraw to the busy label happens in the event loop, and the old button has to give way
    // before the label is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(syncButton()->label(), "Syncing…");
    syncButton()->button()->click();  // ignored while one runs
    EXPECT_EQ(sync.runs, 1);
    sync.answer({.ok = true, .message = "Data synced"});
    // The answer resumes the page's coroutine through the event loop, so the result is waited for.
    // The null check covers a turn in which no button is visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return syncButton() && syncButton()->label() == "Sync now"; }));
    EXPECT_FALSE(AppToast::data().value()) << "a sync without a link says nothing";

    syncButton()->button()->click();
    // Stored before the answer, as a real pull would do, because the page looks for the link once
    // the sync has returned.
    storeLink(kUrl, QStringLiteral("chai-point"));  // what the pull stored
    sync.answer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible(*shown, "digital_menu_qr"); }));
    EXPECT_EQ(toast(), "Your menu link is ready");
    EXPECT_EQ(AppToast::data().value()->title, "Digital menu");
}

TEST_F(DigitalMenuPageTest, AFailedSyncSaysWhyAndFreesTheButton) {
    auto shown = page();
    // A message with words is shown as it is; one of blanks only, like the second row, is replaced
    // by the general advice.
    const struct {
        const char* message;
        const char* toast;
    } failures[] = {{"Offline", "Offline"}, {"  ", "Could not sync. Check your connection and try again."}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.toast);
        // Both rounds use one page, so the second click also proves that the first failure freed
        // the button.
        child<PrimaryButton>(*shown, "digital_menu_sync")->button()->click();
        sync.answer({.ok = false, .message = failure.message});
        // The toast of the first round is still standing in the second, so the wait is for the
        // exact new text and not just for some toast.
        ASSERT_TRUE(QTest::qWaitFor([&] { return toast() == failure.toast; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(child<PrimaryButton>(*shown, "digital_menu_sync")->label(), "Sync now");
    }
}

TEST_F(DigitalMenuPageTest, ALinkThatComesWithAnySyncReplacesThePendingCard) {
    auto shown = page();
    ASSERT_EQ(listeners.size(), 1u);
    storeLink(kUrl, QStringLiteral("chai-point"));
    // Here the sync was not started from the page: only the listener it registered can tell it to
    // read the link again.
    syncsCompleted();
    EXPECT_EQ(shown->shownUrl(), kUrl);
    EXPECT_TRUE(visible(*shown, "digital_menu_qr"));
    // Destroying the page must take its id out of the map; a listener left behind would call into
    // a deleted page at the next sync.
    shown.reset();
    EXPECT_TRUE(listeners.empty()) << "a page gone still listens";
}

TEST_F(DigitalMenuPageTest, AShopNotOfferedAMenuIsToldWhoIs) {
    // Overrides the restaurant profile from the fixture, and must come before the page is made so
    // that the page is built for this shop.
    profile.applyFromServer({{"type", "grocery"}, {"flags", {{"tables", false}, {"kot", false}, {"token", false}}}},
                            true);
    auto shown = page();
    EXPECT_EQ(textOf(*shown, "digital_menu_pending_text"),
              "A digital menu is created for restaurants, cafés, hotels, bakeries, and similar shops.");
    // No sync button either, since a sync would bring this shop no link.
    EXPECT_EQ(child(*shown, "digital_menu_sync"), nullptr);
}

TEST_F(DigitalMenuPageTest, WelcomeModeGreetsAndLeadsOnWithOrWithoutALink) {
    // The round without a link has to run first, because a stored link stays in the database for
    // the rest of the test.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked);
        if (linked) storeLink(kUrl, QStringLiteral("chai-point"));
        auto shown = page(true);
        EXPECT_EQ(textOf(*shown, "digital_menu_welcome"), "Your menu QR is ready");
        child<PrimaryButton>(*shown, "digital_menu_continue")->button()->click();
        // value() gives an empty string for an index out of range, so a click that led nowhere
        // fails the check instead of crashing.
        EXPECT_EQ(went.value(went.size() - 1), "/splash");
    }
    // One step per round: two in all means that neither click navigated twice.
    EXPECT_EQ(went.size(), 2);
}

// Draws the pending, linked and welcome states to pictures and expects nothing itself. The pending
// page is made before the link is stored, as it would show the QR card otherwise.
TEST_F(DigitalMenuPageTest, ThePagesAsDrawn) {
    auto pending = page();
    test::saveScreenPng(*pending, QStringLiteral("settings_screens"), QStringLiteral("1440x900_digital_menu_pending"));
    storeShopName(QStringLiteral("गणेश भोजनालय"));
    storeLink(kUrl, QStringLiteral("chai-point"));
    auto linked = page();
    test::saveScreenPng(*linked, QStringLiteral("settings_screens"), QStringLiteral("1440x900_digital_menu"));
    test::saveScreenPng(*linked, QStringLiteral("settings_screens"), QStringLiteral("1280x800_digital_menu"), {1280, 800});
    auto welcome = page(true);
    test::saveScreenPng(*welcome, QStringLiteral("settings_screens"), QStringLiteral("1280x800_digital_menu_welcome"),
                        {1280, 800});
}

}  // namespace
}  // namespace morvane

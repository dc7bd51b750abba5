// A sale in Hindi and in Marathi as a person meets it, past the pages of the side navigation:
// the welcome and sign-in pages, the counter with a line on the bill and its saving, the
// checkout with its discount and customer sheets and the cash taken, the saved bill with its
// receipt and toast, today's report with its columns and its search, and the form of a new item.
// Each shows no English but names and codes.
// Driven through the whole program as a person drives it, against the stand-in server.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "core/sync/sync_service.h"
#include "core/widgets/primary_button.h"
#include "features/billing/presentation/widgets/modal_sheet.h"
#include "features/order/domain/reports/report_cell_text.h"
#include "features/order/presentation/reports/report_table_area.h"
#include "features/order/presentation/reports/reports_page.h"
#include "tests/support/english_on_screen.h"
#include "tests/support/event_loop_click.h"
#include "tests/support/program_rig.h"
#include "tests/support/side_navigation.h"

namespace morvane {
namespace {

using test::shownChild;
using test::waitInEventLoop;

class SaleInALanguage : public ::testing::Test,
                        public test::ProgramRig,
                        public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000))
            << "a sync still runs";
    }

    // Sold below its MRP, so the bill shows what the customer saved.
    const Product salt{
        .id = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .mrp = 30, .stock = 10, .gstRate = 5};

    QList<std::pair<std::string, stowbox::Value>> inTheLanguage() const {
        return {{"app_language_v1", stowbox::Value(std::string(GetParam()))},
                {"app_language_user_choice_v1", stowbox::Value(true)}};
    }

    // Fails the test with what `where` shows in English, if anything; `name` says where that is.
    void expectNoEnglish(const char* where, QWidget* root = nullptr) {
        const QStringList english = test::englishShown(root ? *root : static_cast<QWidget&>(window));
        EXPECT_TRUE(english.isEmpty())
            << "English on " << where << ":\n  " << english.join(QStringLiteral("\n  ")).toStdString();
    }

    // The sign-in, with a look at the welcome page and at the sign-in page on the way.
    void signInLooking() {
        QAbstractButton* existingShop = shownChild<QAbstractButton>(window, QStringLiteral("waSignIn"));
        ASSERT_NE(existingShop, nullptr) << "no welcome page";
        expectNoEnglish("the welcome page");
        test::clickInEventLoop(existingShop);
        QLineEdit* username = shownChild<QLineEdit>(window, QStringLiteral("loginUsername"));
        ASSERT_NE(username, nullptr) << "no sign-in page";
        expectNoEnglish("the sign-in page");
        QTest::keyClicks(username, QStringLiteral("owner"));
        QTest::keyClicks(shownChild<QLineEdit>(window, QStringLiteral("loginPassword")),
                         QStringLiteral("secret"));
        PrimaryButton* submit = shownChild<PrimaryButton>(window, QStringLiteral("loginSubmit"));
        ASSERT_NE(submit, nullptr);
        test::clickInEventLoop(submit->button());
    }

    // The search of the report on show finds a word of the report by what the table shows, and
    // not by the English the report keeps for its exports. False when no cell shows such a word.
    bool searchWhatTheReportShows(ReportsPage& page) {
        ReportTableModel& model = page.table().model();
        QString english, shown;
        for (int r = 0; r < model.rowCount() && english.isEmpty(); ++r) {
            for (int c = 0; c < model.columnCount(); ++c) {
                const QString cell = model.shownRow(r).value(c), seen = model.index(r, c).data().toString();
                if (cell != seen && !isAmountCell(cell)) {
                    english = cell;
                    shown = seen;
                    break;
                }
            }
        }
        if (english.isEmpty()) return false;
        auto* search = shownChild<QLineEdit>(page, QStringLiteral("reports_row_search"));
        EXPECT_NE(search, nullptr);
        if (!search) return true;
        const int rows = model.rowCount();
        // Devanagari arrives from the keyboard's input method as committed text.
        QInputMethodEvent typed;
        typed.setCommitString(shown);
        QCoreApplication::sendEvent(search, &typed);
        EXPECT_GE(model.rowCount(), 1) << "the search for " << shown.toStdString() << " finds no row";
        search->clear();
        QTest::keyClicks(search, english);
        EXPECT_EQ(model.rowCount(), 0) << "the search finds the English " << english.toStdString()
                                       << " that the table does not show";
        search->clear();
        EXPECT_EQ(model.rowCount(), rows);
        return true;
    }

    // A sheet of the checkout opened by the tile `tile`, looked at, and closed by its OK.
    void lookAtCheckoutSheet(const QString& tile) {
        SCOPED_TRACE(tile.toStdString());
        QWidget* opener = shownChild<QWidget>(window, tile);
        ASSERT_NE(opener, nullptr);
        test::clickInEventLoop(opener);
        auto* sheet = shownChild<ModalSheet>(window, QStringLiteral("checkoutSectionSheet"));
        ASSERT_NE(sheet, nullptr) << "no sheet";
        expectNoEnglish(qPrintable(QStringLiteral("the sheet of ") + tile));
        PrimaryButton* ok = sheet->findChild<PrimaryButton*>();
        ASSERT_NE(ok, nullptr);
        test::clickInEventLoop(ok->button());
        ASSERT_TRUE(waitInEventLoop([&] {
            return shownChild<ModalSheet>(window, QStringLiteral("checkoutSectionSheet"), 0) == nullptr;
        }));
    }
};

TEST_P(SaleInALanguage, FromTheSignInToTheReceiptAndTheReportNothingShowsInEnglish) {
    startOnShop({salt}, inTheLanguage());
    signInLooking();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(test::openFromSideNavigation(window, QStringLiteral("nav_new_bill")));
    QWidget* tile = shownChild<QWidget>(window, QStringLiteral("terminal_product_p-salt"));
    ASSERT_NE(tile, nullptr);
    expectNoEnglish("the counter");
    test::clickInEventLoop(tile);
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("terminalCartRowQty")), nullptr)
        << "no line on the bill";
    expectNoEnglish("the counter with a line on the bill");

    QWidget* charge = shownChild<QWidget>(window, QStringLiteral("terminalCharge"));
    ASSERT_NE(charge, nullptr);
    test::clickInEventLoop(charge);
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("checkoutPage")), nullptr) << "no checkout";
    expectNoEnglish("the checkout");
    lookAtCheckoutSheet(QStringLiteral("checkoutDiscountTile"));
    lookAtCheckoutSheet(QStringLiteral("checkoutCustomerTile"));
    QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, Qt::Key_F2);  // cash received
    auto* received = shownChild<QLineEdit>(window, QStringLiteral("checkoutReceived"));
    ASSERT_NE(received, nullptr);
    QTest::keyClicks(received, QStringLiteral("50"));
    expectNoEnglish("the checkout with the cash taken");

    PrimaryButton* save = shownChild<PrimaryButton>(window, QStringLiteral("checkoutSave"));
    ASSERT_NE(save, nullptr);
    test::clickInEventLoop(save->button());
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("receiptPaper")), nullptr)
        << "the bill was not saved";
    expectNoEnglish("the saved bill and its receipt");

    ASSERT_TRUE(test::openFromSideNavigation(window, QStringLiteral("nav_reports")));
    ReportsPage* today = nullptr;
    ASSERT_TRUE(waitInEventLoop([&] {
        for (ReportsPage* page : window.findChildren<ReportsPage*>())
            if (page->isVisible() && !page->isLoading() && !page->isComputing() && page->result() &&
                !page->result()->rows.isEmpty())
                today = page;
        return today != nullptr;
    })) << "today's report does not show the sale";
    expectNoEnglish("today's report");
    bool searched = searchWhatTheReportShows(*today);

    // Every other report of the shop, each of every group: its title, summary, columns and the
    // rows on show.
    const auto reportShown = [this](int type) {
        ReportsPage* shown = nullptr;
        waitInEventLoop([&] {
            for (ReportsPage* page : window.findChildren<ReportsPage*>())
                if (page->isVisible() && !page->isLoading() && !page->isComputing() && page->result() &&
                    int(page->result()->type) == type)
                    shown = page;
            return shown != nullptr;
        });
        return shown;
    };
    QStringList groups;
    for (QAbstractButton* chip : window.findChildren<QAbstractButton*>(QRegularExpression(QStringLiteral("^reports_category_"))))
        if (chip->isVisible()) groups.append(chip->objectName());
    ASSERT_GE(groups.size(), 5) << "too few groups of reports on show";
    int walked = 0;
    for (const QString& group : groups) {
        test::clickInEventLoop(shownChild<QAbstractButton>(window, group));
        QStringList cards;
        ASSERT_TRUE(waitInEventLoop([&] {
            cards.clear();
            for (QAbstractButton* card : window.findChildren<QAbstractButton*>(QRegularExpression(QStringLiteral("^reports_type_"))))
                if (card->isVisible()) cards.append(card->objectName());
            return !cards.isEmpty();
        })) << "the group " << group.toStdString() << " offers no report";
        for (const QString& name : cards) {
            QAbstractButton* card = shownChild<QAbstractButton>(window, name);
            ASSERT_NE(card, nullptr) << name.toStdString();
            const QString title = card->text();
            test::clickInEventLoop(card);
            ReportsPage* page = reportShown(name.section(u'_', 2).toInt());
            if (!page) {
                ADD_FAILURE() << "the report " << name.toStdString() << " did not show";
                continue;
            }
            expectNoEnglish(qPrintable(QStringLiteral("the report ") + name + QStringLiteral(" (") + title + u')'));
            if (!searched) searched = searchWhatTheReportShows(*page);
            ++walked;
        }
    }
    EXPECT_GE(walked, 25) << "too few reports walked";
    EXPECT_TRUE(searched) << "no report showed a word of the language to search for";
}

TEST_P(SaleInALanguage, TheFormOfANewItemShowsNoEnglish) {
    startOnShop({salt}, inTheLanguage());
    signInLooking();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(test::openFromSideNavigation(window, QStringLiteral("nav_items")));
    QAbstractButton* addItem = shownChild<QAbstractButton>(window, QStringLiteral("product_add"));
    ASSERT_NE(addItem, nullptr);
    test::clickInEventLoop(addItem);
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("add_product")), nullptr);
    expectNoEnglish("the form of a new item");
}

INSTANTIATE_TEST_SUITE_P(HindiAndMarathi, SaleInALanguage, ::testing::Values("hi", "mr"));

}  // namespace
}  // namespace morvane

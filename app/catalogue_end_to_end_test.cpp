// An owner fills the catalogue as a shop does on its first day: scrolls the product form with the
// mouse wheel past its drop-downs, adds a category, sets an opening lot's expiry a month on, pastes
// a sheet of items from another program and exports the catalogue and the customers. Driven
// through the whole program, against the stand-in server.
#include "main.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "core/sync/sync_service.h"
#include "core/widgets/primary_button.h"
#include "features/customer/domain/customer_repository.h"
#include "features/inventory/data/stock_lot_model.h"
#include "features/product/data/product_model.h"
#include "tests/support/program_rig.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

using test::shownChild;

class CatalogueEndToEnd : public ::testing::Test, public test::ProgramRig {
protected:
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000))
            << "a sync still runs";
    }

    // The owner's shop sells with GST, counts its stock and keeps batches, so the form shows the
    // GST rate, the opening stock and the opening lot.
    void signInToABatchShop(const QList<Product>& catalogue = {}) {
        answerOwnerSignIn("Ganesh Stores", {{"type", "grocery"}, {"flags", {{"gst", true}, {"batches", true}}}});
        // The owner chose GST on bills and stock tracking before, on this counter.
        startOnShop(catalogue, {{"gst_bill_choice_v1", stowbox::Value(true)},
                         {"stock_tracking_choice_v1", stowbox::Value(true)},
                         {"stock_tracking_enabled_v1", stowbox::Value(true)}});
        signIn();
        ASSERT_NE(shownChild<QPushButton>(window, QStringLiteral("nav_new_bill")), nullptr) << "no home screen";
    }

    // Items, then "Add Item": the add form as the program shows it.
    QWidget* openAddForm() {
        QAbstractButton* items = shownChild<QAbstractButton>(window, QStringLiteral("nav_items"));
        if (!items) return nullptr;
        click(items);
        QPushButton* add = shownChild<QPushButton>(window, QStringLiteral("product_add"));
        if (!add) return nullptr;
        click(add);
        return shownChild<QWidget>(window, QStringLiteral("add_product"));
    }

    // A press and release in the middle of `widget`, then what they set going.
    static void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }

    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The wheel turned `notches` towards the user over the middle of `over`, as the window system
    // hands a turn over: to the deepest widget under the pointer, and on to its parents until one
    // takes it.
    void turnWheel(QWidget* over, int notches) {
        const QPoint inWindow = over->mapTo(&window, over->rect().center());
        QWidget* under = window.childAt(inWindow);
        if (!under) under = &window;
        QWheelEvent wheel(QPointF(under->mapFrom(&window, inWindow)), QPointF(window.mapToGlobal(inWindow)), QPoint(),
                          QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(under, &wheel);
        settle();
    }

    // Settings, "Backup & restore", then the catalogue's CSV import and export.
    QWidget* openImportExport() {
        QAbstractButton* settings = shownChild<QAbstractButton>(window, QStringLiteral("more_settings"));
        if (!settings) return nullptr;
        click(settings);
        for (const char* name : {"settings_backup", "products_import_export"}) {
            QWidget* row = shownChild<QWidget>(window, QLatin1String(name));
            if (!row) return nullptr;
            QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
            settle();
        }
        return shownChild<QWidget>(window, QStringLiteral("product_import_export"));
    }

    static QString exportsFolder() { return QDir(StowboxDatabase::folder()).filePath(QStringLiteral("exports")); }

    // The file a page says it wrote, found where the program keeps its exports.
    static void expectPrivateExport(const QString& path, const char* prefix) {
        const QFileInfo file(path);
        ASSERT_TRUE(file.exists()) << path.toStdString();
        EXPECT_EQ(file.absolutePath(), QFileInfo(exportsFolder()).absoluteFilePath());
        EXPECT_TRUE(file.fileName().startsWith(QLatin1String(prefix)));
        EXPECT_EQ(file.permissions() & 0x0077, 0) << "readable by others";
        EXPECT_EQ(QFileInfo(exportsFolder()).permissions() & 0x0077, 0) << "a folder others can open";
    }
};

// The wheel over the form changed the GST rate, the unit (pcs to dozen) and the category under the
// pointer, and reaching "Add new category…" opened a page.
TEST_F(CatalogueEndToEnd, TheWheelOverAClosedDropDownScrollsTheFormAndChangesNothing) {
    signInToABatchShop();
    QWidget* form = openAddForm();
    ASSERT_NE(form, nullptr) << "no add form";
    auto* scroll = form->findChild<QScrollArea*>(QStringLiteral("product_form_scroll"));
    ASSERT_NE(scroll, nullptr);
    for (const char* name : {"product_gst", "product_unit", "categoryPicker"}) {
        SCOPED_TRACE(name);
        auto* box = form->findChild<QComboBox*>(QLatin1String(name));
        ASSERT_NE(box, nullptr);
        scroll->ensureWidgetVisible(box);
        settle();
        const QString before = box->currentText();
        QScrollBar* bar = scroll->verticalScrollBar();
        const int at = bar->value();
        turnWheel(box, at < bar->maximum() ? 1 : -1);
        EXPECT_EQ(box->currentText(), before);
        EXPECT_NE(window.focusWidget(), box) << "keys typed next would choose in it";
        EXPECT_NE(bar->value(), at) << "the form did not scroll";
    }
    EXPECT_EQ(shownChild<QWidget>(window, QStringLiteral("addCategoryPage"), 0), nullptr);
}

// "Add new category…" opened a page with no background of its own: the form showed through it.
TEST_F(CatalogueEndToEnd, AddNewCategoryOpensAPageThatPaintsTheWholeWindow) {
    signInToABatchShop();
    QWidget* form = openAddForm();
    ASSERT_NE(form, nullptr) << "no add form";
    auto* box = form->findChild<QComboBox*>(QStringLiteral("categoryPicker"));
    ASSERT_NE(box, nullptr);
    form->findChild<QScrollArea*>(QStringLiteral("product_form_scroll"))->ensureWidgetVisible(box);
    settle();
    click(box);
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->view()->isVisible(); })) << "the list did not open";
    QTest::keyClick(box->view(), Qt::Key_End);
    QTest::keyClick(box->view(), Qt::Key_Return);
    settle();
    QWidget* page = shownChild<QWidget>(window, QStringLiteral("addCategoryPage"));
    ASSERT_NE(page, nullptr) << "no page for a new category";
    EXPECT_EQ(page->geometry(), window.rect());
    test::saveShownScreenPng(window, QStringLiteral("catalogue_screens"), QStringLiteral("1440x900_add_category"));
    // What the window shows where the page lies is the page alone.
    const QImage shown = window.grab(page->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage alone = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(shown == alone) << "something below shows through the page";

    QTest::keyClicks(page->findChild<QLineEdit*>(QStringLiteral("categoryNameField")), QStringLiteral("Dairy"));
    QTest::keyClick(page->findChild<QLineEdit*>(QStringLiteral("categoryNameField")), Qt::Key_Return);
    settle();
    EXPECT_EQ(shownChild<QWidget>(window, QStringLiteral("addCategoryPage"), 0), nullptr);
    EXPECT_EQ(box->currentText(), "Dairy");
}

// After paging the calendar to another month, OK kept the day chosen before: a lot meant for
// 18 Dec 2027 was saved as expiring 18 Dec 2026.
TEST_F(CatalogueEndToEnd, TheExpiryCalendarKeepsTheDayOnTheMonthItWasPagedTo) {
    signInToABatchShop();
    QWidget* form = openAddForm();
    ASSERT_NE(form, nullptr) << "no add form";
    for (const auto& [field, text] : {std::pair{"product_name", "Amul Butter"}, std::pair{"product_price", "56"},
                                      std::pair{"product_stock", "10"}}) {
        auto* edit = form->findChild<QLineEdit*>(QLatin1String(field));
        ASSERT_NE(edit, nullptr) << field;
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    auto* section = form->findChild<QPushButton*>(QStringLiteral("product_batch_section"));
    ASSERT_NE(section, nullptr);
    form->findChild<QScrollArea*>(QStringLiteral("product_form_scroll"))->ensureWidgetVisible(section);
    click(section);
    auto* expiry = form->findChild<QPushButton*>(QStringLiteral("product_expiry_date"));
    ASSERT_NE(expiry, nullptr);
    form->findChild<QScrollArea*>(QStringLiteral("product_form_scroll"))->ensureWidgetVisible(expiry);
    settle();

    // The calendar is a modal dialog with a loop of its own: the owner pages it once the click has
    // opened it, and presses OK.
    QDate onShow;
    bool driven = false;
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* calendar = dialog->findChild<QCalendarWidget*>();
        auto* next = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
        const QDate opened = calendar->selectedDate();
        QTest::mouseClick(next, Qt::LeftButton);
        QCoreApplication::processEvents();
        const QDate paged = opened.addMonths(1);
        onShow = QDate(paged.year(), paged.month(), std::min(opened.day(), paged.daysInMonth()));
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        driven = true;
    });
    click(expiry);
    ASSERT_TRUE(driven) << "no calendar opened";
    EXPECT_EQ(expiry->text(), QStringLiteral("Exp %1/%2/%3").arg(onShow.day()).arg(onShow.month()).arg(onShow.year()));

    PrimaryButton* save = shownChild<PrimaryButton>(*form, QStringLiteral("product_save"));
    ASSERT_NE(save, nullptr);
    click(save->button());
    QString id;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const auto& stored : StowboxDatabase::productBox().values())
            if (stored->name == QLatin1String("Amul Butter")) id = stored->id;
        return !id.isEmpty();
    })) << "the product was not saved";
    QList<StockLot> lots;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        lots.clear();
        for (const auto& stored : StowboxDatabase::stockLotBox().values())
            if (stored->productId == id) lots << stored->toEntity();
        return !lots.isEmpty();
    })) << "no opening lot";
    ASSERT_EQ(lots.size(), 1);
    EXPECT_EQ(lots.front().qty, 10);
    ASSERT_TRUE(lots.front().expiry);
    EXPECT_EQ(lots.front().expiry->date(), onShow);
}

// A sheet from another program: a ₹10 biscuit repeating Parle-G's barcode took Parle-G's price and
// stock, an empty name became an item "Item", "1e5" was read as 1 and "5 1/2" as 51, and the
// toast said "+N · updated 0".
TEST_F(CatalogueEndToEnd, APastedSheetNamesEveryRowItRefusedOrChanged) {
    signInToABatchShop();
    QWidget* page = openImportExport();
    ASSERT_NE(page, nullptr) << "no import and export page";

    auto* paste = page->findChild<QPlainTextEdit*>(QStringLiteral("import_export_paste"));
    paste->setPlainText(QStringLiteral("Item Name,Barcode,Selling Price,Stock\n"
                                       "Parle-G 100g,8901719101038,25,40\n"
                                       "Marie Gold,8901719101038,10,5\n"
                                       ",8901063010017,99,\n"
                                       "Sugar,,1e5,5 1/2\n"));
    click(page->findChild<QPushButton*>(QStringLiteral("import_export_import")));
    auto* report = page->findChild<QPlainTextEdit*>(QStringLiteral("import_export_report"));
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->toPlainText(), QStringLiteral("Not saved:\n"
                                                    "Row 3: barcode 8901719101038 is \"Parle-G 100g\" of row 2; not imported\n"
                                                    "Row 4: no name; not imported\n"
                                                    "Check these rows:\n"
                                                    "Row 5: could not read stock"));
    std::map<QString, std::pair<double, double>> stored;  // name to price and stock
    ASSERT_TRUE(QTest::qWaitFor([&] {
        stored.clear();
        for (const auto& product : StowboxDatabase::productBox().values())
            stored[product->name] = {product->price, product->stock};
        return stored.size() == 2;
    })) << "not the two named items";
    EXPECT_EQ(stored[QStringLiteral("Parle-G 100g")], std::pair(25.0, 40.0));
    EXPECT_EQ(stored[QStringLiteral("Sugar")], std::pair(100000.0, 0.0));
    EXPECT_FALSE(stored.contains(QStringLiteral("Marie Gold")));
}

// The catalogue's and the customers' exports were left in /tmp, readable by everyone, and never
// removed.
TEST_F(CatalogueEndToEnd, TheCatalogueAndCustomerExportsStayInTheProgramsOwnFolder) {
    signInToABatchShop({Product{.id = "p-parle", .name = "Parle-G 100g", .barcode = "8901719101038", .price = 25}});
    QWidget* page = openImportExport();
    ASSERT_NE(page, nullptr) << "no import and export page";
    click(page->findChild<QPushButton*>(QStringLiteral("import_export_export")));
    auto* exported = page->findChild<QLabel*>(QStringLiteral("import_export_file"));
    ASSERT_TRUE(exported && exported->isVisible()) << "no export";
    expectPrivateExport(QDir(exportsFolder()).filePath(exported->text()), "morvane_products_");

    // The customers' export goes to the same folder.
    Customer asha{.id = "c-asha", .name = "Asha", .mobile = "9876500001"};
    ASSERT_TRUE(sl().get<CustomerRepository>().upsert(asha));
    QAbstractButton* customers = shownChild<QAbstractButton>(window, QStringLiteral("more_customers"));
    ASSERT_NE(customers, nullptr);
    click(customers);
    QWidget* list = shownChild<QWidget>(window, QStringLiteral("customersPage"));
    ASSERT_NE(list, nullptr);
    QToolButton* exportCustomers = shownChild<QToolButton>(*list, QStringLiteral("customers_export"));
    ASSERT_NE(exportCustomers, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([exportCustomers] { return exportCustomers->isEnabled(); }));
    click(exportCustomers);
    const QStringList written =
        QDir(exportsFolder()).entryList({QStringLiteral("morvane_customers_*.csv")}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    expectPrivateExport(QDir(exportsFolder()).filePath(written.front()), "morvane_customers_");
}

}  // namespace
}  // namespace morvane

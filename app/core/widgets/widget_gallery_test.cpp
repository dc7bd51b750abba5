// Not a check of pixels: draws every shared component in the app's theme to a PNG under
// widget_gallery/ beside the test program, for a person to look at.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

#include "core/theme/live_app_theme.h"
#include "core/widgets/add_category_page.h"
#include "core/widgets/android_only_overlay.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/category_picker.h"
#include "core/widgets/confirm_action_page.h"
#include "core/widgets/image_source_page.h"
#include "core/widgets/input_label.h"
#include "core/widgets/list_filter_header.h"
#include "core/widgets/otp_digit_boxes.h"
#include "core/widgets/otp_verified_burst.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/section_skeleton.h"
#include "core/widgets/stock_badge.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

// Members are built in the order they are declared, so `m_palette` and `m_font` hold the
// application's own look before `m_theme` is given the application. Moving the theme above them
// could leave `TearDown` putting back a themed look.
class WidgetGallery : public ::testing::Test {
protected:
    // Makes the folder itself with its missing parents, and succeeds when it is already there. A
    // failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(m_folder.mkpath(QStringLiteral("."))); }
    void TearDown() override {
        AppToast::dismiss();
        // The toast test sets a source that is a local of its own body, so the pointer must not
        // stay set for a later test.
        AppToast::setTimerSource(nullptr);
        // Style sheet, palette and font belong to the whole application and outlive this fixture;
        // left as they are, they would colour the next test in the same process.
        qApp->setStyleSheet(QString());
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }

    // Lays the widget on a page-coloured sheet of the given size and saves what it draws.
    void save(const char* name, QWidget* content, QSize size) {
        // The layout makes `content` a child of this sheet, so the call takes ownership and the
        // widget is deleted on return. Pass a fresh heap widget and do not touch it afterwards.
        QWidget sheet;
        auto* layout = new QVBoxLayout(&sheet);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->addWidget(content);
        sheet.resize(size);
        sheet.show();
        // Lets the events posted by showing the sheet, its layout among them, run before the
        // picture is taken.
        QCoreApplication::processEvents();
        const QString file = m_folder.filePath(QLatin1String(name) + QStringLiteral(".png"));
        // A file that cannot be written fails the test but does not end it, so the remaining
        // pictures are still drawn.
        EXPECT_TRUE(sheet.grab().save(file)) << file.toStdString();
    }

    // The widgets become children of the returned box, which has no parent until `save` places it.
    // The stretch takes the spare height, so the components gather at the top instead of spreading
    // over the sheet.
    static QWidget* column(std::initializer_list<QWidget*> widgets) {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        for (QWidget* widget : widgets) layout->addWidget(widget);
        layout->addStretch();
        return box;
    }

    QDir m_folder{QCoreApplication::applicationDirPath() + QStringLiteral("/widget_gallery")};
    const QPalette m_palette = QApplication::palette();
    const QFont m_font = QApplication::font();
    test::TempShopDatabase m_database;
    LiveAppTheme m_theme{*qApp};
};

TEST_F(WidgetGallery, DrawsEveryComponent) {
    auto* busy = new PrimaryButton(QStringLiteral("Saving"), [] {});
    busy->setBusy(true);
    auto* withIcon = new PrimaryButton(QStringLiteral("Add item"), [] {});
    withIcon->setIcon(AppIconKind::addCircle);
    // The last button gets `{}` for its action, an empty argument, where the others get a lambda
    // that does nothing: two different cases to draw.
    save("buttons",
         column({new PrimaryButton(QStringLiteral("Save bill"), [] {}), withIcon, busy,
                 new PrimaryButton(QStringLiteral("No action"), {})}),
         {420, 360});

    save("chips_and_badges",
         column({new AppSelectChip(QStringLiteral("Selected"), true, {}),
                 new AppSelectChip(QStringLiteral("Not selected"), false, {}),
                 new AppSelectChip(QStringLiteral("Violet"), true, {}, QColor(0xFF7C3AED)),
                 new StockBadge(24, 5), new StockBadge(3, 0), new StockBadge(0, 0),
                 new InputLabel(QStringLiteral("Category"))}),
         {300, 320});

    auto* header = new ListFilterHeader(
        {.hint = QStringLiteral("Search expenses"), .onPeriodChanged = [](const QString&) {}});
    header->searchField()->setText(QStringLiteral("tea"));
    save("list_filter_header", header, {420, 140});

    // This page and the next differ in their last argument, true here and false there, besides
    // their texts.
    save("confirm_action_page",
         new ConfirmActionPage(QStringLiteral("Void bill"),
                               QStringLiteral("The bill stays in history, marked void."),
                               QStringLiteral("Void bill"), true),
         {420, 560});
    save("confirm_action_page_plain",
         new ConfirmActionPage(QStringLiteral("Hold cart"), QStringLiteral("Hold this cart for later?"),
                               QStringLiteral("Hold"), false),
         {420, 560});
    save("image_source_page", new ImageSourcePage(QStringLiteral("Choose from gallery"), true, true),
         {420, 400});
    save("add_category_page", new AddCategoryPage([](const QString&) {}, [] {}), {420, 400});
    save("category_picker",
         new CategoryPicker({.current = QStringLiteral("Drinks"),
                             .loadOptions =
                                 [] {
                                     return QStringList({"Snacks", "Drinks"});
                                 }}),
         {420, 140});
    save("android_only_overlay",
         new AndroidOnlyOverlay(AndroidOnlyFeature::barcodeScanner, {},
                                QStringLiteral("Use a USB scanner instead.")),
         {480, 640});

    auto* boxes = new OtpDigitBoxes({});
    boxes->field()->setText(QStringLiteral("4821"));
    save("otp_digit_boxes", boxes, {380, 90});
    // Only the host goes to `save`. With margins of 12 on each side, the 380 by 380 sheet leaves
    // it 356 by 356, a size it gets only after the burst was built.
    auto* burstHost = new QWidget;
    new OtpVerifiedBurst(burstHost);
    save("otp_verified_burst", burstHost, {380, 380});

    save("skeletons", column({new SectionSkeleton(200, 24, 8), new SectionSkeletonGrid}), {400, 520});
    save("skeleton_list", new SectionSkeletonList, {400, 720});
}

TEST_F(WidgetGallery, DrawsTheToasts) {
    // Time moves only when the loop advances it, so no toast is waited for and each is drawn at
    // the same moment of its showing.
    test::FakeTimerSource time;
    AppToast::setTimerSource(&time);
    const std::function<void(QWidget*)> shows[] = {
        [](QWidget* w) { AppToast::success(w, QStringLiteral("Bill saved and sent to the printer")); },
        [](QWidget* w) {
            AppToast::error(w, QStringLiteral("Check the cable and try again."),
                            QStringLiteral("Printer offline"));
        },
        [](QWidget* w) { AppToast::warning(w, QStringLiteral("Only 2 left of Masala Tea")); },
        [](QWidget* w) {
            AppToast::info(w, QStringLiteral("Synced with the other counters"), QStringLiteral("Sync"));
        },
    };
    int i = 0;
    for (const auto& show : shows) {
        auto* screen = new QWidget;
        // As large as the sheet, whose margins are zero, so the toast's screen fills the picture
        // to its edges.
        screen->setMinimumSize(480, 110);
        QWidget sheet;
        auto* layout = new QVBoxLayout(&sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        sheet.resize(480, 110);
        sheet.show();
        // Called once the sheet is up, so the toast is raised over a screen that is already shown.
        show(screen);
        time.advance(300);  // in place
        QCoreApplication::processEvents();
        // Counts up before use: the pictures are toast_1 to toast_4, in the order of `shows`.
        const QString file = m_folder.filePath(QStringLiteral("toast_%1.png").arg(++i));
        EXPECT_TRUE(sheet.grab().save(file));
        // The toast goes while its screen still lives; the sheet deletes that screen as this pass
        // of the loop ends.
        AppToast::dismiss();
    }
}

}  // namespace
}  // namespace morvane

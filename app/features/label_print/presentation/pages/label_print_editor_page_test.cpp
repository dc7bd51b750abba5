// The label editor as a user drives it: a product's label with its QR code, drawn at both
// desktop sizes; the tools that follow the selection; leaving, renaming and printing, each of
// which saves; and the print with its progress and its one toast.
#include "features/label_print/presentation/pages/label_print_editor_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/widgets/app_select_chip.h"
#include "core/widgets/app_toast.h"
#include "features/label_print/domain/label_pay_qr.h"
#include "features/label_print/presentation/widgets/label_design_canvas.h"
#include "features/label_print/presentation/widgets/label_print_progress.h"
#include "features/label_print/presentation/widgets/label_print_sheet.h"
#include "features/label_print/presentation/widgets/label_qr_dialog.h"
#include "features/label_print/presentation/widgets/label_text_dialog.h"
#include "tests/support/label_screen_rig.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

// The price of 45 should reach the payment code as "45.00", and the Devanagari name should survive
// into the label unchanged.
const Product kPoha{.id = "p1", .name = "पोहा Poha 500 g", .barcode = "8901030865275", .barcodeType = "ean13",
                    .price = 45};

// Runs the real page against the rig's store, clock and navigation, and takes the printer's place
// with a lambda that records what it is given.
class LabelEditorTest : public ::testing::Test, protected test::LabelScreenRig {
protected:
    // With both arguments empty the page makes a blank label. Closing the returned page saves, so
    // tests that check this let it go out of scope before reading the store.
    std::unique_ptr<LabelPrintEditorPage> open(std::optional<LabelPrintTemplate> label,
                                               std::optional<Product> product = std::nullopt) {
        auto page = std::make_unique<LabelPrintEditorPage>(LabelPrintEditorPage::Setup{
            .label = std::move(label),
            .product = std::move(product),
            .store = store,
            .clock = clock,
            .navigation = navigation(),
            .print = [this](int copies, bool gap, LabelDrawing drawing,
                            std::function<void(int, int)> progress) -> QCoro::Task<PrintJobResult> {
                // Recorded before any progress is reported. The real job builder runs here to
                // measure the page, and the print buttons are read now because they are off only
                // while this call is under way. It reads m_page, so the page must still be open.
                printed.push_back({copies, gap, TorvellLabelJob::build(gap, drawing).pageBytes.size(),
                                   !tool(*m_page, "label_tool_print")->isEnabled() &&
                                       !tool(*m_page, "label_editor_print")->isEnabled()});
                // The dialog's text is read right after each report, since the next one overwrites
                // it.
                for (int i = 1; i <= copies; ++i) {
                    progress(i, copies);
                    progressSeen << findProgressText();
                }
                co_return printResult;
            },
            .shop = [] { return std::optional(Shop{.name = "Ganesh Stores", .upiId = "ganesh@okaxis"}); },
            .pickPicture = {}});
        page->resize(1280, 800);
        page->show();
        m_page = page.get();
        QCoreApplication::processEvents();
        return page;
    }
    // The page has no parent and is therefore its own window, so dialogs opened on window() are
    // found among its children.
    QString findProgressText() const {
        const auto* progress = m_page ? m_page->findChild<LabelPrintProgress*>() : nullptr;
        return progress ? progress->text() : QString();
    }
    static QToolButton* tool(const QWidget& page, const char* name) { return page.findChild<QToolButton*>(name); }
    // A click, then what it queued: dialogs it closed go, so the next one found is the new one.
    static void click(QWidget* widget) {
        // Leaves only this helper when the widget is missing; the test itself goes on.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    struct Printed {
        int copies;
        bool gap;
        qsizetype pageBytes;
        bool printToolsOff;  // while the printer was asked
    };
    // One entry per call of the print function, not per copy.
    std::vector<Printed> printed;
    QStringList progressSeen;
    // The result of each print until a test replaces it; it is read when the print ends.
    PrintJobResult printResult{.jobId = "torvell-1", .status = PrintJobStatus::dataSent, .message = "Print data sent"};
    QWidget* m_page = nullptr;
};

// Follows the payment code from the item's price and the shop's UPI id through the dialog into the
// element on the label.
TEST_F(LabelEditorTest, AProductsLabelWithAPaymentCodeIsDrawnAtBothDesktopSizes) {
    auto page = open(std::nullopt, kPoha);
    click(tool(*page, "label_tool_qr"));
    auto* dialog = page->findChild<LabelQrDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLineEdit*>("label_qr_amount")->text(), "45.00");  // the item's price
    EXPECT_EQ(dialog->findChild<QLineEdit*>("label_qr_upi")->text(), "ganesh@okaxis");
    for (const QSize size : {QSize(1440, 900), QSize(1280, 800)})
        test::saveScreenPng(*page, "label_screens", QStringLiteral("editor_qr_dialog_%1").arg(size.width()), size);
    click(dialog->findChild<QPushButton*>("label_qr_generate"));

    const LabelField* qr = page->model().selected();
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->kind, LabelFieldKind::qr);
    EXPECT_EQ(readLabelPayQr(qr->content)->upiId, "ganesh@okaxis");
    EXPECT_EQ(readLabelPayQr(qr->content)->amount, "45.00");
    EXPECT_EQ(page->model().current().name, "पोहा Poha 500 g");
    page->alignSelected();
    click(page->findChild<QWidget*>("label_align_right"));
    // The label is 50 mm wide, so an element aligned right has x plus width equal to 50, within
    // rounding. The selection is asked for again because an edit may move the fields that the
    // earlier pointer led to.
    EXPECT_NEAR(page->model().selected()->xMm + page->model().selected()->wMm, 50, 1e-9);
    for (const QSize size : {QSize(1440, 900), QSize(1280, 800)})
        test::saveScreenPng(*page, "label_screens", QStringLiteral("editor_%1").arg(size.width()), size);
}

// Walks one page through a chain of steps, each starting from the state the last one left, so
// their order matters.
TEST_F(LabelEditorTest, ToolsFollowTheSelectionAndUndo) {
    auto page = open(std::nullopt);
    const QStringList needSelection{"label_tool_copy", "label_tool_lock", "label_tool_rotate", "label_tool_left",
                                    "label_tool_bold", "label_editor_properties", "label_editor_delete"};
    for (const QString& name : needSelection) EXPECT_FALSE(tool(*page, name.toLatin1())->isEnabled()) << name.toStdString();
    EXPECT_FALSE(tool(*page, "label_tool_undo")->isEnabled());

    click(tool(*page, "label_tool_box"));  // a box asks nothing and is selected
    // A box switches on everything in the list but Bold, which asks for a selected text.
    for (const QString& name : needSelection)
        EXPECT_EQ(tool(*page, name.toLatin1())->isEnabled(), name != "label_tool_bold") << name.toStdString();
    EXPECT_TRUE(tool(*page, "label_tool_undo")->isEnabled());

    click(tool(*page, "label_tool_undo"));
    EXPECT_TRUE(tool(*page, "label_tool_redo")->isEnabled());
    EXPECT_FALSE(tool(*page, "label_tool_copy")->isEnabled());  // its element is gone
    EXPECT_TRUE(tool(*page, "label_editor_delete")->isEnabled());  // the id is still selected

    // A new edit after an undo drops the steps that could be redone, so Redo goes off below.
    click(page->findChild<AppSelectChip*>("label_size_40×30"));
    EXPECT_EQ(page->model().current().layout.widthMm, 40);
    EXPECT_FALSE(tool(*page, "label_tool_redo")->isEnabled());
    EXPECT_TRUE(page->findChild<AppSelectChip*>("label_size_40×30")->isSelected());
    click(page->findChild<AppSelectChip*>("label_paper_continuous"));
    EXPECT_FALSE(page->model().current().gapPaper);

    // A QR text no symbol holds is left off the label, and the editor says so.
    EXPECT_FALSE(page->findChild<QLabel*>("label_editor_warning")->isVisibleTo(page.get()));
    click(tool(*page, "label_tool_qr"));
    auto* qr = page->findChild<LabelQrDialog*>();
    qr->findChild<QLineEdit*>("label_qr_amount")->clear();
    // 3000 letters are more than the 2953 bytes the largest QR symbol holds at its lowest error
    // correction, so no size of label could make it fit.
    qr->findChild<QLineEdit*>("label_qr_other")->setText(QString(3000, QLatin1Char('x')));
    qr->submit();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->findChild<QLabel*>("label_editor_warning")->isVisibleTo(page.get()));
    // The new code is still selected, so Delete removes it, and the warning goes in the same
    // redraw.
    click(tool(*page, "label_editor_delete"));
    EXPECT_FALSE(page->findChild<QLabel*>("label_editor_warning")->isVisibleTo(page.get()));

    // A text asked for and cleared still adds a text element.
    click(tool(*page, "label_tool_text"));
    auto* text = page->findChild<LabelTextDialog*>();
    ASSERT_NE(text, nullptr);
    text->field()->clear();
    click(text->findChild<QPushButton*>("label_text_ok"));
    EXPECT_EQ(page->model().selected()->kind, LabelFieldKind::text);
    EXPECT_EQ(page->model().selected()->content, "Text");
}

// A new label opened with the placeholder "Label" on it, which printed on every sticker left so,
// and a text added to it came at 6.5 mm, a third of a 25 mm sticker for one word.
TEST_F(LabelEditorTest, ANewLabelStartsEmptyAndAddedTextComesAtTheSizeOfANameLine) {
    {
        auto page = open(std::nullopt);
        // Asks for no visible field rather than no field at all, so a blank may carry hidden ones.
        EXPECT_TRUE(std::ranges::none_of(page->model().current().layout.fields,
                                         [](const LabelField& f) { return f.visible; }));
        click(tool(*page, "label_tool_text"));
        auto* text = page->findChild<LabelTextDialog*>();
        ASSERT_NE(text, nullptr);
        text->field()->setText("Fresh Rice");
        click(text->findChild<QPushButton*>("label_text_ok"));
        const LabelField* added = page->model().selected();
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->content, "Fresh Rice");
        // The sizes are compared exactly, as they are set values and not results of a calculation.
        EXPECT_EQ(added->fontMm, 3.2);
        EXPECT_EQ(added->hMm, 5);
    }
    // The page went out of scope above, and its destructor wrote the label; nothing else in this
    // test saves.
    ASSERT_EQ(store.load().size(), 1u);
    const std::vector<LabelField> saved = store.load()[0].layout.fields;
    EXPECT_EQ(std::ranges::count_if(saved, [](const LabelField& f) { return f.visible; }), 1)
        << "read back, the blank is no stacked design";
}

// A Code 128 too long for its field at one dot a module was printed at fractions of a dot, and no
// reader decoded it; it is left off the label now, and the editor says so before printing.
TEST_F(LabelEditorTest, ABarcodeTooLongForItsFieldAtOneDotAModuleIsSaidBeforePrinting) {
    // The same field room is tried with a long and a short code, so only the length decides
    // whether the warning shows.
    auto page = open(std::nullopt);
    auto* warning = page->findChild<QLabel*>("label_editor_warning");
    click(tool(*page, "label_tool_barcode"));
    auto* code = page->findChild<LabelTextDialog*>();
    ASSERT_NE(code, nullptr);
    // 31 characters at 11 modules each make 341 modules in code set B, before the start, check and
    // stop symbols. The whole 50 mm label is 400 dots wide, and the field has to fit within it.
    code->field()->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123"));
    click(code->findChild<QPushButton*>("label_text_ok"));
    ASSERT_EQ(page->model().selected()->kind, LabelFieldKind::barcode);
    EXPECT_TRUE(warning->isVisibleTo(page.get()));
    EXPECT_EQ(warning->text(), "Barcode too long for this width");

    click(tool(*page, "label_editor_delete"));
    EXPECT_FALSE(warning->isVisibleTo(page.get()));
    // A short code in the same room prints, and nothing is said.
    click(tool(*page, "label_tool_barcode"));
    code = page->findChild<LabelTextDialog*>();
    ASSERT_NE(code, nullptr);
    // 8 characters make only 88 modules before the start, check and stop symbols.
    code->field()->setText(QStringLiteral("PG100-26"));
    click(code->findChild<QPushButton*>("label_text_ok"));
    EXPECT_FALSE(warning->isVisibleTo(page.get()));
}

// Covers two of the ways a label is saved: at once after a rename, and when the page is destroyed.
TEST_F(LabelEditorTest, LeavingAndRenamingSaveTheLabel) {
    {
        auto page = open(std::nullopt);
        page->rename();
        auto* dialog = page->findChild<LabelTextDialog*>();
        // The empty store below also shows that opening the page and its dialog writes nothing.
        dialog->field()->setText("   ");
        click(dialog->findChild<QPushButton*>("label_text_ok"));
        EXPECT_TRUE(store.load().empty());  // a blank name changes nothing
        page->rename();
        dialog = page->findChild<LabelTextDialog*>();
        // The spaces around the name are trimmed, and the store holds the label while the page is
        // still open.
        dialog->field()->setText(" Shelf ");
        click(dialog->findChild<QPushButton*>("label_text_ok"));
        ASSERT_EQ(store.load().size(), 1u);
        EXPECT_EQ(store.load()[0].name, "Shelf");
        EXPECT_EQ(page->findChild<QLabel*>("label_editor_title")->text(), "Shelf");
        // Added after the rename was saved, so only the save on leaving can bring it into the
        // store.
        click(tool(*page, "label_tool_line"));
    }
    const std::vector<LabelPrintTemplate> saved = store.load();
    // Still one label: the second save replaced the first instead of adding another.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(std::ranges::any_of(saved[0].layout.fields, [](const LabelField& f) {
        return f.kind == LabelFieldKind::line;
    }));  // left with the line it had
}

// Prints twice from one page, first with success and then with a failure, which also shows that
// the page is ready again after the first print.
TEST_F(LabelEditorTest, APrintAsksForCopiesSavesThemAndShowsItsProgressThenOneToast) {
    LabelPrintTemplate label = LabelPrintTemplate::fromProduct(kPoha, clock);
    // More than the sheet allows: it opens at 99 with Plus switched off.
    label.copies = 150;
    auto page = open(label);
    click(tool(*page, "label_tool_print"));
    auto* sheet = page->findChild<LabelPrintSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->copies(), 99);
    EXPECT_FALSE(sheet->findChild<QToolButton*>("label_print_plus")->isEnabled());
    // 99 less 96 leaves the 3 copies expected from here on.
    for (int i = 0; i < 96; ++i) click(sheet->findChild<QToolButton*>("label_print_minus"));
    EXPECT_EQ(sheet->findChild<QLabel*>("label_print_copies")->text(), "3");
    click(sheet->findChild<QWidget*>("label_print_go")->findChild<QPushButton*>());
    EXPECT_EQ(store.load().at(0).copies, 3);  // saved before the printer is asked
    // The print starts from a timer, so it is waited for. The events run afterwards let the page
    // close the dialog, switch its buttons on and show the toast.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !printed.empty(); }));
    QCoreApplication::processEvents();

    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].copies, 3);
    EXPECT_TRUE(printed[0].gap);
    // 50 mm is 400 dots, or 50 bytes a row, and 25 mm is 200 rows: 10,000 bytes of picture, 10,010
    // with the 8 and the 2.
    EXPECT_EQ(printed[0].pageBytes, 8 + 50 * 200 + 2);  // 50 × 25 mm at 203 dpi
    EXPECT_TRUE(printed[0].printToolsOff);
    // The page asks the printer once for all three copies, and the dialog follows the reports made
    // during that one call.
    EXPECT_EQ(progressSeen, (QStringList{"Printing 1 of 3", "Printing 2 of 3", "Printing 3 of 3"}));
    EXPECT_TRUE(tool(*page, "label_tool_print")->isEnabled());
    EXPECT_EQ(AppToast::data().value()->message, "Print data sent");

    printResult = PrintJobResult::failure("Main/Counter printer not configured", "no_counter_printer");
    page->print();
    // The sheet of the first print is no longer among the children, so this finds the new one. The
    // copies are left as they are.
    click(page->findChild<LabelPrintSheet*>()->findChild<QWidget*>("label_print_go")->findChild<QPushButton*>());
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed.size() == 2; }));
    QCoreApplication::processEvents();
    // On a failure the toast carries the result's own message, unlike the fixed text after a
    // success.
    EXPECT_EQ(AppToast::data().value()->message, "Main/Counter printer not configured");
    EXPECT_EQ(AppToast::data().value()->type, ToastType::error);
}

}  // namespace
}  // namespace morvane

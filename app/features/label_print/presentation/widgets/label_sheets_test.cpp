// The editor's properties sheet and QR code dialog: what they start from, the payment link they
// build or refuse, and the element the sheet hands back.
#include "features/label_print/presentation/widgets/label_field_sheet.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "core/widgets/app_switch.h"
#include "features/label_print/domain/label_pay_qr.h"
#include "features/label_print/presentation/widgets/label_qr_dialog.h"
#include "tests/support/screen_png.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// Opens the sheets over a real, shown host window and records what the properties sheet emits, so
// a test can tell a refused save from a finished one.
class LabelSheetsTest : public ::testing::Test {
protected:
    LabelSheetsTest() {
        test::needApplication();
        host.resize(1280, 800);
        host.show();
    }
    // The second argument supplies the shop's payee, which the payment switch fills in. The sheet
    // is a child of the host, and the connection is tied to the host as well.
    LabelFieldSheet* sheet(const LabelField& field) {
        auto* s = new LabelFieldSheet(&host, field, [] { return LabelFieldSheet::ShopPayee{"ganesh@okaxis", "Ganesh"}; });
        QObject::connect(s, &LabelFieldSheet::finished, &host, [this](const std::optional<LabelField>& f) { result = f; });
        return s;
    }
    // Finds a child by object name, as a line edit unless another type is given. A missing name is
    // reported with that name.
    template <class T = QLineEdit>
    T* in(QWidget* sheet, const char* name) {
        T* found = sheet->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The named widget wraps the actual button, so the click goes to the QPushButton inside it.
    static void save(QWidget* sheet) {
        QTest::mouseClick(sheet->findChild<QWidget*>("label_sheet_save")->findChild<QPushButton*>(), Qt::LeftButton);
    }

    QWidget host;
    // The outer optional tells whether the sheet has emitted at all, the inner one whether it
    // handed back an element. A refused save leaves the outer one empty.
    std::optional<std::optional<LabelField>> result;
};

TEST_F(LabelSheetsTest, APaymentCodeOpensAsItsPartsAndOnlyOtherCodesAsText) {
    struct Case {
        const char* content;
        bool payment;
    };
    // Only the first content has both the upi scheme and a payee address. The second lacks pa and
    // the third has another scheme, so both open as plain text.
    const Case cases[] = {
        {"upi://pay?pa=shop@okaxis&pn=Shop&am=45.00&tn=Tea", true},
        {"upi://pay?pn=Shop&am=45.00", false},
        {"https://pay?pa=shop@okaxis", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        LabelFieldSheet* s = sheet({.id = "q", .kind = LabelFieldKind::qr, .content = c.content});
        EXPECT_EQ(in<AppSwitch>(s, "label_sheet_payment")->isChecked(), c.payment);
        // Visibility is asked relative to the sheet, so the answer does not depend on whether the
        // windows above it are shown.
        EXPECT_EQ(in(s, "label_sheet_content")->isVisibleTo(s), !c.payment);
        if (c.payment) {
            EXPECT_EQ(in(s, "label_sheet_upi")->text(), "shop@okaxis");
            EXPECT_EQ(in(s, "label_sheet_amount")->text(), "45.00");
            EXPECT_EQ(in(s, "label_sheet_note")->text(), "Tea");
        }
        // Dismisses this case's sheet before the next one opens over the same host.
        QTest::keyClick(s, Qt::Key_Escape);
    }
}

// Follows one sheet through both switch directions and then two saves, the first refused and the
// second accepted, so each step relies on the fields left by the one before.
TEST_F(LabelSheetsTest, ThePaymentSwitchFillsTheShopOnceAndRefusesWhatMakesNoLink) {
    LabelFieldSheet* s = sheet({.id = "q", .kind = LabelFieldKind::qr, .content = "Hello"});
    // Typed before the first switch to payment, this name gives way to the shop's.
    in(s, "label_sheet_payee")->setText("typed name");
    s->setPayment(true);
    EXPECT_EQ(in(s, "label_sheet_upi")->text(), "ganesh@okaxis");
    EXPECT_EQ(in(s, "label_sheet_payee")->text(), "Ganesh");
    EXPECT_FALSE(in(s, "label_sheet_content")->isVisibleTo(s));
    s->setPayment(false);
    in(s, "label_sheet_upi")->setText("own@upi");
    in(s, "label_sheet_payee")->setText("Own");
    s->setPayment(true);
    EXPECT_EQ(in(s, "label_sheet_upi")->text(), "own@upi");  // a typed id is left as it is
    EXPECT_EQ(in(s, "label_sheet_payee")->text(), "Own");

    // An amount of zero makes no link: nothing is emitted, the sheet stays open and its error line
    // says why.
    in(s, "label_sheet_amount")->setText("0");
    save(s);
    EXPECT_FALSE(result);
    EXPECT_EQ(in<QLabel>(s, "label_sheet_pay_error")->text(), "Enter an amount");
    in(s, "label_sheet_amount")->setText("12.5");
    save(s);
    ASSERT_TRUE(result && *result);
    // The link is compared by reading its parts back, so the test does not depend on their order
    // or escaping. The amount typed as 12.5 comes back with two decimals, as 12.50.
    EXPECT_EQ(readLabelPayQr((*result)->content), (LabelPayQrParts{"own@upi", "Own", "12.50", ""}));
    EXPECT_EQ((*result)->symbology, "qr");
}

TEST_F(LabelSheetsTest, SavingWritesEveryValueBackAndKeepsWhatDidNotRead) {
    // The font size and rotation lie outside what the controls offer, to show what the sheet
    // displays for them and what it writes back.
    LabelFieldSheet* s = sheet({.id = "t", .kind = LabelFieldKind::text, .xMm = 2, .yMm = 3, .fontMm = 20,
                                .rotation = 450, .content = "  Tea  "});
    EXPECT_EQ(in<QSlider>(s, "label_sheet_font")->value(), 140);  // shown at its 14 mm end
    EXPECT_EQ(in<QLabel>(s, "label_sheet_font_line")->text(), "Font size 20.0 mm");
    EXPECT_TRUE(in<QPushButton>(s, "label_sheet_rotate_1")->isChecked());  // 450 is 90
    // This does not read as a number, so the old x of 2 is kept, while the y below reads as 4.25
    // in spite of its spaces.
    in(s, "label_sheet_x")->setText("abc");
    in(s, "label_sheet_y")->setText(" 4.25 ");
    in<QPushButton>(s, "label_sheet_align_2")->click();
    save(s);
    ASSERT_TRUE(result && *result);
    const LabelField& text = **result;
    EXPECT_EQ(text.content, "Tea");
    EXPECT_EQ(text.xMm, 2);
    EXPECT_EQ(text.yMm, 4.25);
    // The slider was not moved, so the size stays at 20 although the slider could only show 14.
    // The rotation, by contrast, is written back as the 90 its button stands for.
    EXPECT_EQ(text.fontMm, 20);
    EXPECT_EQ(text.rotation, 90);
    EXPECT_EQ(text.align, TextAlignMode::right);
    EXPECT_EQ(text.symbology, "code128");

    // Cleared so that the first save cannot satisfy the checks on the second.
    result.reset();
    // A rotation of 45 matches none of the quarter turns and shows as 0, and the symbology
    // "EAN-13" is matched to the key "ean13".
    s = sheet({.id = "b", .kind = LabelFieldKind::barcode, .rotation = 45, .showCodeText = true, .content = "8901030865275",
               .symbology = "EAN-13"});
    EXPECT_TRUE(in<QPushButton>(s, "label_sheet_rotate_0")->isChecked());
    EXPECT_EQ(in<QComboBox>(s, "label_sheet_symbology")->currentData().toString(), "ean13");
    in<AppSwitch>(s, "label_sheet_show_code")->click();
    // The picture is taken before saving, while the sheet is still open, and so shows the code
    // text already switched off.
    test::saveScreenPng(host, "label_screens", "properties_sheet", QSize(1280, 800));
    save(s);
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->fontMm, 3.2);
    EXPECT_FALSE((*result)->showCodeText);
    EXPECT_EQ((*result)->symbology, "ean13");
}

TEST_F(LabelSheetsTest, TheQrDialogTakesOtherTextOnlyWithoutAnAmount) {
    struct Case {
        const char* upi;
        const char* amount;
        const char* other;
        std::optional<QString> content;
        const char* error;
    };
    // The first row is the only one that succeeds, with its text trimmed. The row with "ignored"
    // has an amount, so its malformed UPI id is reported and the other text does not rescue it.
    const Case cases[] = {
        {"", "", "  https://ganesh.shop  ", "https://ganesh.shop", ""},
        {"shop@okaxis", "", "", std::nullopt, "Enter an amount"},
        {"", "10", "", std::nullopt, "Enter a UPI ID"},
        {"shopokaxis", "10", "ignored", std::nullopt, "Enter a UPI ID like name@bank"},
        {"shop@okaxis", "-5", "", std::nullopt, "Enter an amount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // The handler below holds a reference to this local, so each case has to close its dialog
        // before the iteration ends: by the submit itself, or by Escape after a refusal.
        std::optional<std::optional<QString>> closed;
        auto* dialog = new LabelQrDialog(&host, c.amount, c.upi, "Ganesh");
        QObject::connect(dialog, &LabelQrDialog::finished, &host, [&closed](const std::optional<QString>& v) { closed = v; });
        in(dialog, "label_qr_other")->setText(c.other);
        dialog->submit();
        if (c.content) {
            ASSERT_TRUE(closed);
            EXPECT_EQ(*closed, c.content);
            continue;
        }
        // A refused submit emits nothing; the later Escape then emits an empty content, which the
        // outer optional keeps apart from no signal at all.
        EXPECT_FALSE(closed);
        EXPECT_EQ(in<QLabel>(dialog, "label_qr_error")->text(), c.error);
        QTest::keyClick(dialog, Qt::Key_Escape);
        ASSERT_TRUE(closed);
        EXPECT_EQ(*closed, std::nullopt);
    }
}

}  // namespace
}  // namespace morvane

// The code boxes: one report per distinct complete code, digits only, six at most, whatever way
// the text arrives.
#include "core/widgets/otp_digit_boxes.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Each test gets its own boxes, already shown and focused, and reads the reports through
// reportsAfterEvents(). The list is never cleared within a test, so an expected list is the whole
// history so far.
class OtpDigitBoxesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_boxes.resize(330, 52);
        m_boxes.show();
        QApplication::setActiveWindow(&m_boxes);
        QCoreApplication::processEvents();  // the first frame asks for the focus
    }

    // The report comes after the boxes have drawn, from the event loop.
    QStringList reportsAfterEvents() {
        QCoreApplication::processEvents();
        return m_reports;
    }
    QLineEdit* field() const { return m_boxes.field(); }

    // Declared before the boxes because their callback writes into it: members are destroyed in
    // reverse order, so the list outlives the boxes.
    QStringList m_reports;
    OtpDigitBoxes m_boxes{{.onCompleted = [this](const QString& code) { m_reports << code; }}};
};

TEST_F(OtpDigitBoxesTest, TypingSixDigitsReportsOnceAndRetypingTheLastReportsAgain) {
    ASSERT_TRUE(field()->hasFocus());
    EXPECT_EQ(field()->objectName(), "otp_digits");
    QTest::keyClicks(field(), QStringLiteral("123456"));
    EXPECT_EQ(reportsAfterEvents(), QStringList({"123456"}));

    QTest::keyClicks(field(), QStringLiteral("7"));  // a seventh digit goes nowhere
    EXPECT_EQ(field()->text(), "123456");
    EXPECT_EQ(reportsAfterEvents(), QStringList({"123456"}));

    QTest::keyClick(field(), Qt::Key_Backspace);
    EXPECT_EQ(m_boxes.activeBox(), 5);  // the freed box
    // The code is the same as the one reported before, yet a second report is expected: dropping
    // to five digits in between makes it count as new.
    QTest::keyClicks(field(), QStringLiteral("6"));
    EXPECT_EQ(reportsAfterEvents(), QStringList({"123456", "123456"}));
}

TEST_F(OtpDigitBoxesTest, TypedLettersAndSpacesAreIgnored) {
    QTest::keyClicks(field(), QStringLiteral("1a2 b3"));
    EXPECT_EQ(field()->text(), "123");
    EXPECT_EQ(m_boxes.activeBox(), 3);
    EXPECT_TRUE(reportsAfterEvents().isEmpty());
}

TEST_F(OtpDigitBoxesTest, APasteOfEightDigitsKeepsTheFirstSixAndReportsOnce) {
    // The space has to go before the cut to six. Cutting first would keep "1234 5", which holds
    // only five digits.
    QGuiApplication::clipboard()->setText(QStringLiteral("1234 5678"));
    field()->paste();
    EXPECT_EQ(field()->text(), "123456");
    EXPECT_EQ(reportsAfterEvents(), QStringList({"123456"}));
}

TEST_F(OtpDigitBoxesTest, TextSetByTheScreenIsCutToItsFirstSixDigitsAndReportedOnce) {
    // The eight digits are 98765432, of which six stay. The first six characters, "98-76-", would
    // give only four.
    field()->setText(QStringLiteral("98-76-54-32"));
    EXPECT_EQ(field()->text(), "987654");
    EXPECT_EQ(reportsAfterEvents(), QStringList({"987654"}));
    EXPECT_EQ(m_boxes.activeBox(), 5);  // all six there: the last box is the active one
}

TEST_F(OtpDigitBoxesTest, LettersInTextSetByTheScreenDoNotCountAsDigits) {
    // Eight characters but four digits: completeness goes by digits, so nothing is reported and
    // box 4, counted from 0, is next.
    field()->setText(QStringLiteral("12 ab 34"));
    EXPECT_EQ(m_boxes.digits(), "1234");
    EXPECT_EQ(m_boxes.activeBox(), 4);
    EXPECT_TRUE(reportsAfterEvents().isEmpty());
}

TEST_F(OtpDigitBoxesTest, TheSameCompleteCodeSetTwiceIsReportedOnce) {
    field()->setText(QStringLiteral("111111"));
    field()->setText(QStringLiteral("111111 "));  // differs as text, not as a code
    EXPECT_EQ(reportsAfterEvents(), QStringList({"111111"}));
}

TEST_F(OtpDigitBoxesTest, DisabledBoxesTakeNeitherFocusNorTyping) {
    // SetUp gave the field the focus. It is dropped first, so that the check below shows whether
    // the click brought it back.
    field()->clearFocus();
    m_boxes.setInputEnabled(false);
    QTest::mouseClick(&m_boxes, Qt::LeftButton, {}, QPoint(30, 26));
    QTest::keyClicks(field(), QStringLiteral("123456"));
    EXPECT_FALSE(field()->hasFocus());
    EXPECT_EQ(m_boxes.activeBox(), -1);
    EXPECT_EQ(field()->text(), "");
    EXPECT_TRUE(reportsAfterEvents().isEmpty());
}

TEST(OtpDigitBoxesGoneTest, BoxesGoneBeforeTheirReportReportNothing) {
    QStringList reports;
    auto* boxes = new OtpDigitBoxes({.onCompleted = [&reports](const QString& code) { reports << code; }});
    boxes->field()->setText(QStringLiteral("123456"));
    // Deleted after the code is complete but before the event loop runs, which is when a report
    // would be delivered.
    delete boxes;
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.isEmpty());
}

}  // namespace
}  // namespace morvane

// The amount typed against a due: taken exactly as typed, or refused with the reason, never cut
// down to the due or to paise by the store behind it.
#include "core/utils/due_payment_amount.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(PaymentAgainstDue, TakesWhatWasTypedOrSaysWhyNot) {
    struct Case {
        const char* typed;
        double outstanding;
        double taken;         // when `refusal` is none
        const char* refusal;  // none: taken
    } cases[] = {
        {"1250.00", 1250, 1250, nullptr},
        {" 5 ", 1250, 5, nullptr},
        {"20.50", 20.5, 20.5, nullptr},
        {"20.500", 20.5, 20.5, nullptr},
        // A due worked out of bills can lie a hair off its paise: it is the due as shown.
        {"100.00", 99.995, 100, nullptr},
        {"0.01", 0.01, 0.01, nullptr},
        // "20.00" and a 5 typed after it: the store would have applied 20.00 and said nothing.
        {"20.005", 20, 0, "Enter a valid amount."},
        {"0.005", 20, 0, "Enter a valid amount."},
        {"20.01", 20, 0, "Amount is more than the outstanding \u20b920.00"},
        {"125000.50", 1'25'000, 0, "Amount is more than the outstanding \u20b91,25,000.00"},
        {"1,250.00", 1250, 0, "Enter a valid amount."},
        {"", 1250, 0, "Enter a valid amount."},
        {"0", 1250, 0, "Enter a valid amount."},
        {"-5", 1250, 0, "Enter a valid amount."},
        {"5 rupees", 1250, 0, "Enter a valid amount."},
        {"1e3", 1250, 0, "Enter a valid amount."},
        {"inf", 1250, 0, "Enter a valid amount."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto amount = paymentAgainstDue(QString::fromLatin1(c.typed), c.outstanding);
        if (c.refusal) {
            ASSERT_FALSE(amount.has_value()) << *amount;
            EXPECT_EQ(amount.error(), QString::fromUtf8(c.refusal));
        } else {
            ASSERT_TRUE(amount.has_value()) << amount.error().toStdString();
            EXPECT_DOUBLE_EQ(*amount, c.taken);
        }
    }
}

// The field starts with the whole due, in a form it reads back: a grouped "1,250.00" was refused
// as not a number when collected untouched.
TEST(PaymentAgainstDue, TheWholeDueAsTheFieldStartsIsTaken) {
    for (const double due : {0.01, 20.0, 1250.0, 12'34'567.5, 99.995}) {
        SCOPED_TRACE(due);
        const QString start = dueAmountFieldText(due);
        EXPECT_FALSE(start.contains(QLatin1Char(',')));
        const auto amount = paymentAgainstDue(start, due);
        ASSERT_TRUE(amount.has_value()) << amount.error().toStdString();
        EXPECT_NEAR(*amount, due, 0.005);
    }
    EXPECT_EQ(dueAmountFieldText(1250), QStringLiteral("1250.00"));
}

}  // namespace
}  // namespace morvane

// Payment links in a label's QR code: read back into their parts, and refused with the reason
// the user can act on.
#include "features/label_print/domain/label_pay_qr.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(LabelPayQr, OnlyUpiPaymentLinksWithAnIdRead) {
    struct Case {
        const char* text;
        std::optional<LabelPayQrParts> parts;
    };
    // Each refused row breaks one thing: the id is absent, the host is not pay, the scheme is not
    // upi, or the text is no link. The second row shows that capitals are accepted and that absent
    // parts come back empty.
    const Case cases[] = {
        {" upi://pay?pa=shop@okaxis&pn=Ganesh%20Stores&am=45.00&tn=Poha ",
         LabelPayQrParts{"shop@okaxis", "Ganesh Stores", "45.00", "Poha"}},
        {"UPI://PAY?pa=shop@okaxis", LabelPayQrParts{.upiId = "shop@okaxis"}},
        {"upi://pay?pn=Shop&am=5", std::nullopt},
        {"upi://mandate?pa=shop@okaxis", std::nullopt},
        {"https://pay?pa=shop@okaxis", std::nullopt},
        {"plain text", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readLabelPayQr(c.text), c.parts);
    }
}

TEST(LabelPayQr, TheFirstFaultIsNamed) {
    struct Case {
        const char* amount;
        const char* upi;
        std::optional<QString> error;
    };
    // The bad ids come with a good amount and the bad amounts with a good id, so each message has
    // a single cause.
    const Case cases[] = {
        {"45", "  ", "Enter a UPI ID"},
        {"45", "shopokaxis", "Enter a UPI ID like name@bank"},
        {"", "shop@okaxis", "Enter an amount"},
        {"0", "shop@okaxis", "Enter an amount"},
        {"-5", "shop@okaxis", "Enter an amount"},
        {"five", "shop@okaxis", "Enter an amount"},
        {" 45.5 ", " shop@okaxis ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " / " + c.upi);
        EXPECT_EQ(labelPayQrError(c.amount, c.upi), c.error);
        // A link must be built exactly when no error is reported.
        EXPECT_EQ(buildLabelPayQr(c.amount, "Ganesh", "", c.upi).has_value(), !c.error);
    }
    const QString link = *buildLabelPayQr("45.5", "Ganesh Stores", "Poha", " shop@okaxis ");
    // The trip back shows what building changes: 45.5 becomes "45.50" and the id loses its blanks,
    // while the space in the payee survives.
    EXPECT_EQ(readLabelPayQr(link), (LabelPayQrParts{"shop@okaxis", "Ganesh Stores", "45.50", "Poha"}));
}

}  // namespace
}  // namespace morvane

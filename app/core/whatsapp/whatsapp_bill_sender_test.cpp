// The WhatsApp bill against the stand-in back office: the form it uploads, each refusal's text,
// the private picture that never outlives the send, the 20-second claim and the switch.
#include "core/whatsapp/whatsapp_bill_sender.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/business/business_profile_settings.h"
#include "core/whatsapp/whatsapp_bill_exception.h"
#include "core/whatsapp/whatsapp_bill_message.h"
#include "core/whatsapp/whatsapp_bill_settings.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "tests/support/account_call_test.h"
#include "tests/support/fake_clock.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

using test::ScriptedReply;

constexpr const char* kPath = "/api/whatsapp_bill";

// The customer name, mobile and invoice number carry extra spaces or a country code, so a test can
// tell cleaned fields from raw ones.
Bill savedBill() {
    Bill b;
    b.id = "b-7";
    b.billNo = "INV 25/26  0007";
    b.createdAt = QDateTime(QDate(2026, 3, 5), QTime(14, 45));
    b.items.append(BillLineItem{.name = QStringLiteral("पनीर"), .price = 120, .quantity = 2, .unit = "pcs"});
    b.subtotal = b.total = b.cashAmount = 240;
    b.customerName = "  Walk-In  ";
    b.customerMobile = "+91 98765 43210";
    return b;
}

// One text part of the multipart form as it is sent, up to the line end after the value, so a
// match proves the whole value and not just its beginning.
QByteArray field(const char* name, const QString& value) {
    return QByteArray("Content-Disposition: form-data; name=\"") + name + "\"\r\n\r\n" + value.toUtf8() + "\r\n";
}

// Members are built in declaration order and the sender comes last, since it keeps references to
// the profile and clock and takes its folder from scratch. The token is read through a callback,
// so a test can change it after the sender exists.
class WhatsAppBillSenderTest : public test::AccountCallTest {
protected:
    WhatsAppBillSenderTest() { test::needApplication(); }

    // An empty text stands for a send that ended normally. Another kind of exception is not
    // caught, so it fails the test instead of passing for a refusal.
    QString sendFailure(Bill bill = savedBill(), Shop shop = {}) {
        try {
            test::finish(sender.send(std::move(bill), std::move(shop)));
        } catch (const WhatsAppBillException& failure) {
            return failure.message();
        }
        return {};
    }
    // Nothing of the customer's is left on disk, and nobody else could have read it meanwhile.
    void expectNoPictureLeft() const {
        const QFileInfo folder(imageFolder());
        if (!folder.exists()) return;
        // Qt reports the current user's rights in separate User bits beside the owner's. With
        // those masked out, the rest equals the owner's three rights only if group and others have
        // none.
        EXPECT_EQ(folder.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_TRUE(QDir(imageFolder()).isEmpty(QDir::Files | QDir::NoDotAndDotDot));
    }
    QString imageFolder() const { return QDir(scratch.path()).filePath("pictures"); }

    test::FakeClock clock;
    RestaurantModeSettings restaurantMode{database.settings()};
    BusinessProfileSettings profile{database.settings(), restaurantMode, clock};
    QTemporaryDir scratch;
    std::optional<QString> token = QStringLiteral("tok-9");
    WhatsAppBillSender sender{{.http = http,
                               .token = [this] { return token; },
                               .profile = profile,
                               .clock = clock,
                               .imageFolder = imageFolder()}};
};

TEST_F(WhatsAppBillSenderTest, UploadsTheCleanedFieldsAndTheReceiptPictureThenDeletesIt) {
    server.on("POST", kPath, ScriptedReply::json(200, {{"ok", true}}));

    EXPECT_EQ(sendFailure(savedBill(), Shop{.name = "  "}), "");

    const std::optional<test::RecordedRequest> request = server.lastRequestTo(kPath);
    ASSERT_TRUE(request);
    const test::RecordedRequest& sent = *request;
    EXPECT_EQ(sent.header("Authorization"), "Bearer tok-9");
    EXPECT_EQ(sent.header("X-Api-Token"), "tok-9");
    // Traced from savedBill(): "+91 98765 43210" loses its prefix and spaces, "Walk-In" becomes
    // "Customer", the blank shop name becomes "Shop", the double space in the invoice number
    // shrinks to one, and 240 gets two decimals.
    for (const QByteArray& part : {field("phone", "9876543210"), field("customer_name", "Customer"),
                                   field("shop_name", "Shop"), field("invoice_no", "INV 25/26 0007"),
                                   field("amount", "240.00")})
        EXPECT_TRUE(sent.body.contains(part)) << part.toStdString();
    // Built from the cleaned number: the raw one, with its two spaces, would give two underscores
    // before 0007.
    EXPECT_TRUE(sent.body.contains("form-data; name=\"image\"; filename=\"Invoice_INV_25_26_0007.jpg\""));
    // The picture is a real JPEG of the receipt.
    const qsizetype start = sent.body.indexOf("\xff\xd8\xff");
    // indexOf() gives -1 when no JPEG start is found. The slice below runs on past the picture
    // into the form's closing bytes, which the image reader does not need.
    ASSERT_GT(start, 0);
    EXPECT_FALSE(QImage::fromData(sent.body.mid(start)).isNull());
    expectNoPictureLeft();
}

TEST_F(WhatsAppBillSenderTest, EachRefusalEndsWithItsOwnTextAndLeavesNoPicture) {
    struct Case {
        const char* name;
        std::function<void(Bill&)> change;
        std::optional<ScriptedReply> reply;  // none: nothing may reach the server
        bool signedOut;
        const char* failure;
    };
    // The first three bills fail in compose() and the fourth case has no token, so none of them
    // may reach the server. The others get as far as a reply, and their text comes from it or from
    // the fallback.
    const Case cases[] = {
        {"nine-digit mobile", [](Bill& b) { b.customerMobile = "987654321"; }, std::nullopt, false,
         "Add a 10-digit WhatsApp number on this bill."},
        {"blank bill number", [](Bill& b) { b.billNo = "   "; }, std::nullopt, false,
         "This bill is missing an invoice number or amount."},
        {"total not a number", [](Bill& b) { b.total = std::numeric_limits<double>::quiet_NaN(); }, std::nullopt,
         false, "This bill is missing an invoice number or amount."},
        {"signed out", [](Bill&) {}, std::nullopt, true, "Sign in again to send the bill on WhatsApp."},
        {"ok false without a reason", [](Bill&) {}, ScriptedReply::json(200, {{"ok", false}}), false,
         "Could not send the bill on WhatsApp."},
        {"server's own reason", [](Bill&) {},
         ScriptedReply::json(500, {{"ok", false}, {"error", "  WhatsApp number not on WhatsApp  "}}), false,
         "WhatsApp number not on WhatsApp"},
        {"401 shows its text and signs nobody out", [](Bill&) {},
         ScriptedReply::json(401, {{"ok", false}, {"error", "Session expired"}}), false, "Session expired"},
        {"not JSON", [](Bill&) {}, ScriptedReply::text(502, "Bad gateway"), false,
         "Could not send the bill on WhatsApp."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server's list keeps growing across the cases, so each one counts from here.
        const qsizetype before = server.requests().size();
        // A case that expects no request still gets a reply that would succeed, so a send let
        // through by mistake shows as an empty text and a count of 1.
        server.on("POST", kPath, c.reply.value_or(ScriptedReply::json(200, {{"ok", true}})));
        token = c.signedOut ? std::optional<QString>() : QStringLiteral("tok-9");
        Bill bill = savedBill();
        c.change(bill);
        EXPECT_EQ(sendFailure(bill), c.failure);
        EXPECT_EQ(server.requests().size() - before, c.reply ? 1 : 0);
        expectNoPictureLeft();
    }
}

TEST_F(WhatsAppBillSenderTest, AServerThatNeverAnswersIsUnreachable) {
    ScriptedReply slow = ScriptedReply::json(200, {{"ok", true}});
    // With the reply held back the send can end only by failing, and that must come out as the
    // unreachable text, not as a refusal.
    slow.held = true;
    server.on("POST", kPath, slow);

    try {
        finishAfterTimeOut(sender.send(savedBill(), Shop{.name = "Ganesh"}));
        ADD_FAILURE() << "the send ended as sent";
    } catch (const WhatsAppBillException& failure) {
        EXPECT_EQ(failure.message(), "Could not reach the server. Check the internet and try again.");
    }
    server.releaseHeld();
    expectNoPictureLeft();
}

TEST_F(WhatsAppBillSenderTest, AnAutomaticSendIsClaimedForTwentySecondsFromTheFirstClaim) {
    EXPECT_TRUE(sender.claimAutoSend("b-1"));
    // The fake clock steps in milliseconds: 5,000 and 15,000 add up to exactly 20 seconds, the
    // first moment a new claim is granted. "b-2" is granted in between because each bill has its
    // own claim.
    clock.advance(5'000);
    EXPECT_FALSE(sender.claimAutoSend("b-1"));
    EXPECT_TRUE(sender.claimAutoSend("b-2"));
    // The refusal at 5 s kept the first claim's time, so 20 s after it the bill is free again.
    clock.advance(15'000);
    EXPECT_TRUE(sender.claimAutoSend("b-1"));
    clock.advance(25'000);
    EXPECT_TRUE(sender.claimAutoSend("b-1"));
}

TEST(WhatsAppBillMessageTest, NamesAreCleanedAndWalkInsBecomeCustomer) {
    // A walk-in word counts only as the whole name, whatever its case: "GUEST" is replaced but
    // "Guest House" stays.
    const std::pair<const char*, const char*> customers[] = {
        {"  Walk-In  ", "Customer"}, {"GUEST", "Customer"},  {"walk in", "Customer"}, {"", "Customer"},
        {" Asha   Rao ", "Asha Rao"}, {"Guest House", "Guest House"},
    };
    for (const auto& [given, sent] : customers) {
        SCOPED_TRACE(given);
        EXPECT_EQ(WhatsAppBillMessage::customerFor(QString::fromUtf8(given)), sent);
    }
    EXPECT_EQ(WhatsAppBillMessage::shopFor(" \t "), "Shop");
    EXPECT_EQ(WhatsAppBillMessage::customerFor(QString(250, 'a')).size(), 200);
    EXPECT_EQ(WhatsAppBillMessage::amountFor(std::numeric_limits<double>::infinity()), "");
    // The nearest double to 8.795 lies just below it, so two decimals give 8.79 and not 8.80.
    EXPECT_EQ(WhatsAppBillMessage::amountFor(8.795), "8.79");
    EXPECT_EQ(WhatsAppBillSender::imageFileName("INV/25-26/0001"), "Invoice_INV_25-26_0001.jpg");
}

TEST(WhatsAppBillSettingsTest, OnlyAStoredTrueTurnsItOn) {
    test::TempShopDatabase database;
    WhatsAppBillSettings settings(database.settings());
    EXPECT_FALSE(settings.enabled());
    database.settings().put("whatsapp_bill_auto_v1", stowbox::Value(QStringLiteral("true").toStdString()));
    EXPECT_FALSE(settings.enabled());
    settings.setEnabled(true);
    EXPECT_TRUE(settings.enabled());
    // A second object on the same box sees the switch, so the value is stored and not just held in
    // memory.
    EXPECT_TRUE(WhatsAppBillSettings(database.settings()).enabled());
}

}  // namespace
}  // namespace morvane

// The menu photo scan against the stand-in server: the form it uploads, the items it keeps from
// the reply with their names and units cleaned, and the refusals.
#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "core/auth/auth_api.h"
#include "tests/support/account_call_test.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::Refusal;
using test::refusalOf;
using test::ScriptedReply;

// Runs the menu scan call against a scripted server and checks both directions. Each test scripts
// a reply for the scan path, finishes the scan, and then looks at the returned items, the recorded
// request or the refusal. The script has to be in place before the scan runs, and the request can
// be read only after it.
class MenuScanCallTest : public test::AccountCallTest {
protected:
    QCoro::Task<QList<MenuScanItem>> scan(QString instructions = {}) {
        // The length is given because the photo is raw bytes, not text: two bytes above 0x7f and
        // the four letters make 6.
        return AuthApi(http).scanMenuCard("hi", "restaurant", QByteArray("\xff\xd8menu", 6), "card.jpg",
                                          std::move(instructions), "tok-5");
    }
    // The text of one form part from its header to the line break after the value. That closing
    // break makes a match cover the whole value, so "hi" would not match a longer value that
    // starts with "hi".
    static QByteArray field(const char* name, const char* value) {
        return QByteArray("Content-Disposition: form-data; name=\"") + name + "\"\r\n\r\n" + value + "\r\n";
    }
};

TEST_F(MenuScanCallTest, UploadsThePhotoWithItsFieldsAndReadsTheProposals) {
    // Nine proposals go in and eight come out: "Water" has price 0 and is dropped. "Basmati Rice"
    // has its price as text, which must count like a number.
    const Json reply = {
        {"ok", true},
        {"items", Json::array({
                      Json{{"name", "Paneer Tikka / 250 g 180"}, {"unit", "plate"}, {"price", 180}},
                      Json{{"name", "Basmati Rice per kg ₹ 120"}, {"price", "120"}},
                      Json{{"name", "Samosa / pc"}, {"unit", "box"}, {"price", 15}},
                      Json{{"name", "Tea -"}, {"price", 10}},
                      Json{{"name", "Masala Chai 20"}, {"price", 20}},
                      Json{{"name", "Atta"}, {"unit", "Kilogram"}, {"price", 45}},
                      Json{{"name", "Dal"}, {"unit", "500 gm"}, {"price", 60}},
                      Json{{"name", "Sweets"}, {"unit", "box"}, {"price", 300}},
                      Json{{"name", "Water"}, {"price", 0}},
                  })}};
    server.on("POST", "/api/menu_scan", ScriptedReply::json(200, reply));

    // The blanks around the instructions must be gone in the upload, which the "instructions" part
    // below checks.
    const QList<MenuScanItem> items = test::finish(scan("  only the drinks page  "));

    QList<std::pair<QString, QString>> read;
    for (const MenuScanItem& item : items) read.append({item.name, item.unit});
    // "Samosa / pc" gives "pcs" although its unit says "box", since the rate in the name wins.
    // "Masala Chai 20" keeps its 20, because without a rate the number belongs to the name.
    const QList<std::pair<QString, QString>> expected = {
        {"Paneer Tikka", "250g"},  {"Basmati Rice", "kg"}, {"Samosa", "pcs"}, {"Tea", "pcs"},
        {"Masala Chai 20", "pcs"}, {"Atta", "kg"},         {"Dal", "500g"},   {"Sweets", "box"},
    };
    EXPECT_EQ(read, expected);

    // A copy: the request lives inside the optional the server hands back.
    const std::optional<test::RecordedRequest> request = server.lastRequestTo("/api/menu_scan");
    // Stops the test here when no request was recorded, as the next line dereferences the
    // optional.
    ASSERT_TRUE(request);
    const test::RecordedRequest& sent = *request;
    // The same token is expected in two headers, once as a bearer token and once bare.
    EXPECT_EQ(sent.header("Authorization"), "Bearer tok-5");
    EXPECT_EQ(sent.header("X-Api-Token"), "tok-5");
    EXPECT_TRUE(sent.header("Content-Type")->startsWith("multipart/form-data; boundary="));
    for (const QByteArray& part :
         {field("action", "scan"), field("business_type", "restaurant"), field("app_language", "hi"),
          field("instructions", "only the drinks page")})
        EXPECT_TRUE(sent.body.contains(part)) << part.toStdString();
    EXPECT_TRUE(sent.body.contains("form-data; name=\"image\"; filename=\"card.jpg\""));
    EXPECT_TRUE(sent.body.contains("Content-Type: application/octet-stream"));
    // The photo's bytes must arrive unchanged between the blank line that ends the part's headers
    // and the line break that closes the part.
    EXPECT_TRUE(sent.body.contains(QByteArray("\r\n\r\n\xff\xd8menu\r\n")));
}

TEST_F(MenuScanCallTest, BlankInstructionsAreNotSent) {
    // "items" is a text here, not an array. With "ok" true that reads as an empty list, not as a
    // refusal.
    server.on("POST", "/api/menu_scan", ScriptedReply::json(200, {{"ok", true}, {"items", "none"}}));
    EXPECT_TRUE(test::finish(scan("   ")).isEmpty());
    // The whole part is left out; an empty "instructions" field would fail this check.
    EXPECT_FALSE(server.lastRequestTo("/api/menu_scan")->body.contains("name=\"instructions\""));
}

TEST_F(MenuScanCallTest, RefusalsCarryTheRepliesTextOrTheScansOwn) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        Refusal refusal;
    };
    // The reply's own "error" and "code" win when present, as in the 422 row. Without them a 401
    // still gets a text and a code, a 403 gets a text, and the other rows fall back to the scan's
    // own text with no code. The last row shows that "ok" false is a refusal even with status 200.
    const Case cases[] = {
        {"session expired",
         ScriptedReply::json(401, {{"ok", false}}),
         {"Session expired", "UNAUTHORIZED", 401}},
        {"owner only",
         ScriptedReply::json(403, {{"ok", false}, {"code", "OWNER_ONLY"}}),
         {"Not allowed", "OWNER_ONLY", 403}},
        {"unreadable photo",
         ScriptedReply::json(422, {{"ok", false}, {"error", "Photo too blurry"}, {"code", "BLUR"}}),
         {"Photo too blurry", "BLUR", 422}},
        {"not json",
         ScriptedReply::text(502, "Bad gateway"),
         {"Could not read the photo", std::nullopt, 502}},
        {"ok false",
         ScriptedReply::json(200, {{"ok", false}}),
         {"Could not read the photo", std::nullopt, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripts the same path anew for each row, before that row's scan starts.
        server.on("POST", "/api/menu_scan", c.reply);
        EXPECT_EQ(refusalOf(scan()), c.refusal);
    }
}

}  // namespace
}  // namespace morvane

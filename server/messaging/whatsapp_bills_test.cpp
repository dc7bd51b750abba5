/*
 * Posts receipt forms through a test server and compares the answer, the rows in whatsapp_bills
 * and the line the server says. bill() builds a complete form with one field swapped, so a refusal
 * can be traced to that field. The tests sign a shop up first, because the route wants a session,
 * and noted() then reads the outbox straight from the database.
 */
#include <gtest/gtest.h>

#include "server/storage/database.h"
#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Answer;
using testing::Backend;
using testing::FormField;
using testing::ServerRig;

// Four leading bytes and 2000 fillers make 2004 bytes, the size the noted row is expected to end
// with.
const std::string kJpeg = std::string("\xff\xd8\xff\xe0", 4) + std::string(2000, 'j');

// The form as the counter sends it, with one field changed.
std::vector<FormField> bill(const std::string& name = {}, const std::string& value = {}) {
    // The good picture goes out as "application/octet-stream" and is still accepted, so the
    // declared type does not decide. The image stays last, since a test below reaches it with
    // back().
    std::vector<FormField> fields{{"phone", "9811122233", {}, {}},
                                  {"customer_name", "Asha", {}, {}},
                                  {"shop_name", "Anand Cafe", {}, {}},
                                  {"invoice_no", "INV/25-26/0042", {}, {}},
                                  {"amount", "412.50", {}, {}},
                                  {"image", kJpeg, "Invoice_INV_25-26_0042.jpg", "application/octet-stream"}};
    // An empty name matches no field, so bill() gives the form unchanged.
    for (FormField& field : fields)
        if (field.name == name) field.content = value;
    return fields;
}

class WhatsAppBillsTest : public ::testing::TestWithParam<Backend> {
protected:
    // One line per noted bill, its columns joined by "|" in the order of the SELECT, so a whole
    // row is compared as one string.
    std::vector<std::string> noted() {
        std::vector<std::string> bills;
        rig.server().database().read([&](SqlConnection& sql) {
            for (const SqlRow& row : sql.exec("SELECT phone, customer_name, shop_name, invoice_no, amount, image_bytes "
                                              "FROM whatsapp_bills ORDER BY shop_id, id"))
                bills.push_back(row.text(0) + "|" + row.text(1) + "|" + row.text(2) + "|" + row.text(3) + "|" + row.text(4) +
                                "|" + std::to_string(row.integer(5)));
        });
        return bills;
    }

    ServerRig rig{GetParam()};
};

TEST_P(WhatsAppBillsTest, ABillIsNotedForTheCustomersWhatsApp) {
    const std::string counter = rig.signUp("9876543210", "Anand Cafe", "counter-1");
    const Answer sent = rig.postForm("/api/whatsapp_bill", bill(), counter);
    ASSERT_EQ(sent.status, 200) << sent.bytes;
    EXPECT_EQ(sent.body["ok"], true);
    EXPECT_EQ(noted(), (std::vector<std::string>{"9811122233|Asha|Anand Cafe|INV/25-26/0042|412.50|2004"}));
    EXPECT_EQ(rig.saidAfter("WhatsApp bill INV/25-26/0042 "),
              "(Rs. 412.50) for 9811122233: noted; no WhatsApp sender is set up, so no message is delivered.");
}

TEST_P(WhatsAppBillsTest, AFormThatCannotMakeAMessageIsRefusedWithWhy) {
    const std::string counter = rig.signUp("9876543210");
    struct Case {
        const char* name;
        std::vector<FormField> form;
        const char* error;
    };
    // The oversized picture opens with the bytes of a JPEG, so that its size is what gets it
    // refused and not its kind.
    const Case cases[] = {
        {"a short number", bill("phone", "98111"), "The WhatsApp number must have 10 digits."},
        {"no invoice", bill("invoice_no", ""), "The bill has no invoice number."},
        {"an amount without paise", bill("amount", "412"), "The bill amount is not readable."},
        {"an amount as words", bill("amount", "four hundred"), "The bill amount is not readable."},
        {"a picture that is no JPEG", bill("image", "\x89PNG\r\n\x1a\n"), "The bill picture is missing or not a JPEG."},
        {"a picture too large", bill("image", std::string("\xff\xd8\xff", 3) + std::string(6 * 1024 * 1024, 'j')),
         "The bill picture is too large."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer refused = rig.postForm("/api/whatsapp_bill", c.form, counter);
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(refused.body["error"], c.error);
    }
    // A picture sent as a text field is no picture.
    std::vector<FormField> textPicture = bill();
    textPicture.back().fileName.clear();
    EXPECT_EQ(rig.postForm("/api/whatsapp_bill", textPicture, counter).status, 400);
    EXPECT_EQ(rig.postForm("/api/whatsapp_bill", bill(), "not-a-session").status, 401);
    // Looked at after all the refusals: a form or a session that is turned away must leave no row
    // behind.
    EXPECT_TRUE(noted().empty());
}

INSTANTIATE_TEST_SUITE_P(Databases, WhatsAppBillsTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server

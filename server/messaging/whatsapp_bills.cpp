/*
 * Takes a bill posted as a form and sends it to a customer's WhatsApp with its JPEG picture. The
 * form is checked inside a signed-in read, which gives out the shop's id only when every check has
 * passed. The message then goes to the configured sender, and once that has taken it a row is
 * added to whatsapp_bills. A refused form or a failed send adds no row.
 */
#include "server/messaging/whatsapp_bills.h"

#include <cctype>
#include <regex>

#include "server/http/api_server.h"
#include "server/messaging/message_sender.h"
#include "server/server_context.h"
#include "server/signed_in_call.h"
#include "server/storage/database.h"
#include "server/storage/shop_counters.h"
#include "server/storage/sql_connection.h"

namespace morvane::server {

namespace {

constexpr std::size_t kPictureLimit = 6 * 1024 * 1024;  // the counter keeps its JPEG under 4 MiB
constexpr std::size_t kNameLimit = 800;                 // 200 characters of any script in UTF-8
constexpr std::size_t kInvoiceLimit = 64;

ApiReply refused(const char* error) { return {400, Json{{"ok", false}, {"error", error}}, {}, {}}; }

// "Invoice_" and the invoice number, each character a file name may not hold as "_".
std::string attachmentName(const std::string& invoice) {
    std::string name = "Invoice_";
    // "INV/7" becomes "Invoice_INV_7.jpg". The cast matters because isalnum is undefined for a
    // negative char, which a byte of non-ASCII text can be.
    for (const char c : invoice) name += std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ? c : '_';
    return name + ".jpg";
}

ApiReply post(ServerContext& context, const ApiCall& call) {
    static const std::regex kPhone("^[0-9]{10}$");
    // One to twelve digits and exactly two decimals, with an optional minus: "450.00" passes,
    // "450" and "450.5" do not.
    static const std::regex kAmount("^-?[0-9]{1,12}\\.[0-9]{2}$");
    const std::string phone = call.formText("phone");
    const std::string invoice = call.formText("invoice_no");
    const std::string amount = call.formText("amount");
    const std::string customer = call.formText("customer_name").substr(0, kNameLimit);
    const std::string shop = call.formText("shop_name").substr(0, kNameLimit);
    const auto image = call.form.find("image");
    // The session first: a counter signed out is told so, whatever it sent.
    std::optional<std::int64_t> shopId;
    ApiReply reply = whenSignedInRead(context, call, [&](SqlConnection&, const SignedIn& in) {
        if (!std::regex_match(phone, kPhone)) return refused("The WhatsApp number must have 10 digits.");
        if (invoice.empty() || invoice.size() > kInvoiceLimit) return refused("The bill has no invoice number.");
        if (!std::regex_match(amount, kAmount)) return refused("The bill amount is not readable.");
        // The order counts: `image` may be the end of the form, so that is ruled out before it is
        // read. FF D8 FF are the bytes a JPEG starts with.
        if (image == call.form.end() || !image->second.isFile || !image->second.body.starts_with("\xff\xd8\xff"))
            return refused("The bill picture is missing or not a JPEG.");
        if (image->second.body.size() > kPictureLimit) return refused("The bill picture is too large.");
        // Set last, after all the checks, so an empty shopId below means that the session or the
        // form was refused and `reply` already says why.
        shopId = in.shopId;
        return ApiReply::ok(Json::object());
    });
    if (!shopId) return reply;
    // The phone is known to have ten digits here, so the log line can cut it by position:
    // "9876543210" becomes "98xxxxxx10".
    const OutgoingMessage message{
        .channel = OutgoingMessage::Channel::whatsapp,
        .to = "+91" + phone,
        .text = "Your bill " + invoice + " from " + (shop.empty() ? std::string("Shop") : shop) + ": Rs. " + amount + ".",
        .consoleLine = "WhatsApp bill " + invoice + " (Rs. " + amount + ") for " + phone +
                       ": noted; no WhatsApp sender is set up, so no message is delivered.",
        .logLine = "WhatsApp bill " + invoice + " for " + phone.substr(0, 2) + "xxxxxx" + phone.substr(8),
        .attachment = OutgoingMessage::Attachment{.fileName = attachmentName(invoice), .contentType = "image/jpeg",
                                                  .bytes = image->second.body}};
    // Sending happens between the read and the write and inside neither, so a slow sender does not
    // keep a database callback waiting.
    if (!context.sender.send(message))
        return {503, Json{{"ok", false}, {"error", "Could not send the bill on WhatsApp. Try again in a minute."}}, {}, {}};
    context.database.write([&](SqlConnection& sql) {
        // The bill's number is drawn in the same write as the insert that uses it. The row keeps
        // the picture's size, not its bytes, and the customer's name, which the message itself
        // does not carry.
        sql.exec("INSERT INTO whatsapp_bills (shop_id, id, phone, customer_name, shop_name, invoice_no, amount, image_bytes, "
                 "created_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {*shopId, nextShopNumber(sql, *shopId, "whatsapp_bill"), phone, customer, shop, invoice, amount,
                  static_cast<std::int64_t>(image->second.body.size()), context.nowMs()});
    });
    return reply;
}

}  // namespace

void serveWhatsAppBillRoutes(ApiServer& server, ServerContext& context) {
    server.on("POST", "/api/whatsapp_bill", [&context](const ApiCall& call) { return post(context, call); });
}

}  // namespace morvane::server

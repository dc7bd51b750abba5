/*
 * Takes a bill upload over HTTP, checks it and keeps a note of it in a JSON log on disk. The
 * route's handler settles the session first, then the text fields, then the picture, and answers
 * at the first check that fails. A form that passes them all is appended to the list in memory,
 * and the whole list is written out before the caller hears that the bill was taken.
 */
#include "tests/support/demo_back_office/demo_whatsapp_bills.h"

#include <QHash>
#include <QRegularExpression>

#include "tests/support/demo_back_office/demo_form_parts.h"
#include "tests/support/demo_back_office/demo_json_file.h"
#include "tests/support/demo_back_office/demo_shop.h"

namespace morvane::demo {

using test::RecordedRequest;
using test::ScriptedReply;
using Json = nlohmann::ordered_json;

namespace {

constexpr qsizetype kLogLimit = 200;
// 6 MiB is 6,291,456 bytes; a picture of exactly that size still passes, since the check refuses
// larger ones.
constexpr qsizetype kPictureLimit = 6 * 1024 * 1024;

ScriptedReply refused(const char* error) {
    return ScriptedReply::json(400, {{"ok", false}, {"error", error}});
}

}  // namespace

DemoWhatsAppBills::DemoWhatsAppBills(const QString& stateFile, const DemoShop& shop,
                                     std::function<void(const QString&)> say)
    : m_file(besideStateFile(stateFile, "whatsapp_bills.json")),
      m_shop(shop),
      m_say(std::move(say)),
      m_state(readListLog(m_file, "sent", "The WhatsApp bill log")) {}

void DemoWhatsAppBills::serveOn(test::FakeBackOffice& server) {
    // The handler captures this object, so it must stay alive for as long as the server may still
    // call the route.
    server.on("POST", QStringLiteral("/api/whatsapp_bill"), [this](const RecordedRequest& r) { return post(r); });
}

ScriptedReply DemoWhatsAppBills::post(const RecordedRequest& request) {
    const DemoAccount* account = m_shop.signedInAccount(request);
    if (!account) return DemoShop::sessionEnded();
    const QHash<QString, FormPart> parts = formParts(request);
    static const QRegularExpression kPhone(QStringLiteral("^[0-9]{10}$"));
    // Exactly two decimals are required: "60.00" and "-5.50" match, "60" and "60.5" do not.
    static const QRegularExpression kAmount(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
    const QString phone = formText(parts, "phone");
    const QString invoice = formText(parts, "invoice_no");
    const QString amount = formText(parts, "amount");
    if (!kPhone.match(phone).hasMatch()) return refused("The WhatsApp number must have 10 digits.");
    if (invoice.isEmpty()) return refused("The bill has no invoice number.");
    if (!kAmount.match(amount).hasMatch()) return refused("The bill amount is not readable.");
    const auto image = parts.constFind(QStringLiteral("image"));
    // The end test comes first because the later ones read through the iterator. Three leading
    // bytes are enough to pass as a JPEG; the picture is not decoded.
    if (image == parts.constEnd() || !image->isFile || !image->body.startsWith("\xff\xd8\xff"))
        return refused("The bill picture is missing or not a JPEG.");
    if (image->body.size() > kPictureLimit) return refused("The bill picture is too large.");

    Json& sent = m_state["sent"];
    sent.push_back({{"account", account->id},
                    {"phone", phone.toStdString()},
                    {"customer_name", formText(parts, "customer_name").toStdString()},
                    {"shop_name", formText(parts, "shop_name").toStdString()},
                    {"invoice_no", invoice.toStdString()},
                    {"amount", amount.toStdString()},
                    {"image_bytes", image->body.size()}});
    while (std::ssize(sent) > kLogLimit) sent.erase(sent.begin());
    // The reply depends on this write: when it fails, the new entry is taken off the list again
    // and the caller gets a 500.
    if (const auto written = writeJsonFileWhole(m_file, m_state); !written) {
        sent.erase(sent.end() - 1);
        m_say(QStringLiteral("The WhatsApp bill log could not be saved: ") + written.error());
        return ScriptedReply::json(500, {{"ok", false}, {"error", "The server could not save."}});
    }
    m_say(QStringLiteral("WhatsApp bill %1 (Rs. %2) for %3: noted; this demo server delivers no WhatsApp messages.")
              .arg(invoice, amount, phone));
    return ScriptedReply::json(200, {{"ok", true}});
}

}  // namespace morvane::demo

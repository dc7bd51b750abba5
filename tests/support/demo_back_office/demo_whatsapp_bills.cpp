#include "tests/support/demo_back_office/demo_whatsapp_bills.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <stdexcept>

#include "tests/support/demo_back_office/demo_json_file.h"
#include "tests/support/demo_back_office/demo_shop.h"

namespace morvane::demo {

using test::RecordedRequest;
using test::ScriptedReply;
using Json = nlohmann::ordered_json;

namespace {

constexpr qsizetype kLogLimit = 200;
constexpr qsizetype kPictureLimit = 6 * 1024 * 1024;

struct FormPart {
    QByteArray body;
    bool isFile = false;
};

// The parts of a multipart/form-data body by name; empty when the body is not one.
QHash<QString, FormPart> formParts(const RecordedRequest& request) {
    const QByteArray type = request.header("Content-Type").value_or(QByteArray());
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0) return {};
    QByteArray given = type.mid(at + 9).trimmed();
    if (given.size() >= 2 && given.startsWith('"') && given.endsWith('"')) given = given.mid(1, given.size() - 2);
    const QByteArray boundary = "--" + given;
    QHash<QString, FormPart> parts;
    static const QRegularExpression kName(QStringLiteral("name=\"([^\"]*)\""));
    qsizetype start = request.body.indexOf(boundary);
    while (start >= 0) {
        start += boundary.size();
        if (request.body.mid(start, 2) == "--") break;
        const qsizetype next = request.body.indexOf("\r\n" + boundary, start);
        if (next < 0) break;
        const QByteArray part = request.body.mid(start + 2, next - start - 2);
        const qsizetype headEnd = part.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            const QString head = QString::fromUtf8(part.left(headEnd));
            const QRegularExpressionMatch name = kName.match(head);
            if (name.hasMatch())
                parts.insert(name.captured(1), {part.mid(headEnd + 4), head.contains(QStringLiteral("filename="))});
        }
        start = next + 2;
    }
    return parts;
}

ScriptedReply refused(const char* error) {
    return ScriptedReply::json(400, {{"ok", false}, {"error", error}});
}

QString text(const QHash<QString, FormPart>& parts, const char* name) {
    const auto found = parts.constFind(QString::fromLatin1(name));
    return found == parts.constEnd() || found->isFile ? QString() : QString::fromUtf8(found->body).trimmed();
}

}  // namespace

DemoWhatsAppBills::DemoWhatsAppBills(const QString& stateFile, const DemoShop& shop,
                                     std::function<void(const QString&)> say)
    : m_file(QDir(QFileInfo(stateFile).absolutePath()).filePath(QStringLiteral("whatsapp_bills.json"))),
      m_shop(shop),
      m_say(std::move(say)) {
    const auto read = readJsonFile(m_file);
    if (!read) throw std::runtime_error(read.error().toStdString());
    m_state = read->value_or(Json{{"sent", Json::array()}});
    if (!m_state.is_object() || !m_state.value("sent", Json()).is_array())
        throw std::runtime_error(("The WhatsApp bill log is not one this server wrote: " + m_file).toStdString());
}

void DemoWhatsAppBills::serveOn(test::FakeBackOffice& server) {
    server.on("POST", QStringLiteral("/api/whatsapp_bill"), [this](const RecordedRequest& r) { return post(r); });
}

ScriptedReply DemoWhatsAppBills::post(const RecordedRequest& request) {
    const DemoAccount* account = m_shop.signedInAccount(request);
    if (!account) return DemoShop::sessionEnded();
    const QHash<QString, FormPart> parts = formParts(request);
    static const QRegularExpression kPhone(QStringLiteral("^[0-9]{10}$"));
    static const QRegularExpression kAmount(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
    const QString phone = text(parts, "phone");
    const QString invoice = text(parts, "invoice_no");
    const QString amount = text(parts, "amount");
    if (!kPhone.match(phone).hasMatch()) return refused("The WhatsApp number must have 10 digits.");
    if (invoice.isEmpty()) return refused("The bill has no invoice number.");
    if (!kAmount.match(amount).hasMatch()) return refused("The bill amount is not readable.");
    const auto image = parts.constFind(QStringLiteral("image"));
    if (image == parts.constEnd() || !image->isFile || !image->body.startsWith("\xff\xd8\xff"))
        return refused("The bill picture is missing or not a JPEG.");
    if (image->body.size() > kPictureLimit) return refused("The bill picture is too large.");

    Json& sent = m_state["sent"];
    sent.push_back({{"account", account->id},
                    {"phone", phone.toStdString()},
                    {"customer_name", text(parts, "customer_name").toStdString()},
                    {"shop_name", text(parts, "shop_name").toStdString()},
                    {"invoice_no", invoice.toStdString()},
                    {"amount", amount.toStdString()},
                    {"image_bytes", image->body.size()}});
    while (std::ssize(sent) > kLogLimit) sent.erase(sent.begin());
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

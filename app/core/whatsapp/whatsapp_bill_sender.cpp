/*
 * Sends one bill per call as a form upload and turns the failures a user can act on into a
 * WhatsAppBillException with the text to show. The steps are: compose the message, read the token,
 * make the receipt picture, post both, then read the reply. The cheap checks come first, so a bill
 * that cannot go costs no picture and no request. The claim for automatic sends is separate state
 * that sending neither reads nor sets, so a caller that sends by itself must claim first.
 */
#include "core/whatsapp/whatsapp_bill_sender.h"

#include <QFile>
#include <QRegularExpression>

#include <chrono>

#include "core/media/platform/desktop_file_export.h"
#include "core/network/http_transport_error.h"
#include "core/printer/share/receipt_share_helper.h"
#include "core/utils/clock.h"
#include "core/utils/phone_number.h"
#include "core/utils/private_folder.h"
#include "core/whatsapp/whatsapp_bill_exception.h"
#include "core/whatsapp/whatsapp_bill_message.h"

namespace morvane {

using namespace std::chrono_literals;

// The texts live outside the coroutines: GCC 12 cannot keep a string literal in a coroutine frame.
namespace {

// 20 seconds in microseconds, the unit of Clock::nowUs().
constexpr std::int64_t kClaimUs = 20'000'000;

// Names the cause after compose() gave nothing. A mobile that normalizes to something leaves the
// invoice number or amount to blame; otherwise the mobile is asked for first, even if other fields
// are missing too.
QString nothingToSend(const Bill& bill) {
    if (!PhoneNumber::normalize(bill.customerMobile).isEmpty())
        return QStringLiteral("This bill is missing an invoice number or amount.");
    return QStringLiteral("Add a 10-digit WhatsApp number on this bill.");
}

QString signedOut() {
    return QStringLiteral("Sign in again to send the bill on WhatsApp.");
}

QString noPicture() {
    return QStringLiteral("Could not create the bill image.");
}

QString unreachable() {
    return QStringLiteral("Could not reach the server. Check the internet and try again.");
}

QString notSent() {
    return QStringLiteral("Could not send the bill on WhatsApp.");
}

HttpRequest uploadRequest(const WhatsAppBillMessage& message, QByteArray jpeg, const QString& token) {
    MultipartBody form{.texts = {{QStringLiteral("phone"), message.phone},
                                 {QStringLiteral("customer_name"), message.customerName},
                                 {QStringLiteral("shop_name"), message.shopName},
                                 {QStringLiteral("invoice_no"), message.invoiceNo},
                                 {QStringLiteral("amount"), message.amount}},
                       .files = {{QStringLiteral("image"), WhatsAppBillSender::imageFileName(message.invoiceNo),
                                  "application/octet-stream", std::move(jpeg)}}};
    return {.method = "POST",
            .path = QStringLiteral("/api/whatsapp_bill"),
            .timeout = 45s,
            .token = token,
            .body = std::move(form)};
}

// The reply's own reason, else the send's.
QString refusalOf(const HttpResponse& reply) {
    // An empty result means accepted, and that takes status 200 and a boolean true in "ok"
    // together. A 200 with ok false, or a 500 with ok true, goes on to the error text.
    const std::optional<nlohmann::ordered_json> body = reply.jsonObject();
    if (body && reply.status == 200) {
        const auto ok = body->find("ok");
        if (ok != body->end() && ok->is_boolean() && ok->get<bool>()) return {};
    }
    if (body) {
        const auto error = body->find("error");
        if (error != body->end() && error->is_string()) {
            const QString text = QString::fromStdString(error->get<std::string>()).trimmed();
            if (!text.isEmpty()) return text;
        }
    }
    return notSent();
}

}  // namespace

WhatsAppBillSender::WhatsAppBillSender(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

QString WhatsAppBillSender::imageFileName(const QString& invoiceNo) {
    // replace() edits in place, hence the copy. Each character is swapped singly, so
    // "INV/25-26/0001" gives "Invoice_INV_25-26_0001.jpg".
    static const QRegularExpression kUnsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    return QStringLiteral("Invoice_") + QString(invoiceNo).replace(kUnsafe, QStringLiteral("_")) +
           QStringLiteral(".jpg");
}

bool WhatsAppBillSender::claimAutoSend(const QString& billId) {
    const std::int64_t now = m_deps.clock.nowUs();
    const auto claimed = m_autoSentAt.constFind(billId);
    // The comparison is strict: a claim made at 0 still blocks at 19,999,999 µs and frees the bill
    // at 20,000,000.
    if (claimed != m_autoSentAt.constEnd() && now - *claimed < kClaimUs) return false;
    m_autoSentAt.insert(billId, now);
    return true;
}

QCoro::Task<QByteArray> WhatsAppBillSender::receiptJpeg(Bill bill, Shop shop) {
    QString path;
    try {
        // Only the picture is made here: no dialog or file manager is ever opened.
        ReceiptShareHelper receipts({.profile = m_deps.profile,
                                     .files = DesktopFileExport::instance(),
                                     .catalog = m_deps.catalog,
                                     .temporaryFolder = m_deps.imageFolder,
                                     .documentsFolder = m_deps.imageFolder});
        path = co_await receipts.generateReceiptImage(std::move(bill), std::move(shop));
    } catch (const std::exception&) {
        throw WhatsAppBillException(noPicture());
    }
    // Declared before the file, so on the way out the file is closed first and the picture removed
    // after it, also when opening fails. The bytes are in memory by then, so the upload needs no
    // file.
    const RemovedAtEnd removed(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(("Could not read " + path).toStdString());
    co_return file.readAll();
}

QCoro::Task<> WhatsAppBillSender::send(Bill bill, Shop shop) {
    const std::optional<WhatsAppBillMessage> message =
        WhatsAppBillMessage::compose(bill.customerName, bill.billNo, bill.customerMobile, shop.name, bill.total);
    if (!message) throw WhatsAppBillException(nothingToSend(bill));
    const std::optional<QString> token = m_deps.token();
    if (!token || token->isEmpty()) throw WhatsAppBillException(signedOut());
    // The message had to be composed above, because bill and shop are moved away here.
    QByteArray jpeg = co_await receiptJpeg(std::move(bill), std::move(shop));
    HttpResponse reply;
    try {
        // Only a transport error counts as unreachable; a reply such as 401 or 502 comes back
        // normally and goes to refusalOf().
        reply = co_await m_deps.http.send(uploadRequest(*message, std::move(jpeg), *token));
    } catch (const HttpTransportError&) {
        throw WhatsAppBillException(unreachable());
    }
    const QString refusal = refusalOf(reply);
    if (!refusal.isEmpty()) throw WhatsAppBillException(refusal);
}

}  // namespace morvane

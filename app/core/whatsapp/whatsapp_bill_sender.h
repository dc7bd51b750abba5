// Sends a saved bill to the customer's WhatsApp through the back office: the bill's fields and a
// JPEG of its receipt. Also the 20-second claim that keeps two screens from both sending one bill
// by themselves.
#pragma once

#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "core/network/http_client.h"
#include "core/printer/receipt/receipt_layout.h"
#include "features/order/domain/bill.h"
#include "features/shop/domain/shop.h"

namespace morvane {

class BusinessProfileSettings;
class Clock;

class WhatsAppBillSender final {
public:
    struct Dependencies {
        HttpClient http;
        std::function<std::optional<QString>()> token;  // the session's, none when signed out
        const BusinessProfileSettings& profile;         // the receipt's layout and GST lines
        const Clock& clock;
        // The receipt picture holds the customer's name and number: it is made in a folder only
        // this user may read, and deleted once the upload has ended, however it ended.
        QString imageFolder;
        ReceiptCatalog catalog{};
    };

    explicit WhatsAppBillSender(Dependencies dependencies);  // everything borrowed outlives it

    // Ends when the back office accepted the bill; every failure the user can act on is a
    // WhatsAppBillException with the text to show.
    QCoro::Task<> send(Bill bill, Shop shop);

    // True when the caller may send this bill by itself now: no automatic send of it was claimed
    // in the last 20 seconds. A refusal keeps the earlier claim's time.
    bool claimAutoSend(const QString& billId);

    // "Invoice_" and the number with every character but A-Z, a-z, 0-9, ".", "_", "-" made "_".
    static QString imageFileName(const QString& invoiceNo);

private:
    QCoro::Task<QByteArray> receiptJpeg(Bill bill, Shop shop);

    Dependencies m_deps;
    QHash<QString, std::int64_t> m_autoSentAt;  // bill id → microseconds since the epoch of its claim
};

}  // namespace morvane

// The back-office server's bill numbers: "/api/invoice_number" hands out the next number of the
// shop's series and takes back one that was not used.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

#include "core/network/http_client.h"

namespace morvane {

// A small value: copy it freely.
class InvoiceNumberApi final {
public:
    static constexpr std::chrono::milliseconds kTimeout{4000};

    explicit InvoiceNumberApi(HttpClient http = HttpClient()) : m_http(std::move(http)) {}

    // The server's next number, when it answers 200 with "ok" true and a usable "bill_no"; none
    // for any other answer, no answer within 4 s, and without a token. Never throws.
    QCoro::Task<std::optional<QString>> next(QString token) const;
    // Gives a server number back; the answer is not read. Never throws.
    QCoro::Task<> release(QString token, QString billNo) const;

    // A number the server may give: what a GST invoice number may be (at most 16 letters, digits,
    // "-" and "/"), with the "/" that tells the server's numbers from this device's own.
    static bool isServerBillNo(const QString& billNo);

private:
    HttpClient m_http;
};

}  // namespace morvane

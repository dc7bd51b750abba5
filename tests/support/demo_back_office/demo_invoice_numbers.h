// The demo server's bill numbers, "/api/invoice_number": each shop gets the numbers of its own
// series in the "/" form a GST invoice series takes ("INV/25-26/0001", a series per financial
// year from April), and a number given back is handed out again before the series moves on, so
// the series has no gaps. Kept in "invoice_numbers.json" beside the demo's state file.
#pragma once

#include <QDate>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>

#include "tests/support/fake_back_office.h"

namespace morvane::demo {

class DemoShop;

class DemoInvoiceNumbers final {
public:
    // Reads what the file beside `stateFile` holds (throws std::runtime_error naming it when it
    // cannot). `shop` tells the signed-in account of a call and outlives this; `today` gives the
    // financial year.
    DemoInvoiceNumbers(const QString& stateFile, const DemoShop& shop,
                       std::function<QDate()> today = &QDate::currentDate);

    void serveOn(test::FakeBackOffice& server);

    // The next number of the account's series for the financial year of `day`, as "next" hands
    // it out: what the sync gives a bill that a counter numbered offline. Throws
    // std::runtime_error when the file cannot keep it; the series stays as it was then.
    QString take(int accountId, const QDate& day);

    static QString fileBeside(const QString& stateFile);

private:
    test::ScriptedReply answer(const test::RecordedRequest& request);
    static nlohmann::ordered_json& seriesOf(nlohmann::ordered_json& numbers, int accountId);
    static QString next(nlohmann::ordered_json& series, const QDate& day);
    test::ScriptedReply release(nlohmann::ordered_json& series, const QString& billNo);
    // Writes `numbers` whole and takes them for the current ones; false when the file refused.
    bool keep(nlohmann::ordered_json numbers);

    QString m_file;
    const DemoShop& m_shop;
    std::function<QDate()> m_today;
    nlohmann::ordered_json m_numbers;  // account id → {"last": {year: n}, "released": [numbers]}
};

}  // namespace morvane::demo

/*
 * Hands out bill numbers per account and financial year, and takes back those a shop returns. Each
 * change is made on a copy of all the numbers, written to the file and only then made current, so
 * a failed write leaves the series as it was. The route and the direct `take` share this path
 * through `seriesOf`, `next` and `keep`.
 */
#include "tests/support/demo_back_office/demo_invoice_numbers.h"

#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

#include "tests/support/demo_back_office/demo_json_file.h"
#include "tests/support/demo_back_office/demo_refusal.h"
#include "tests/support/demo_back_office/demo_shop.h"

namespace morvane::demo {

using Json = nlohmann::ordered_json;
using test::RecordedRequest;
using test::ScriptedReply;

namespace {

// "25-26" for any day from 1 April 2025 to 31 March 2026.
QString financialYear(const QDate& day) {
    // January to March belong to the year that began the April before: 31 March 2026 gives
    // "25-26", 1 April 2026 gives "26-27".
    const int first = day.month() >= 4 ? day.year() : day.year() - 1;
    return QStringLiteral("%1-%2").arg(first % 100, 2, 10, QLatin1Char('0')).arg((first + 1) % 100, 2, 10, QLatin1Char('0'));
}

// Four digits is a minimum width: 7 becomes "0007", while 10000 keeps its five digits.
QString numberOf(const QString& year, std::int64_t sequence) {
    return QStringLiteral("INV/%1/%2").arg(year).arg(sequence, 4, 10, QLatin1Char('0'));
}

// The year and sequence of a number of this series; none for any other text.
std::optional<std::pair<QString, std::int64_t>> partsOf(const QString& billNo) {
    const QStringList parts = billNo.split(u'/');
    if (parts.size() != 3 || parts[0] != QLatin1String("INV")) return std::nullopt;
    bool ok = false;
    const std::int64_t sequence = parts[2].toLongLong(&ok);
    // Writing the number again and comparing admits just one spelling: "INV/25-26/1" parses as 1
    // but would be written "0001", so it is refused.
    if (!ok || sequence < 1 || numberOf(parts[1], sequence) != billNo) return std::nullopt;
    return std::pair{parts[1], sequence};
}

}  // namespace

QString DemoInvoiceNumbers::fileBeside(const QString& stateFile) {
    return QFileInfo(stateFile).absolutePath() + QStringLiteral("/invoice_numbers.json");
}

DemoInvoiceNumbers::DemoInvoiceNumbers(const QString& stateFile, const DemoShop& shop, std::function<QDate()> today)
    : m_file(fileBeside(stateFile)), m_shop(shop), m_today(std::move(today)) {
    // A read error stops construction, while a read without a value starts with no series at all.
    const std::expected<std::optional<Json>, QString> read = readJsonFile(m_file);
    if (!read) throw std::runtime_error(read.error().toStdString());
    m_numbers = read->value_or(Json::object());
    if (!m_numbers.is_object()) throw std::runtime_error(m_file.toStdString() + " holds no bill numbers");
}

void DemoInvoiceNumbers::serveOn(test::FakeBackOffice& server) {
    // The route captures `this`, so this object must still exist whenever the server answers the
    // call.
    server.on("POST", QStringLiteral("/api/invoice_number"), [this](const RecordedRequest& r) { return answer(r); });
}

ScriptedReply DemoInvoiceNumbers::answer(const RecordedRequest& request) {
    const DemoAccount* account = m_shop.signedInAccount(request);
    if (!account) return DemoShop::sessionEnded();
    const Json body = request.json();
    const Json asked = body.is_object() ? body.value("action", Json()) : Json();
    const std::string action = asked.is_string() ? asked.get<std::string>() : std::string();
    Json numbers = m_numbers;  // changed only once the file holds the change
    // For an account without a series this adds one, but to the copy only; a refusal below
    // discards it.
    Json& series = seriesOf(numbers, account->id);

    ScriptedReply reply;
    if (action == "next") {
        reply = ScriptedReply::json(200, {{"ok", true}, {"bill_no", next(series, m_today()).toStdString()}});
    } else if (action == "release") {
        // `body` is surely an object here, since otherwise `action` would be empty and this branch
        // not reached.
        const Json billNo = body.value("bill_no", Json());
        if (!billNo.is_string()) return refusal(400, "Which bill number?", "BAD_BILL_NO");
        reply = release(series, QString::fromStdString(billNo.get<std::string>()));
    } else {
        return refusal(400, "Unknown action", "BAD_ACTION");
    }
    if (reply.status != 200) return reply;
    // The file must hold the change before the reply leaves, or a restart could hand the same
    // number out again.
    if (!keep(std::move(numbers))) return refusal(500, "The bill numbers could not be saved", "NOT_SAVED");
    return reply;
}

// Works on a copy as `answer` does, so the throw leaves the current numbers untouched.
QString DemoInvoiceNumbers::take(int accountId, const QDate& day) {
    Json numbers = m_numbers;
    const QString billNo = next(seriesOf(numbers, accountId), day);
    if (!keep(std::move(numbers))) throw std::runtime_error("the bill numbers could not be saved in " + m_file.toStdString());
    return billNo;
}

bool DemoInvoiceNumbers::keep(Json numbers) {
    if (!writeJsonFileWhole(m_file, numbers)) return false;
    m_numbers = std::move(numbers);
    return true;
}

// The reference points into `numbers` and is valid only until that is moved or changed at its top
// level.
Json& DemoInvoiceNumbers::seriesOf(Json& numbers, int accountId) {
    Json& series = numbers[std::to_string(accountId)];
    if (!series.is_object()) series = {{"last", Json::object()}, {"released", Json::array()}};
    return series;
}

QString DemoInvoiceNumbers::next(Json& series, const QDate& day) {
    const QString year = financialYear(day);
    Json& released = series["released"];
    // The lowest number given back in this year's series goes out first.
    std::optional<std::int64_t> reuse;
    // Numbers of other years stay in the list untouched. With 0003 and 0002 of this year released,
    // 0002 is picked.
    for (const Json& number : released)
        if (const auto parts = partsOf(QString::fromStdString(number.get<std::string>())); parts && parts->first == year)
            reuse = std::min(reuse.value_or(parts->second), parts->second);
    if (reuse) {
        const QString billNo = numberOf(year, *reuse);
        released.erase(std::remove(released.begin(), released.end(), Json(billNo.toStdString())), released.end());
        return billNo;
    }
    Json& last = series["last"][year.toStdString()];
    // A year without a count starts from 0, so its first number is 1; the counts of earlier years
    // remain, which lets their numbers still be released.
    last = (last.is_number_integer() ? last.get<std::int64_t>() : 0) + 1;
    return numberOf(year, last.get<std::int64_t>());
}

ScriptedReply DemoInvoiceNumbers::release(Json& series, const QString& billNo) {
    const auto parts = partsOf(billNo);
    const Json& last = series["last"].value(parts ? parts->first.toStdString() : std::string(), Json());
    // Issued means at or below the year's last sequence: with last at 1, 0009 is refused. The null
    // check comes first, as `parts` is read after it.
    const bool issued = parts && last.is_number_integer() && parts->second <= last.get<std::int64_t>();
    if (!issued) return refusal(404, "This bill number was not issued to your shop", "UNKNOWN_BILL_NO");
    Json& released = series["released"];
    // Giving a number back twice succeeds both times but lists it once.
    if (std::find(released.begin(), released.end(), Json(billNo.toStdString())) == released.end())
        released.push_back(billNo.toStdString());
    return ScriptedReply::json(200, {{"ok", true}});
}

}  // namespace morvane::demo

#include "tests/support/demo_back_office/demo_token_numbers.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

#include "core/sync/change_stamp.h"
#include "features/restaurant/domain/token_sequence.h"
#include "tests/support/demo_back_office/demo_json_file.h"
#include "tests/support/demo_back_office/demo_refusal.h"
#include "tests/support/demo_back_office/demo_shop.h"

namespace morvane::demo {

using Json = nlohmann::ordered_json;
using test::RecordedRequest;
using test::ScriptedReply;

namespace {

bool isWhole(const Json& value) {
    return value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
           value.get<std::int64_t>() <= 1'000'000;
}

}  // namespace

DemoTokenNumbers::DemoTokenNumbers(const QString& stateFile, const DemoShop& shop, Clock clock)
    : m_file(besideStateFile(stateFile, "token_numbers.json")),
      m_shop(shop),
      m_clock(clock ? std::move(clock) : [] { return QDateTime::currentMSecsSinceEpoch(); }) {
    const std::expected<std::optional<Json>, QString> read = readJsonFile(m_file);
    if (!read) throw std::runtime_error(read.error().toStdString());
    m_series = read->value_or(Json::object());
    if (!m_series.is_object()) throw std::runtime_error(m_file.toStdString() + " holds no token numbers");
}

void DemoTokenNumbers::serveOn(test::FakeBackOffice& server) {
    server.on("POST", QStringLiteral("/api/token_number"),
              [this](const RecordedRequest& r) { return answer(r); });
}

ScriptedReply DemoTokenNumbers::answer(const RecordedRequest& request) {
    const DemoAccount* account = m_shop.signedInAccount(request);
    if (!account) return DemoShop::sessionEnded();
    const Json body = request.json();
    if (!body.is_object() || body.value("action", Json()) != "next")
        return refusal(400, "Unknown action", "BAD_ACTION");
    static const QRegularExpression dayForm(QStringLiteral("^\\d{8}$"));
    const QString day = jsonText(body, "day");
    const Json digits = body.value("digits", Json());
    const Json start = body.value("start_number", Json());
    const Json dailyReset = body.value("daily_reset", Json());
    if (!dayForm.match(day).hasMatch() || !isWhole(digits) || !isWhole(start) || !dailyReset.is_boolean())
        return refusal(400, "Which day and which rules?", "BAD_TOKEN_REQUEST");

    Json series = m_series;  // changed only once the file holds the change
    Json& shop = series[std::to_string(account->id)];
    if (!shop.is_object()) shop = Json::object();
    const Json storedDay = shop.value("day", Json());
    const QString lastDay =
        storedDay.is_string() ? QString::fromStdString(storedDay.get<std::string>()) : QString();
    const Json last = shop.value("last", Json());
    // The latest day a counter may be on: the server's own, as far ahead as a counter's clock may
    // run. One whose clock says 2100 would otherwise move the series to 2100 for good, and no
    // counter's next day would ever start it again.
    const QString latestDay = QDateTime::fromMSecsSinceEpoch(m_clock() + kPeerClockAheadMs).toString(u"yyyyMMdd");
    const QString asked = std::min(day, latestDay);
    const QString kept = std::min(lastDay, latestDay);
    // A counter whose clock is still on the day before never starts that day's series again over
    // the numbers of the day the others are on.
    const QString today = !kept.isEmpty() && asked < kept ? kept : asked;
    // The counter's own rules, run once for the whole shop.
    const TokenStep step = TokenSequence::advance(
        last.is_number_integer() ? int(last.get<std::int64_t>()) : 0, lastDay, dailyReset.get<bool>(),
        int(digits.get<std::int64_t>()), int(start.get<std::int64_t>()), today);
    shop = {{"day", step.day.toStdString()}, {"last", step.number}};
    if (!writeJsonFileWhole(m_file, series))
        return refusal(500, "The token numbers could not be saved", "NOT_SAVED");
    m_series = std::move(series);
    return ScriptedReply::json(200, {{"ok", true}, {"number", step.number}});
}

}  // namespace morvane::demo

/*
 * Checks a ring that a counter posts, appends it to the log held in memory and writes the whole
 * log to disk before answering. The session is checked first, then the body field by field, so a
 * refused ring never reaches the log. The write decides the answer: 200 once the file holds the
 * ring, otherwise 500 with the new entry taken out again.
 */
#include "tests/support/demo_back_office/demo_staff_rings.h"

#include "tests/support/demo_back_office/demo_json_file.h"
#include "tests/support/demo_back_office/demo_shop.h"

namespace morvane::demo {

using test::RecordedRequest;
using test::ScriptedReply;
using Json = nlohmann::ordered_json;

namespace {

constexpr qsizetype kRingLimit = 500;
constexpr int kTableTextLimit = 60;

ScriptedReply refused(const char* error) {
    return ScriptedReply::json(400, {{"ok", false}, {"error", error}});
}

}  // namespace

// m_state is read through m_file, so m_file has to stay declared before it in the class.
DemoStaffRings::DemoStaffRings(const QString& stateFile, const DemoShop& shop, std::function<void(const QString&)> say)
    : m_file(besideStateFile(stateFile, "staff_rings.json")),
      m_shop(shop),
      m_say(std::move(say)),
      m_state(readListLog(m_file, "rings", "The staff ring log")) {}

ScriptedReply DemoStaffRings::ring(const RecordedRequest& request) {
    const DemoAccount* account = m_shop.signedInAccount(request);
    if (!account) return DemoShop::sessionEnded();
    const Json body = request.json();
    if (!body.is_object()) return refused("The ring is not a JSON object.");
    // A missing field reads as null here, so the one type test refuses both an absent and a
    // mistyped kind.
    const Json kind = body.value("kind", Json());
    if (!kind.is_string() || (kind != "kot_new" && kind != "kot_void" && kind != "kot_ready"))
        return refused("The ring's kind must be kot_new, kot_void or kot_ready.");
    // The size counts UTF-8 bytes, not letters, and an empty text passes: the message below then
    // speaks of a takeaway.
    const Json table = body.value("table", Json());
    if (!table.is_string() || table.get<std::string>().size() > kTableTextLimit)
        return refused("The ring's table must be a short text.");
    const Json ticket = body.value("ticket", Json());
    if (!ticket.is_number_integer() || ticket.get<std::int64_t>() < 1)
        return refused("The ring's ticket must be a ticket number.");

    Json& rings = m_state["rings"];
    rings.push_back({{"account", account->id}, {"kind", kind}, {"table", table}, {"ticket", ticket}});
    while (std::ssize(rings) > kRingLimit) rings.erase(rings.begin());
    if (const auto written = writeJsonFileWhole(m_file, m_state); !written) {
        rings.erase(rings.end() - 1);
        m_say(QStringLiteral("The staff ring log could not be saved: ") + written.error());
        return ScriptedReply::json(500, {{"ok", false}, {"error", "The server could not save."}});
    }
    m_say(QStringLiteral("Staff ring %1: ticket %2 of %3.")
              .arg(QString::fromStdString(kind.get<std::string>()))
              .arg(ticket.get<std::int64_t>())
              .arg(table.get<std::string>().empty() ? QStringLiteral("a takeaway")
                                                    : QString::fromStdString(table.get<std::string>())));
    return ScriptedReply::json(200, {{"ok", true}});
}

}  // namespace morvane::demo

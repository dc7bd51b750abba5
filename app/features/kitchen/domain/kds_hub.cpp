#include "features/kitchen/domain/kds_hub.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

namespace morvane {

namespace {

std::string jsonText(const QString& text) {
    return nlohmann::ordered_json(text.toStdString()).dump();
}

}  // namespace

void KdsHub::set(const QString& mode, const QList<KdsTicket>& tickets, const QString& shop, const QString& lang) {
    // The text is what `nlohmann::ordered_json::dump` makes of the whole snapshot, put together
    // from each ticket's own: a busy board changes a ticket or two at a time, so the others are
    // written once, not at every change.
    QHash<QString, WrittenTicket> written;
    written.reserve(tickets.size());
    std::string text = R"({"shop":)" + jsonText(shop) + R"(,"mode":)" + jsonText(mode) + R"(,"lang":)" +
                       jsonText(lang) + R"(,"tickets":[)";
    for (qsizetype i = 0; i < tickets.size(); ++i) {
        const KdsTicket& ticket = tickets[i];
        auto found = m_written.find(ticket.id);
        if (found == m_written.end() || found->ticket != ticket)
            found = m_written.insert(ticket.id, {ticket, ticket.toJson().dump()});
        if (i > 0) text += ',';
        text += found->text;
        written.insert(ticket.id, *found);
    }
    text += "]}";
    m_written = std::move(written);
    if (text == m_text) return;
    m_tickets = tickets;
    m_text = std::move(text);
    m_json = QString::fromStdString(m_text);
    revision.setValue(revision.value() + 1);
}

}  // namespace morvane

#include "features/kitchen/domain/kds_hub.h"

#include <nlohmann/json.hpp>

namespace morvane {

void KdsHub::set(const QString& mode, const QList<KdsTicket>& tickets, const QString& shop) {
    nlohmann::ordered_json shown = nlohmann::ordered_json::array();
    for (const KdsTicket& ticket : tickets) shown.push_back(ticket.toJson());
    const nlohmann::ordered_json snapshot{{"shop", shop.toStdString()}, {"mode", mode.toStdString()}, {"tickets", std::move(shown)}};
    const QString text = QString::fromStdString(snapshot.dump());
    if (text == m_json) return;
    m_tickets = tickets;
    m_json = text;
    revision.setValue(revision.value() + 1);
}

}  // namespace morvane

/*
 * Turns the stored JSON text of table sessions into TableSession values and back. A list is parsed
 * whole, then its elements pass one by one through a single reader, and those it cannot read are
 * left out while the others keep their order. Text that is no array gives no list at all, which a
 * caller can tell from an empty one.
 */
#include "features/restaurant/data/stored_session_json.h"

#include <QDebug>

#include "core/utils/json_text.h"
#include "features/restaurant/domain/table_json.h"

namespace morvane {

std::optional<TableSession> readStoredSession(const nlohmann::ordered_json& element) {
    if (!element.is_object()) return std::nullopt;
    try {
        return tableSessionFromJson(element);
    } catch (const RestaurantJsonError& error) {
        const nlohmann::ordered_json* id = restaurant_json::present(element, "id");
        qWarning().noquote() << QStringLiteral("[restaurant] skipped an unreadable table session %1: %2")
                                    .arg(id ? restaurant_json::textForm(*id) : QString(), QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

std::optional<QList<TableSession>> readStoredSessionList(const std::string& text) {
    const nlohmann::ordered_json list = nlohmann::ordered_json::parse(text, nullptr, false);
    // parse was told not to throw, so broken text arrives here as a discarded value.
    if (list.is_discarded() || !list.is_array()) return std::nullopt;
    QList<TableSession> sessions;
    sessions.reserve(qsizetype(list.size()));
    for (const nlohmann::ordered_json& element : list)
        if (std::optional<TableSession> session = readStoredSession(element)) sessions.append(std::move(*session));
    return sessions;
}

std::string storedSessionText(const TableSession& session) {
    return writeJsonUtf8(tableSessionToJson(session));
}

}  // namespace morvane

// The stored text of table sessions, read as the floor reads it: a record that cannot be read is
// left out and logged, so one damaged session never empties a floor or a day.
#pragma once

#include <QList>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "features/restaurant/domain/table_session.h"

namespace morvane {

std::optional<TableSession> readStoredSession(const nlohmann::ordered_json& element);
// The sessions of a stored JSON array text; none for a text that is no array.
std::optional<QList<TableSession>> readStoredSessionList(const std::string& text);
std::string storedSessionText(const TableSession& session);

}  // namespace morvane

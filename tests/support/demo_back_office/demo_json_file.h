// The demo server's files: JSON documents replaced whole, so a stop at any moment leaves the old
// document or the new one, never half of either.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <expected>
#include <optional>

namespace morvane::demo {

// The document in `file`; none when there is no file yet. A file that cannot be read or parsed is
// an error naming it, so a damaged file is never taken for a missing one and written over.
std::expected<std::optional<nlohmann::ordered_json>, QString> readJsonFile(const QString& file);

// Writes `document` to a temporary file beside `file`, syncs it and renames it over `file`, then
// syncs the folder (made when missing).
std::expected<void, QString> writeJsonFileWhole(const QString& file, const nlohmann::ordered_json& document);

// The text at `key` of a call's body; empty when the body is no object or holds no text there.
QString jsonText(const nlohmann::ordered_json& body, const char* key);

// The file named `fileName` in the folder of `stateFile`.
QString besideStateFile(const QString& stateFile, const char* fileName);

// The log {"<listKey>": [...]} kept in `file`, an empty one when there is no file yet. Throws
// std::runtime_error naming the file when it cannot be read or holds anything else, so a damaged
// log is never written over; `what` names the log in that message ("The staff ring log").
nlohmann::ordered_json readListLog(const QString& file, const char* listKey, const char* what);

}  // namespace morvane::demo

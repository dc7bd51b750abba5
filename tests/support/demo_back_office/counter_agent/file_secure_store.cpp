/*
 * Keeps each secret as a string entry in one JSON object on disk, reading the file again on every
 * call and holding nothing in memory between calls.
 */
#include "tests/support/demo_back_office/counter_agent/file_secure_store.h"

#include "tests/support/demo_back_office/demo_json_file.h"

namespace morvane::demo {

namespace {

// A successful read that yields no value counts as an empty store; only a failed read is an error.
std::expected<nlohmann::ordered_json, QString> entriesOf(const QString& file) {
    const auto read = readJsonFile(file);
    if (!read) return std::unexpected(read.error());
    return read->value_or(nlohmann::ordered_json::object());
}

}  // namespace

std::expected<std::optional<QString>, QString> FileSecureStore::get(const QString& key) {
    const auto entries = entriesOf(m_file);
    if (!entries) return std::unexpected(entries.error());
    const auto found = entries->find(key.toStdString());
    // An entry that is not a string is reported as absent, not as an error.
    if (found == entries->end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

std::expected<void, QString> FileSecureStore::set(const QString& key, const QString& value) {
    auto entries = entriesOf(m_file);
    // Stopping here keeps a file that could not be read from being overwritten with just the new
    // entry.
    if (!entries) return std::unexpected(entries.error());
    (*entries)[key.toStdString()] = value.toStdString();
    return writeJsonFileWhole(m_file, *entries);
}

std::expected<void, QString> FileSecureStore::remove(const QString& key) {
    auto entries = entriesOf(m_file);
    if (!entries) return std::unexpected(entries.error());
    // Erasing a key that is not there does nothing, so removing twice succeeds if the write does.
    entries->erase(key.toStdString());
    return writeJsonFileWhole(m_file, *entries);
}

}  // namespace morvane::demo

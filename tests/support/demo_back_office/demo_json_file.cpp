/*
 * Reads and replaces whole JSON files for the demo server's parts, with small helpers for taking
 * text out of a body and naming a file beside the state file. readJsonFile and writeJsonFileWhole
 * hand failures back as a message in std::expected, so the caller picks the reply or the
 * exception. readListLog builds on readJsonFile and throws instead, which lets it be used in a
 * constructor's initializer list.
 */
#include "tests/support/demo_back_office/demo_json_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

#include "stowbox/backend/file_system.h"
#include "stowbox/stowbox_error.h"

namespace morvane::demo {

std::expected<std::optional<nlohmann::ordered_json>, QString> readJsonFile(const QString& file) {
    QFile input(file);
    // Tested before open(), so a failed open means a file that is there but cannot be read, and
    // not a first start.
    if (!input.exists()) return std::nullopt;
    if (!input.open(QIODevice::ReadOnly))
        return std::unexpected(QStringLiteral("Cannot read %1: %2").arg(file, input.errorString()));
    const QByteArray bytes = input.readAll();
    try {
        return nlohmann::ordered_json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const nlohmann::json::exception& error) {
        // An empty file ends here too, as empty text is not valid JSON.
        return std::unexpected(QStringLiteral("%1 is not JSON (%2)").arg(file, QString::fromUtf8(error.what())));
    }
}

std::expected<void, QString> writeJsonFileWhole(const QString& file, const nlohmann::ordered_json& document) {
    const QByteArray bytes = QByteArray::fromStdString(document.dump(2));
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder)) return std::unexpected(QStringLiteral("Cannot make the folder %1").arg(folder));
    // QSaveFile writes a temporary file, syncs it and renames it over the old one on commit.
    QSaveFile output(file);
    // A short write counts as a failure. Without commit() the temporary file is discarded and the
    // old document stays.
    if (!output.open(QIODevice::WriteOnly) || output.write(bytes) != bytes.size() || !output.commit())
        return std::unexpected(QStringLiteral("Cannot write %1: %2").arg(file, output.errorString()));
    try {
        // The rename is an entry in the folder, so a power cut could still undo it until the
        // folder itself is synced.
        stowbox::PosixFileSystem().syncDirectory(folder.toStdString());
    } catch (const stowbox::StowboxError& error) {
        return std::unexpected(
            QStringLiteral("Cannot sync the folder %1: %2").arg(folder, QString::fromStdString(error.message())));
    }
    return {};
}

QString jsonText(const nlohmann::ordered_json& body, const char* key) {
    if (!body.is_object()) return {};
    const auto found = body.find(key);
    return found != body.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                     : QString();
}

QString besideStateFile(const QString& stateFile, const char* fileName) {
    return QDir(QFileInfo(stateFile).absolutePath()).filePath(QString::fromLatin1(fileName));
}

nlohmann::ordered_json readListLog(const QString& file, const char* listKey, const char* what) {
    using Json = nlohmann::ordered_json;
    const auto read = readJsonFile(file);
    if (!read) throw std::runtime_error(read.error().toStdString());
    Json log = read->value_or(Json{{listKey, Json::array()}});
    // is_object() has to come first, because value() throws on anything else. A missing key gives
    // null, which is no array and so is refused as well.
    if (!log.is_object() || !log.value(listKey, Json()).is_array())
        throw std::runtime_error((QString::fromLatin1(what) + QStringLiteral(" is not one this server wrote: ") + file).toStdString());
    return log;
}

}  // namespace morvane::demo

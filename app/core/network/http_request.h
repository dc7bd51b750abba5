// One call to a server: what is sent, to which path, and how long the whole exchange may take.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <utility>
#include <variant>

namespace morvane {

// A form-data upload: text fields, then files, in the order given.
struct MultipartBody {
    struct Text {
        QString name;
        QString value;
    };
    struct File {
        QString name;
        QString fileName;  // from outside (a picked file); quotes and line breaks are dropped
        QByteArray contentType;
        QByteArray bytes;
    };

    QList<Text> texts;
    QList<File> files;
};

// A JSON body already encoded, for a large body encoded off the UI thread.
struct EncodedJson {
    QByteArray bytes;
};

// What an answer may hold when its call names no limit: far above any reply of the back office's
// calls, and little enough that it is read and parsed without holding gigabytes.
inline constexpr qint64 kDefaultMaxReplyBytes = 16 * 1024 * 1024;

struct HttpRequest {
    QByteArray method = "GET";
    QString path;  // "/api/status": below the server's base address, never a whole address
    QUrlQuery query{};
    std::chrono::milliseconds timeout{};  // for the whole exchange, from sending to the last byte
    // Signed-in calls carry it as "Authorization: Bearer …" and as "X-Api-Token".
    std::optional<QString> token{};
    // No body, JSON (sent with "Content-Type: application/json", as a document or already
    // encoded) or a form-data upload.
    std::variant<std::monostate, nlohmann::ordered_json, EncodedJson, MultipartBody> body{};
    QList<std::pair<QByteArray, QByteArray>> headers{};  // further headers, as given
    // The most the answer's body may hold, kDefaultMaxReplyBytes when none; a larger answer is
    // cut off while it comes in and is an error.
    std::optional<qint64> maxBodyBytes{};

    // A POST of a JSON body.
    static HttpRequest postJson(const char* path, nlohmann::ordered_json body, std::chrono::milliseconds timeout,
                                const std::optional<QString>& token = std::nullopt) {
        return {.method = "POST",
                .path = QString::fromLatin1(path),
                .timeout = timeout,
                .token = token,
                .body = std::move(body)};
    }
};

}  // namespace morvane

// Reading the loosely typed JSON of the back-office server's sync replies, and the small rules
// every pushed and pulled record shares: its stamp, whether it is a deletion, and how a reply
// body is decoded.
#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <stdexcept>
#include <string>

namespace morvane {

using SyncJson = nlohmann::ordered_json;

// A record from another device holds a value of the wrong kind under a key (a number where a
// text belongs, a text under a stamp). The record is dropped alone; the message names the key.
class SyncTypeError final : public std::invalid_argument {
public:
    explicit SyncTypeError(const std::string& key) : std::invalid_argument("the value under \"" + key + "\" is of the wrong kind") {}
};

// The value under `key`, or under `otherKey` when that one is absent or null; nullptr when both
// are. An empty `otherKey` reads only `key`.
const SyncJson* pulledValue(const SyncJson& map, const char* key, const char* otherKey = nullptr);

// The text form of any value (null gives the empty text, 12 gives "12"); `fallback` when both
// keys are absent or null.
QString pulledAnyText(const SyncJson& map, const char* key, const char* otherKey = nullptr, const QString& fallback = {});

// Strict readers: the value must be of the named kind or null, else SyncTypeError. Absent or null
// gives the fallback.
QString pulledText(const SyncJson& map, const char* key, const char* otherKey = nullptr, const QString& fallback = {});
double pulledNumber(const SyncJson& map, const char* key, const char* otherKey = nullptr, double fallback = 0);
// A number cut toward zero; a number beyond the 64-bit range is of the wrong kind too.
std::int64_t pulledInteger(const SyncJson& map, const char* key, const char* otherKey = nullptr,
                           std::int64_t fallback = 0);
std::optional<std::int64_t> pulledOptionalInteger(const SyncJson& map, const char* key, const char* otherKey = nullptr);

// The record id: the text form of "id"; empty when absent, null or blank.
QString pulledId(const SyncJson& map);

// "updated_at_ms", else `fallbackKey` ("created_at_ms" for most records), else 0; a number cut to
// an integer. Another kind under the key read is SyncTypeError.
std::int64_t incomingStamp(const SyncJson& map, const char* fallbackKey = "created_at_ms");

// A deletion: "is_deleted" is true, 1, "1" or "true", or "isDeleted" is the boolean true.
bool isDeletionMark(const SyncJson& map);
// True, 1, "1" or "true": the forms in which a device says yes.
bool isYes(const SyncJson& value);

// A pushed object's stamp as the cap reads it: "updated_at_ms", else "updatedAtMs"; a number cut,
// a text parsed, anything else 0.
std::int64_t rowStamp(const SyncJson& map);

// A busy shop's records count at 5.5 times their text (the sync bench's whole snapshot); ten
// leaves room. A reply past it is made of values far smaller than any record (millions of 1s or {}s
// count sixteen to twenty-one times their text): it is refused as too large before any value is
// made, so no reply takes the program past about ten times its size.
inline constexpr std::size_t kReplyValueBytesPerByte = 10;
inline constexpr std::size_t kSmallReplyValueBytes = 1 << 20;  // a short reply is never refused
// The reply body as a JSON object, or why it is not one ("is not JSON", "nests deeper than 64
// levels", "is too large to read", "is not a JSON object"), to follow the name of the reply.
std::expected<SyncJson, QString> readReplyObject(const QByteArray& body);
// The reply body as a JSON object; an empty object for anything that is not one.
SyncJson decodeReplyObject(const QByteArray& body);

}  // namespace morvane
